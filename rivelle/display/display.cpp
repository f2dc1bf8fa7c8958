// Display windows, their registry, the click poll and the "NBRivelle" window class.
#include "rivelle/display/display.h"

#include "frame/host_calls.h"
#include "frame/plugin.h"
#include "frame/window.h"
#include "rivelle/images/image_cache.h"
#include "rivelle/layout/render_markup.h"
#include "rivelle/markup/plain_text.h"

#include <algorithm>
#include <vector>

namespace rivelle {
namespace {

using frame::Text;
using frame::TextView;

constexpr UINT_PTR kClickTimer = 1;
constexpr UINT kClickPollMilliseconds = 100;
constexpr int kPendingPaintsDispatched = 20;
// Identifies our subclass among those other components install on the same window.
constexpr UINT_PTR kSubclassId = 0x52495645;
constexpr wchar_t kClassName[] = L"NBRivelle";

struct DisplayRecord {
    HWND window = nullptr;
    DisplayPlace place;
    Text text;
    DisplayLook look;
    Text onClick;
    frame::unique_subclass subclass;
    bool pressed = false; // latch of the click: one press runs the subroutine once
    KeptMarkup kept;      // the text as the last paint laid it out
};

// What a paint needs, copied out of the record: drawing may call the host (variables in
// image paths), and the host may destroy the window and its record meanwhile.
struct PaintContent {
    Text text;
    DisplayLook look;
};

// Allocated on first use and freed only by UnloadDisplay. At process exit the unload hook
// does not run and static destructors do, while the host's windows may still send
// messages to ours: a plain pointer to a heap object survives that.
struct DisplayState {
    // In creation order, which is the order of every walk. A record's key is its handle as
    // signed decimal text; two keys are equal exactly when the handles' low 32 bits are, so
    // the records are found by those bits.
    std::vector<DisplayRecord> registry;
    HWND lastWindow = nullptr;
    Text lastText;
    bool classTried = false;
    bool classRegistered = false;
};

constinit DisplayState* state = nullptr;

DisplayState& State() {
    if (state == nullptr) {
        state = new DisplayState;
    }
    return *state;
}

using Key = uint32_t;

Key KeyOf(HWND window) {
    return static_cast<Key>(reinterpret_cast<uintptr_t>(window));
}

// The record under `key`, or the registry's end. Only valid until the registry changes.
std::vector<DisplayRecord>::iterator FindKey(Key key) {
    return std::find_if(state->registry.begin(), state->registry.end(),
                        [key](const DisplayRecord& record) { return KeyOf(record.window) == key; });
}

DisplayRecord* FindDisplayRecord(HWND window) {
    if (state == nullptr) {
        return nullptr;
    }
    const auto found = FindKey(KeyOf(window));
    return found == state->registry.end() ? nullptr : &*found;
}

LRESULT DisplayProc(const frame::SubclassMessage& message);

// True while `window` carries our subclass: a handle the system has since given to some
// other window never does.
bool CarriesDisplayProc(HWND window) {
    DWORD_PTR data = 0;
    return IsWindow(window) &&
           GetWindowSubclass(window, &frame::detail::GuardedSubclass<&DisplayProc>, kSubclassId,
                             &data);
}

// Removes the record of a window that is going; the system removes the subclass itself.
void ForgetRecord(HWND window) {
    if (state == nullptr) {
        return;
    }
    const auto found = FindKey(KeyOf(window));
    if (found != state->registry.end() && found->window == window) {
        found->subclass.release();
        state->registry.erase(found);
    }
}

// Whether a subroutine name can go into GoSub "name" as it is: no quote or line end may
// end the string early. The host text is what the host reads, so it is checked after the
// conversion, which may turn other characters into a quote (best fit).
bool IsRunnableName(TextView name) {
    if (name.empty()) {
        return false;
    }
    const frame::unique_host_text block(frame::ToHostText(name));
    if (!block) {
        return false;
    }
    for (const char* byte = static_cast<const char*>(block.get()); *byte != '\0'; ++byte) {
        if (*byte == '"' || *byte == '\r' || *byte == '\n') {
            return false;
        }
    }
    return true;
}

PaintContent ContentOf(HWND window) {
    if (const DisplayRecord* record = FindDisplayRecord(window)) {
        return {record->text, record->look};
    }
    // Without a record: the last shown text on white, default settings.
    return {LastText(), DisplayLook{}};
}

// Draws the record's text from the layout it keeps. False when it has none to keep (markup with
// images, whose drawing may run host code that destroys the record): the caller draws a copy.
bool DrawKept(HDC dc, HWND window, const RECT& client) {
    DisplayRecord* record = FindDisplayRecord(window);
    return record != nullptr && record->kept.Draw(dc, client, record->text, record->look.wordWrap,
                                                  record->look.center, record->look.lineHeight);
}

// The system's default stretching (BLACKONWHITE) ANDs the rows and columns that a picture
// shown smaller merges, which shifts its colours (rows of red 94 and 96 become 64).
// COLORONCOLOR keeps one of them instead, at the default's cost; HALFTONE, which averages,
// costs from 30 to over 200 times as much per picture and makes every paint that slow.
void KeepPictureColours(HDC dc) {
    SetStretchBltMode(dc, COLORONCOLOR);
}

LRESULT PaintDisplay(HWND window) {
    const frame::PaintScope paint(window);
    if (!paint) {
        return 0;
    }
    RECT client{};
    GetClientRect(window, &client);
    const PaintContent content = ContentOf(window);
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
    const DisplayRecord* record = FindDisplayRecord(message.window);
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

// Sets the latch and runs the subroutine when the latch was open; the record is not touched
// after the call, which may have destroyed it.
void Press(HWND window, bool reaches) {
    DisplayRecord* record = FindDisplayRecord(window);
    if (record == nullptr || record->pressed) {
        return;
    }
    record->pressed = true;
    if (reaches && !record->onClick.empty()) {
        const Text name = record->onClick;
        RunClickSubroutine(name);
    }
}

void Release(HWND window) {
    if (DisplayRecord* record = FindDisplayRecord(window)) {
        record->pressed = false;
    }
}

void PollClick(HWND window) {
    POINT local{};
    RECT client{};
    const bool located =
        GetCursorPos(&local) && ScreenToClient(window, &local) && GetClientRect(window, &client);
    // Both ends count: the column and the row just beyond the client area are inside.
    const bool inside = located && client.left <= local.x && local.x <= client.right &&
                        client.top <= local.y && local.y <= client.bottom;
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
        ForgetRecord(message.window);
        return message.Forward();
    default:
        return message.Forward();
    }
}

// ---- the "NBRivelle" class ---------------------------------------------------------------

LRESULT PaintClassWindow(HWND window) {
    const frame::PaintScope paint(window);
    if (!paint) {
        return 0;
    }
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
    // A record's key is its window, so the first record of this window is the one under its
    // key. The name is copied: the subroutine may destroy the record.
    const DisplayRecord* record = FindDisplayRecord(window);
    if (record != nullptr && record->window == window && !record->onClick.empty()) {
        const Text name = record->onClick;
        RunClickSubroutine(name);
    }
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
            return frame::CallHost(&DefWindowProcW, window, message, wParam, lParam);
        }
    });
}

