// The "NBRivelle" window class: registered under the host's instance for windows the host
// creates by name; each shows the last text in a red frame.
#include "frame/host_calls.h"
#include "frame/plugin.h"
#include "frame/window.h"
#include "rivelle/display/display.h"
#include "rivelle/images/image_cache.h"
#include "rivelle/layout/render_markup.h"

#include <utility>

namespace rivelle {
namespace {

using frame::Text;

constexpr wchar_t kClassName[] = L"NBRivelle";

LRESULT PaintClassWindow(HWND window) {
    const frame::PaintScope paint(window);
    if (!paint) {
        return 0;
    }
    const PicturePaint pictures; // what this paint finds stays until it ends
    const Text text = LastText();
    RECT client{};
    GetClientRect(window, &client);
    const frame::unique_hbrush fill(CreateSolidBrush(kDefaultBackground));
    if (fill) {
        FillRect(paint.dc(), &client, fill.get());
    }
    const frame::unique_hpen pen(CreatePen(PS_SOLID, 2, RGB(255, 0, 0)));
    if (pen) {
        const frame::unique_select_object selected(paint.dc(), pen.get());
        Rectangle(paint.dc(), 5, 5, client.right - 5, client.bottom - 5);
    }
    SetBkMode(paint.dc(), TRANSPARENT);
    KeepPictureColours(paint.dc());
    RenderMarkup(paint.dc(), client, text, false, false, 1.2f);
    return 0;
}

void ClickClassWindow(HWND window) {
    // The window losing the focus may be the host's: its procedure runs in the host's state.
    frame::SetFocus(window);
    RunClickOf(window);
}

LRESULT CALLBACK ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return frame::Guarded(LRESULT{0}, [&]() -> LRESULT {
        switch (message) {
        case WM_PAINT:
            return PaintClassWindow(window);
        case WM_LBUTTONDOWN:
            ClickClassWindow(window);
            return 0;
        case WM_DESTROY:
            return 0;
        default:
            return frame::DefWindowProcW(window, message, wParam, lParam);
        }
    });
}

// Once per load: the flag stays when the class could not be registered.
constinit bool classTried = false;
// Freed only by UnregisterDisplayClass: at process exit, when the unload hook does not run,
// no static destructor may walk the desktop's windows.
constinit frame::WindowClass* displayClass = nullptr;

} // namespace

void RegisterDisplayClass() noexcept {
    frame::Guarded(0, [] {
        if (std::exchange(classTried, true)) {
            return 0;
        }
        // Under the host's instance, so it outlives this module: windows of it still open at
        // unload are handed to DefWindowProcW.
        displayClass = new frame::WindowClass(
            kClassName, &ClassProc,
            frame::WindowClassOptions{
                .background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)),
                .style = CS_HREDRAW | CS_VREDRAW,
                .instance = GetModuleHandleW(nullptr),
                .windowBytes = 0,
                .policy = &frame::kParkOpenWindows,
            });
        return 0;
    });
}

void UnregisterDisplayClass() noexcept {
    delete std::exchange(displayClass, nullptr);
    classTried = false;
}

} // namespace rivelle
