#include "orvisa/border_windows.h"

#include "frame/handles.h"
#include "frame/plugin.h"
#include "orvisa/rounded_drawing.h"

#include <map>
#include <new>
#include <optional>

namespace orvisa {
namespace {

// Touched only on the host's user-interface thread, which owns the bordered windows.
std::map<HWND, BorderRecord> borderRegistry;

std::optional<BorderRecord> FindRecord(HWND window) noexcept {
    const auto found = borderRegistry.find(window);
    if (found == borderRegistry.end()) {
        return std::nullopt;
    }
    return found->second;
}

void PutBackProcedure(HWND window, const BorderRecord& record) noexcept {
    if (record.previousProcedure != nullptr) {
        SetWindowLongPtrW(window, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(record.previousProcedure));
    }
}

void DrawBorderNow(HWND window, const BorderParameters& border) noexcept {
    const frame::unique_hdc_window dc(window);
    RECT client{};
    if (dc && GetClientRect(window, &client)) {
        DrawRoundedBorder(dc.get(), border, client.right, client.bottom);
    }
}

// The previous procedure paints first; the border goes over whatever it painted. The
// record is looked up again because the paint may have restored the window.
LRESULT PaintWithBorder(HWND window, WNDPROC previous, WPARAM wParam, LPARAM lParam) noexcept {
    const LRESULT result =
        frame::CallHost(&CallWindowProcW, previous, window, UINT{WM_PAINT}, wParam, lParam);
    if (const std::optional<BorderRecord> record = FindRecord(window)) {
        DrawBorderNow(window, record->border);
    }
    return result;
}

// A later window that gets the same handle must not be taken for this one.
LRESULT ForgetDestroyedWindow(HWND window, WNDPROC previous, WPARAM wParam,
                              LPARAM lParam) noexcept {
    const LRESULT result =
        frame::CallHost(&CallWindowProcW, previous, window, UINT{WM_NCDESTROY}, wParam, lParam);
    borderRegistry.erase(window);
    return result;
}

LRESULT BorderWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const std::optional<BorderRecord> record = FindRecord(window);
    if (!record || record->previousProcedure == nullptr) {
        // Reached only through a procedure chained after ours once the record is gone.
        // The default handling still validates paints, so the window does not spin.
        return DefWindowProcW(window, message, wParam, lParam);
    }
    const WNDPROC previous = record->previousProcedure;
    switch (message) {
    case WM_PAINT:
        return PaintWithBorder(window, previous, wParam, lParam);
    case WM_NCDESTROY:
        return ForgetDestroyedWindow(window, previous, wParam, lParam);
    default:
        // The procedures before ours are the host's code: they run in its state.
        return frame::CallHost(&CallWindowProcW, previous, window, message, wParam, lParam);
    }
}

// Through frame::Guarded, like every way into the plug-in (default floating-point state).
LRESULT CALLBACK BorderWindowProc(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
    return frame::Guarded(LRESULT{0},
                          [&] { return BorderWindowMessage(window, message, wParam, lParam); });
}

// Takes the records out one at a time, so that windows not yet restored keep painting their
// borders meanwhile and a re-entrant call never sees a half-emptied registry.
template <typename Restore>
void TakeEveryRecord(Restore restore) noexcept {
    while (!borderRegistry.empty()) {
        const auto node = borderRegistry.extract(borderRegistry.begin());
        restore(node.key(), node.mapped());
    }
}

} // namespace

bool SetBorder(HWND window, const BorderParameters& border) noexcept {
    auto found = borderRegistry.find(window);
    if (found == borderRegistry.end()) {
        try {
            found = borderRegistry.try_emplace(window).first;
        } catch (const std::bad_alloc&) {
            return false;
        }
        // Fails for a window of another process: then there is nothing to put back later.
        found->second.previousProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BorderWindowProc)));
    }
    found->second.border = border;
    return true;
}

void ForgetBorder(HWND window) noexcept {
    const auto node = borderRegistry.extract(window);
    if (!node.empty()) {
        PutBackProcedure(window, node.mapped());
    }
}

void RestoreAllBorders() noexcept {
    TakeEveryRecord([](HWND window, const BorderRecord& record) {
        PutBackProcedure(window, record);
        RestoreRectangularShape(window);
    });
}

void ReleaseAllBorders() noexcept {
    TakeEveryRecord(&PutBackProcedure);
}

void RestoreRectangularShape(HWND window) noexcept {
    // The repaint runs the host's procedure for the object before it returns.
    SetWindowRgn(window, nullptr, TRUE);
    InvalidateRect(window, nullptr, TRUE);
    frame::CallHost(&RedrawWindow, window, static_cast<const RECT*>(nullptr), HRGN{},
                    UINT{RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW});
}

} // namespace orvisa
