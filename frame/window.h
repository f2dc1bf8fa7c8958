#pragma once
// Window helpers every plug-in shares: owners for the handles a window's life creates, the
// binding of a window procedure to the state behind the window, subclassing that cooperates
// with other subclassers, the modal loop, DPI scaling and system libraries.
//
// Every procedure or callback installed through these helpers runs its body through
// frame::Guarded, so nothing thrown crosses into the system and the frame's entry-point
// guard reaches window messages and timer ticks too.
//
// Usage, for a window class of a plug-in:
//
//     struct Chooser { ... };
//     LRESULT HandleChooser(Chooser& state, const WindowMessage& message);
//
//     const frame::WindowClass windowClass(
//         L"MyClass", &frame::BoundProcedure<Chooser, &HandleChooser>);
//     if (!windowClass.Available()) {
//         ...
//     }
//     HWND window = CreateWindowExW(0, windowClass.Name(), ...,
//                                   frame::ModuleHandle(), &state);
//
// and for another component's window (here a host object):
//
//     LRESULT Border(const frame::SubclassMessage& message); // calls message.Forward()
//     frame::unique_subclass hook = frame::unique_subclass::Install<&Border>(window, 0);
//
// The subclass is removed when the owner goes, or by the frame on WM_NCDESTROY (then the
// handler sees WM_NCDESTROY last and the owner must be released, not reset).
#include "handles.h"
#include "host_calls.h"
#include "plugin.h"
#include "system.h"

#include <commctrl.h>

#include <cstdint>

namespace frame {

// ---- owners -----------------------------------------------------------------------------

namespace detail {
inline void DestroyMenuHandle(HMENU menu) noexcept {
    DestroyMenu(menu);
}
} // namespace detail

using unique_hmenu = unique_any<HMENU, detail::DestroyMenuHandle>;

// BeginPaint in the constructor, EndPaint in the destructor.
class PaintScope {
public:
    explicit PaintScope(HWND window) noexcept : window_(window), dc_(BeginPaint(window, &paint_)) {}
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() {
        if (dc_ != nullptr) {
            EndPaint(window_, &paint_);
        }
    }
    HDC dc() const noexcept { return dc_; }
    const RECT& dirty() const noexcept { return paint_.rcPaint; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// A timer of a window (WM_TIMER goes to the window's procedure), killed with its owner.
class unique_window_timer {
public:
    unique_window_timer() noexcept = default;
    unique_window_timer(HWND window, UINT_PTR id, UINT milliseconds) noexcept
        : window_(window), id_(SetTimer(window, id, milliseconds, nullptr) != 0 ? id : 0) {}
    unique_window_timer(const unique_window_timer&) = delete;
    unique_window_timer& operator=(const unique_window_timer&) = delete;
    ~unique_window_timer() { reset(); }
    void reset() noexcept {
        if (id_ != 0) {
            KillTimer(window_, id_);
            id_ = 0;
        }
    }
    // Forgets the timer without killing it: for one the system killed with its window.
    void release() noexcept { id_ = 0; }
    explicit operator bool() const noexcept { return id_ != 0; }

private:
    HWND window_ = nullptr;
    UINT_PTR id_ = 0;
};

// ---- window classes and the state behind a window ---------------------------------------

// One message as a bound procedure sees it. Default() runs in the host's floating-point
// state: the default handling reaches other windows at once (the focus taken from the host's
// window on activation, the move and size loops that dispatch to every window).
struct WindowMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT Default() const noexcept;
};

namespace detail {
// The state pointer lives in the class's own extra bytes, not in GWLP_USERDATA, which other
// components sometimes use for themselves.
constexpr int kStateSlot = 0;
} // namespace detail

// The state bound to a window of a WindowClass, or null before WM_NCCREATE, after
// WM_NCDESTROY or for a window of another class.
template <typename State>
State* StateOf(HWND window) noexcept {
    return reinterpret_cast<State*>(GetWindowLongPtrW(window, detail::kStateSlot));
}

// A window procedure that binds the State* passed as CreateWindowEx's last argument to the
// window at WM_NCCREATE and hands every message to `Handle` with it; messages before the
// binding (and after WM_NCDESTROY) get the default handling. An exception thrown by `Handle`
// gives 0.
template <typename State, LRESULT (*Handle)(State& state, const WindowMessage& message)>
LRESULT CALLBACK BoundProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const LRESULT result = Guarded(LRESULT{0}, [&]() -> LRESULT {
        if (message == WM_NCCREATE) {
            const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, detail::kStateSlot,
                              reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        }
        const WindowMessage current{window, message, wParam, lParam};
        State* state = StateOf<State>(window);
        return state != nullptr ? Handle(*state, current) : current.Default();
    });
    // Also when the handler threw: the state may be gone once the window is.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, detail::kStateSlot, 0);
    }
    return result;
}

class WindowClass;

