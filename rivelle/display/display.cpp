// Display windows: the "STATIC" controls that show a markup text, their subclass and click
// poll, and the registry's window system.
#include "rivelle/display/display.h"

#include "frame/host_calls.h"
#include "frame/plugin.h"
#include "frame/window.h"
#include "rivelle/images/image_cache.h"
#include "rivelle/layout/render_markup.h"
#include "rivelle/markup/plain_text.h"

#include <algorithm>
#include <utility>

namespace rivelle {
namespace {

using frame::Text;
using frame::TextView;

constexpr UINT_PTR kClickTimer = 1;
constexpr UINT kClickPollMilliseconds = 100;
constexpr int kPendingPaintsDispatched = 20;
// Identifies our subclass among those other components install on the same window.
constexpr UINT_PTR kSubclassId = 0x52495645;

HWND WindowOf(WindowId window) {
    return reinterpret_cast<HWND>(window);
}

WindowId IdOf(HWND window) {
    return reinterpret_cast<WindowId>(window);
}

LRESULT DisplayProc(const frame::SubclassMessage& message);

// What a display window carries: our subclass, the click poll's timer, the layout of its last
// paint. Its record goes when the window went, and the system took both with it.
struct WindowParts final : DisplayAttachment {
    explicit WindowParts(HWND window) noexcept
        : subclass(frame::unique_subclass::Install<&DisplayProc>(window, kSubclassId)),
          clickTimer(window, kClickTimer, kClickPollMilliseconds) {}
    ~WindowParts() override {
        subclass.release();
        clickTimer.release();
    }
    void Detach() noexcept override {
        clickTimer.reset();
        subclass.reset();
    }