BOOL CALLBACK ParkClassWindow(HWND window, LPARAM) noexcept {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() &&
        GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ClassProc)) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    }
    return TRUE;
}

BOOL CALLBACK ParkClassWindowTree(HWND window, LPARAM) noexcept {
    ParkClassWindow(window, 0);
    EnumChildWindows(window, &ParkClassWindow, 0);
    return TRUE;
}

// The class is registered under the host's instance, so it would outlive this module: hand
// any window of it that is still open to DefWindowProcW, then unregister it (or, when it
// still has windows, at least make later ones default windows).
void UnregisterDisplayClass() {
    if (!state->classRegistered) {
        return;
    }
    const HINSTANCE host = GetModuleHandleW(nullptr);
    EnumWindows(&ParkClassWindowTree, 0);
    if (!UnregisterClassW(kClassName, host)) {
        WNDCLASSEXW existing{};
        existing.cbSize = sizeof(existing);
        if (GetClassInfoExW(host, kClassName, &existing) && existing.lpfnWndProc == &ClassProc) {
            // Only a window of the class can change it; one of ours is not needed for that.
            const HWND probe = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                               nullptr, host, nullptr);
            if (probe != nullptr) {
                SetClassLongPtrW(probe, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
                SetWindowLongPtrW(probe, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
                frame::DestroyWindow(probe);
            }
        }
    }
    state->classRegistered = false;
}

// A class an earlier load of this module could not unregister (one of its windows was still
// open) and handed to DefWindowProcW: it may be replaced once its windows are gone.
bool ParkedClassLeftBehind() {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    return GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &existing) &&
           existing.lpfnWndProc == &DefWindowProcW;
}

} // namespace