// What an owner does where the defaults do not fit: for a class that outlives the DLL (one
// registered under the host's instance, whose windows the host makes by name), windows still
// open when the owner goes must not keep a procedure that is about to be unloaded.
struct WindowClassPolicy {
    // Unregisters the class, doing with the windows of it still open what the policy says.
    void (*unregister)(const WindowClass& owner) noexcept;
    // At registration, for a class of the name with another procedure: true when the policy
    // unregistered it (one an earlier owner left behind), so that registering is tried again.
    bool (*reclaim)(const WindowClass& owner, const WNDCLASSEXW& existing) noexcept;
};

struct WindowClassOptions {
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    UINT style = 0;
    HINSTANCE instance = nullptr;       // null: the DLL's
    int windowBytes = sizeof(LONG_PTR); // BoundProcedure's state pointer; 0 for another procedure
    const WindowClassPolicy* policy = nullptr; // null: unregistered, whatever is still open
};

// Registers a window class (under the DLL's instance unless the options say otherwise) for as
// long as it lives, with room for the state pointer of BoundProcedure. A class of the same
// name that is already registered with the same procedure (a window of the class opened from
// inside another one) is used and left to its owner; one with another procedure is not used.
class WindowClass {
public:
    WindowClass(const wchar_t* name, WNDPROC procedure, const WindowClassOptions& options) noexcept;
    WindowClass(const wchar_t* name, WNDPROC procedure,
                HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) noexcept
        : WindowClass(name, procedure, WindowClassOptions{.background = background}) {}
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;
    ~WindowClass();
    bool Available() const noexcept { return available_; }
    const wchar_t* Name() const noexcept { return name_; }
    WNDPROC Procedure() const noexcept { return procedure_; }
    HINSTANCE Instance() const noexcept { return instance_; }

private:
    bool Register(const WNDCLASSEXW& windowClass) noexcept;

    const wchar_t* name_;
    WNDPROC procedure_;
    HINSTANCE instance_;
    const WindowClassPolicy* policy_;
    bool registered_ = false;
    bool available_ = false;
};

namespace detail {
inline bool IsOwnProcessWindow(HWND window) noexcept {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

inline void ParkWindow(HWND window, WNDPROC procedure) noexcept {
    if (IsOwnProcessWindow(window) &&
        GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(procedure)) {
        SetWindowLongPtrW(window, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(SystemDefaultProcedure()));
    }
}

inline void UnregisterParkingOpenWindows(const WindowClass& owner) noexcept {
    const WNDPROC procedure = owner.Procedure();
    ForEachWindow([procedure](HWND window) noexcept {
        ParkWindow(window, procedure);
        ForEachChildWindow(window,
                           [procedure](HWND child) noexcept { ParkWindow(child, procedure); });
    });
    if (UnregisterClassW(owner.Name(), owner.Instance())) {
        return;
    }
    // A window of it is still open (another component keeps one): at least the windows made
    // later are default windows. Only a window of the class can change it.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (!GetClassInfoExW(owner.Instance(), owner.Name(), &existing) ||
        existing.lpfnWndProc != procedure) {
        return;
    }
    const HWND probe = frame::CreateWindowExW(0, owner.Name(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                              nullptr, owner.Instance(), nullptr);
    if (probe != nullptr) {
        SetClassLongPtrW(probe, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(SystemDefaultProcedure()));
        SetWindowLongPtrW(probe, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(SystemDefaultProcedure()));
        frame::DestroyWindow(probe);
    }
}

// A class an earlier owner parked could not be unregistered then: it may be once its windows
// are gone.
inline bool ReclaimParkedClass(const WindowClass& owner, const WNDCLASSEXW& existing) noexcept {
    return existing.lpfnWndProc == SystemDefaultProcedure() &&
           UnregisterClassW(owner.Name(), owner.Instance());
}
} // namespace detail

// Windows of the class still open when the owner goes are handed to DefWindowProcW, and a
// class so parked by an earlier owner is replaced by the next registration.
inline constexpr WindowClassPolicy kParkOpenWindows{&detail::UnregisterParkingOpenWindows,
                                                    &detail::ReclaimParkedClass};

// ---- subclassing ------------------------------------------------------------------------

// One message as a subclass handler sees it; Forward() hands it to the next procedure of
// the window (the subclasses installed before this one, then the window's own procedure),
// which is another component's code and so runs in the host's floating-point state.
struct SubclassMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT_PTR id;
    DWORD_PTR data;
    LRESULT Forward() const noexcept {
        return frame::DefSubclassProc(window, message, wParam, lParam);
    }
};

using SubclassHandler = LRESULT (*)(const SubclassMessage& message);

namespace detail {
// Keeps the library that holds `function` loaded for the life of the process. Inline: only
// the DLLs that subclass carry it.
inline void KeepLibraryOfFunctionLoaded(const void* function) noexcept {
    // A pin cannot be undone, so once per DLL is enough.
    static const void* pinned = nullptr;
    if (pinned == function) {
        return;
    }
    HMODULE library = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           static_cast<LPCWSTR>(function), &library)) {
        pinned = function;
    }
}