    // Through the system's subclassing, so that subclassers before and after us keep their
    // places.
    frame::unique_subclass subclass;
    frame::unique_window_timer clickTimer;
    KeptMarkup kept; // the text as the last paint laid it out
};

// The registry's windows and host.
class WindowEnvironment final : public DisplayEnvironment {
public:
    // True while `window` carries our subclass: a handle the system has since given to some
    // other window never does.
    bool IsDisplayed(WindowId window) override {
        DWORD_PTR data = 0;
        return IsWindow(WindowOf(window)) &&
               GetWindowSubclass(WindowOf(window), &frame::detail::GuardedSubclass<&DisplayProc>,
                                 kSubclassId, &data);
    }
    // The parent (the host's window) hears of it.
    void Destroy(WindowId window) override { frame::DestroyWindow(WindowOf(window)); }
    Text HostBytes(TextView text) override {
        const frame::unique_host_text block(frame::ToHostText(text));
        Text bytes;
        for (const char* byte = block.get(); byte != nullptr && *byte != '\0'; ++byte) {
            bytes.push_back(static_cast<unsigned char>(*byte));
        }
        return bytes;
    }
    void RunScriptLine(TextView line) override { frame::RunScriptLine(line); }
};

constinit WindowEnvironment environment;

// Allocated on first use and freed only by UnloadDisplay. At process exit the unload hook
// does not run and static destructors do, while the host's windows may still send
// messages to ours: a plain pointer to a heap object survives that.
constinit DisplayRegistry* registry = nullptr;

DisplayRegistry& Registry() {
    if (registry == nullptr) {
        registry = new DisplayRegistry;
    }
    return *registry;
}

DisplayRecord* FindRecord(HWND window) {
    return registry != nullptr ? registry->Find(IdOf(window)) : nullptr;
}

// Draws the record's text from the layout it keeps. False when it has none to keep (markup with
// images, whose drawing may run host code that destroys the record): the caller draws a copy.
bool DrawKept(HDC dc, HWND window, const RECT& client) {
    DisplayRecord* record = FindRecord(window);
    if (record == nullptr || record->attachment == nullptr) {
        return false;
    }
    auto& parts = static_cast<WindowParts&>(*record->attachment);
    return parts.kept.Draw(dc, client, record->text, record->look.wordWrap, record->look.center,
                           record->look.lineHeight);
}

LRESULT PaintDisplay(HWND window) {
    const frame::PaintScope paint(window);
    if (!paint) {
        return 0;
    }
    RECT client{};
    GetClientRect(window, &client);
    // Without a record: the last shown text on white, default settings.
    const DisplayContent content =
        registry != nullptr ? registry->ContentOf(IdOf(window)) : DisplayContent{};
    if (!content.look.transparent) {
        const frame::unique_hbrush brush(CreateSolidBrush(content.look.background));
        if (brush) {
            FillRect(paint.dc(), &client, brush.get());
        }
    }
    if (!content.text.empty()) {
        SetBkMode(paint.dc(), TRANSPARENT);
        KeepPictureColours(paint.dc());
        if (!DrawKept(paint.dc(), window, client)) {
            RenderMarkup(paint.dc(), client, content.text, content.look.wordWrap,
                         content.look.center, content.look.lineHeight);
        }
    }
    return 0;
}

// The paint fills the whole client area, so an opaque window has nothing to erase first. A
// transparent one fills nothing: its erase goes to the control as it always did.
LRESULT EraseDisplay(const frame::SubclassMessage& message) {
    const DisplayRecord* record = FindRecord(message.window);
    if (record != nullptr && record->look.transparent) {
        return message.Forward();
    }
    return 1;
}

// A press over the window counts when the window under the pointer belongs to the same
// top-level window (the host's page: this window, another display window over it, a host
// control drawn over part of it) and that top-level window takes input. A message box, a
// dialog or another program's window over it, or a modal dialog of the host, keeps the press.
// The column and row just beyond the client area count as the window's own, so they are
// probed at the nearest pixel inside.
bool PointerReaches(HWND window, POINT local, const RECT& client) {
    if (client.right <= client.left || client.bottom <= client.top) {
        return false;
    }
    POINT probe{std::min(local.x, client.right - 1), std::min(local.y, client.bottom - 1)};
    ClientToScreen(window, &probe);
    const HWND under = WindowFromPoint(probe);
    const HWND root = GetAncestor(window, GA_ROOT);
    return under != nullptr && root != nullptr && GetAncestor(under, GA_ROOT) == root &&
           IsWindowEnabled(root);
}

void Press(HWND window, bool reaches) {
    if (registry != nullptr) {
        registry->Press(IdOf(window), reaches, environment);
    }
}

void Release(HWND window) {
    if (registry != nullptr) {
        registry->Release(IdOf(window));
    }
}

void PollClick(HWND window) {
    POINT local{};
    RECT client{};
    const bool located =
        GetCursorPos(&local) && ScreenToClient(window, &local) && GetClientRect(window, &client);
    const bool inside = located && PointerInside(local.x, local.y, client.right, client.bottom);
    const bool down = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (inside && down) {
        Press(window, PointerReaches(window, local, client));
    } else {
        Release(window);
    }
}

LRESULT DisplayProc(const frame::SubclassMessage& message) {
    switch (message.message) {
    case WM_PAINT:
        return PaintDisplay(message.window);
    case WM_ERASEBKGND:
        return EraseDisplay(message);
    case WM_TIMER:
        if (message.wParam == kClickTimer) {
            PollClick(message.window);
        }
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_LBUTTONDOWN:
        // The same latch as the poll: a press seen here and still held at the next tick
        // runs the subroutine once.
        Press(message.window, true);
        return 0;
    case WM_LBUTTONUP:
        Release(message.window);
        return message.Forward();
    case WM_NCDESTROY:
        // The record goes first; the control and earlier subclassers then do their teardown.
        if (registry != nullptr) {
            registry->Forget(IdOf(message.window));
        }
        return message.Forward();
    default:
        return message.Forward();
    }
}

} // namespace

HWND CreateDisplayWindow(HWND parent, const DisplayPlace& place, TextView text,
                         const DisplayLook& look) {
    const HWND window = frame::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_NOTIFY, place.x,
                                               place.y, place.width, place.height, parent, nullptr,
                                               GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    DisplayRecord& record = Registry().Add(IdOf(window), place, text, look);
    // Neither the subclass nor the timer sends a message: the record reference is still good.
    record.attachment = std::make_unique<WindowParts>(window);
    // Screen readers read the window's text: what it shows, without the markup. Set while the
    // window is hidden, where the control draws nothing of its own for it.
    const Text plain = markup::PlainText(markup::ParseMarkup(text));
    frame::CallHost(&SetWindowTextW, window, plain.c_str());
    frame::ShowWindow(window, SW_SHOW);
    frame::UpdateWindow(window);
    // The thread's pending paint work, done now; other messages stay queued.
    MSG message;
    for (int i = 0; i < kPendingPaintsDispatched &&
                    frame::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
         ++i) {
        // Any window of the thread: the host's procedures run in the host's state.
        TranslateMessage(&message);
        frame::DispatchMessageW(&message);
    }
    if (IsDisplayWindow(window)) {
        InvalidateRect(window, nullptr, TRUE);
        frame::UpdateWindow(window);
    }
    return window;
}

bool DestroyDisplayWindow(HWND window) {
    return registry != nullptr && registry->Destroy(IdOf(window), environment);
}

HWND FindDisplayAt(const DisplayPlace& place) {
    return registry != nullptr ? WindowOf(registry->FindAt(place)) : nullptr;
}

bool IsDisplayWindow(HWND window) {
    return FindRecord(window) != nullptr;
}

bool SetDisplayOnClick(HWND window, TextView subroutine) {
    return registry != nullptr && registry->SetOnClick(IdOf(window), subroutine, environment);
}

void RunClickOf(HWND window) {
    if (registry != nullptr) {
        registry->Click(IdOf(window), environment);
    }
}

HWND LastWindow() noexcept {
    return registry != nullptr ? WindowOf(registry->LastWindow()) : nullptr;
}

Text LastText() {
    return registry != nullptr ? registry->LastText() : Text();
}

void SetLastText(TextView text) {
    Registry().SetLastText(text);
}

void UnloadDisplay() noexcept {
    frame::Guarded(0, [] {
        if (registry != nullptr) {
            registry->DestroyAll(environment);
        }
        UnregisterDisplayClass();
        ReleaseImageCache();
        delete std::exchange(registry, nullptr);
        return 0;
    });
}

} // namespace rivelle