HWND CreateDisplayWindow(HWND parent, const DisplayPlace& place, TextView text,
                         const DisplayLook& look) {
    const HWND window = frame::CallHost(
        &CreateWindowExW, DWORD{0}, L"STATIC", L"", DWORD{WS_CHILD | SS_NOTIFY}, place.x, place.y,
        place.width, place.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    DisplayState& current = State();
    current.lastWindow = window;
    const auto stale = FindKey(KeyOf(window));
    if (stale != current.registry.end()) {
        current.registry.erase(stale);
    }
    DisplayRecord& record = current.registry.emplace_back();
    record.window = window;
    record.place = place;
    record.text = Text(text);
    record.look = look;
    // Through the system's subclassing, so that subclassers before and after us keep their
    // places; it sends no message, so the record reference is still good.
    record.subclass = frame::unique_subclass::Install<&DisplayProc>(window, kSubclassId);
    SetTimer(window, kClickTimer, kClickPollMilliseconds, nullptr);
    // Screen readers read the window's text: what it shows, without the markup. Set while the
    // window is hidden, where the control draws nothing of its own for it.
    const Text plain = markup::PlainText(markup::ParseMarkup(text));
    frame::CallHost(&SetWindowTextW, window, plain.c_str());
    frame::ShowWindow(window, SW_SHOW);
    frame::UpdateWindow(window);
    // The thread's pending paint work, done now; other messages stay queued.
    MSG message;
    for (int i = 0; i < kPendingPaintsDispatched &&
                    PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
         ++i) {
        // Any window of the thread: the host's procedures run in the host's state.
        TranslateMessage(&message);
        frame::CallHost(&DispatchMessageW, static_cast<const MSG*>(&message));
    }
    if (IsDisplayWindow(window)) {
        InvalidateRect(window, nullptr, TRUE);
        frame::UpdateWindow(window);
    }
    return window;
}

bool DestroyDisplayWindow(HWND window) {
    DisplayRecord* record = FindDisplayRecord(window);
    if (record == nullptr) {
        return false;
    }
    // The record is freed by WM_NCDESTROY: keep only the key and the handle.
    const Key key = KeyOf(window);
    const HWND target = record->window;
    if (CarriesDisplayProc(target)) {
        // The parent (the host's window) hears of it.
        frame::DestroyWindow(target);
    }
    if (state != nullptr) {
        const auto found = FindKey(key);
        if (found != state->registry.end()) {
            // The window was gone already (or is no longer ours): forget it, touch nothing.
            found->subclass.release();
            state->registry.erase(found);
        }
    }
    return true;
}

HWND FindDisplayAt(const DisplayPlace& place) {
    if (state == nullptr) {
        return nullptr;
    }
    const auto first =
        std::find_if(state->registry.begin(), state->registry.end(),
                     [&place](const DisplayRecord& record) { return record.place == place; });
    return first != state->registry.end() ? first->window : nullptr;
}

bool IsDisplayWindow(HWND window) {
    return FindDisplayRecord(window) != nullptr;
}

bool SetDisplayOnClick(HWND window, TextView subroutine) {
    DisplayRecord* record = FindDisplayRecord(window);
    if (record == nullptr) {
        return false;
    }
    record->onClick = IsRunnableName(subroutine) ? Text(subroutine) : Text();
    return true;
}

void RunClickSubroutine(TextView name) {
    if (!IsRunnableName(name)) {
        return;
    }
    Text line = L"GoSub \"";
    line.append(name);
    line.push_back(L'"');
    frame::RunScriptLine(line);
}

HWND LastWindow() noexcept {
    return state != nullptr ? state->lastWindow : nullptr;
}

Text LastText() {
    return state != nullptr ? state->lastText : Text();
}

void SetLastText(TextView text) {
    State().lastText = Text(text);
}

void RegisterDisplayClass() noexcept {
    frame::Guarded(0, [] {
        DisplayState& current = State();
        if (current.classTried) {
            return 0;
        }
        current.classTried = true;
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &ClassProc;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = nullptr;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = kClassName;
        windowClass.hIconSm = nullptr;
        // Only a class this module registered is unregistered again.
        current.classRegistered = RegisterClassExW(&windowClass) != 0;
        if (!current.classRegistered && ParkedClassLeftBehind()) {
            current.classRegistered = UnregisterClassW(kClassName, windowClass.hInstance) &&
                                      RegisterClassExW(&windowClass) != 0;
        }
        return 0;
    });
}

void UnloadDisplay() noexcept {
    frame::Guarded(0, [] {
        if (state == nullptr) {
            ReleaseImageCache();
            return 0;
        }
        // Handles first, then destroy: each destruction changes the registry, and may run
        // host code that shows or destroys windows.
        for (int round = 0; round < 8 && !state->registry.empty(); ++round) {
            std::vector<HWND> windows;
            for (const DisplayRecord& record : state->registry) {
                windows.push_back(record.window);
            }
            for (HWND window : windows) {
                DestroyDisplayWindow(window);
            }
        }
        // Whatever would not go (a window another component keeps alive) loses our procedure.
        for (DisplayRecord& record : state->registry) {
            KillTimer(record.window, kClickTimer);
            record.subclass.reset();
        }
        state->registry.clear();
        state->lastWindow = nullptr;
        UnregisterDisplayClass();
        ReleaseImageCache();
        delete std::exchange(state, nullptr);
        return 0;
    });
}

} // namespace rivelle