// The import table's entry for SetWindowSubclass, which holds the function in comctl32 itself
// (the plain name is a jump stub inside this DLL).
extern "C" void* const kSetWindowSubclassImport __asm__("__imp__SetWindowSubclass@16");

template <SubclassHandler Handle>
LRESULT CALLBACK GuardedSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR id, DWORD_PTR data) noexcept {
    const SubclassMessage current{window, message, wParam, lParam, id, data};
    const LRESULT result = Guarded(LRESULT{0}, [&current] { return Handle(current); });
    // Removed after the handler handed the message on: the window is going, and a later
    // window with the same handle must not inherit the subclass.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &GuardedSubclass<Handle>, id);
    }
    return result;
}
} // namespace detail

// A subclass installed with SetWindowSubclass, so that subclassers before and after it keep
// their places; removing it leaves every other subclass in place. Removed with its owner.
class unique_subclass {
public:
    unique_subclass() noexcept = default;
    unique_subclass(const unique_subclass&) = delete;
    unique_subclass& operator=(const unique_subclass&) = delete;
    unique_subclass(unique_subclass&& other) noexcept
        : window_(other.window_), procedure_(other.procedure_), id_(other.id_) {
        other.window_ = nullptr;
    }
    unique_subclass& operator=(unique_subclass&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = other.window_;
            procedure_ = other.procedure_;
            id_ = other.id_;
            other.window_ = nullptr;
        }
        return *this;
    }
    ~unique_subclass() { reset(); }

    // Empty when the system refuses (for example for a window of another process).
    template <SubclassHandler Handle>
    static unique_subclass Install(HWND window, UINT_PTR id, DWORD_PTR data = 0) noexcept {
        unique_subclass owner;
        if (SetWindowSubclass(window, &detail::GuardedSubclass<Handle>, id, data)) {
            // A component that subclasses the window after us with SetWindowLongPtr leaves
            // the system's subclass procedure under its own, so the window still calls into
            // comctl32 after this DLL (which may be all that loaded it) is unloaded.
            detail::KeepLibraryOfFunctionLoaded(detail::kSetWindowSubclassImport);
            owner.window_ = window;
            owner.procedure_ = &detail::GuardedSubclass<Handle>;
            owner.id_ = id;
        }
        return owner;
    }

    void reset() noexcept {
        if (window_ != nullptr) {
            RemoveWindowSubclass(window_, procedure_, id_);
            window_ = nullptr;
        }
    }
    // Forgets the subclass without removing it: for one the frame removed at WM_NCDESTROY.
    void release() noexcept { window_ = nullptr; }
    HWND window() const noexcept { return window_; }
    explicit operator bool() const noexcept { return window_ != nullptr; }

private:
    HWND window_ = nullptr;
    SUBCLASSPROC procedure_ = nullptr;
    UINT_PTR id_ = 0;
};

// ---- modal loop -------------------------------------------------------------------------

enum class ModalEnd {
    Done, // `done` became true
    Quit, // WM_QUIT arrived; it was posted again for the host's own loop
    Failed,
};

// Dispatches the messages of every window of the thread (so the host keeps painting) until
// `done` is true, with dialog keyboard handling for `dialog`.
ModalEnd RunModalLoop(HWND dialog, const bool& done) noexcept;

// ---- DPI and fonts ----------------------------------------------------------------------

// Pixels per logical inch of the screen, per axis; 96 when it cannot be read.
struct Dpi {
    int x = 96;
    int y = 96;
};

Dpi ScreenDpi() noexcept;

// A length in 96-DPI pixels at the given DPI, rounded to the nearest pixel.
inline int ScaleX(int value, Dpi dpi) noexcept {
    return MulDiv(value, dpi.x, 96);
}
inline int ScaleY(int value, Dpi dpi) noexcept {
    return MulDiv(value, dpi.y, 96);
}

// The system's message-box font; DEFAULT_GUI_FONT (a stock object, never deleted) when it
// cannot be made.
class MessageFont {
public:
    MessageFont() noexcept;
    HFONT get() const noexcept { return created_ ? created_.get() : fallback_; }

private:
    unique_hfont created_;
    HFONT fallback_ = nullptr;
};

// ---- libraries --------------------------------------------------------------------------

// Loads `fileName` from the system directory by its full path, so that a copy beside the
// host or in the current directory is never taken. Null when it cannot be loaded.
HMODULE LoadSystemLibrary(const wchar_t* fileName) noexcept;

// A function of `module` as the pointer type the caller declares.
template <typename Function>
Function FindFunction(HMODULE module, const char* name) noexcept {
    // Through void*: FARPROC has no parameters, so a direct cast warns.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace frame
