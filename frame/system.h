#pragma once
// The system's answers a plug-in asks for more than once: texts of windows and folders,
// the thread's and the desktop's windows one by one, the process's foreground window, the
// thread's windows set aside around a common dialog.
#include "host_calls.h"
#include "text.h"

#include <windows.h>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace frame {

// The text of a window of this process (WM_GETTEXT, in the host's state: a window of the
// thread answers it itself); empty when it has none or cannot be read.
inline Text WindowText(HWND window);

// The process's current directory, without a trailing backslash unless it is a root;
// empty when it cannot be read.
inline Text CurrentDirectory();

// `fileName` in the system directory, by its full path; empty when the directory cannot
// be read. A program or library taken from there is never one planted beside the host or
// in the current directory.
inline Text SystemPath(const wchar_t* fileName);

// ---- enumeration ------------------------------------------------------------------------

namespace detail {
// The system's callback: takes the caller's function through LPARAM (a lambda does not
// convert to the stdcall callback type).
template <typename Visit>
BOOL CALLBACK VisitWindow(HWND window, LPARAM context) noexcept {
    auto& visit = *reinterpret_cast<Visit*>(context);
    if constexpr (std::is_void_v<decltype(visit(window))>) {
        visit(window);
        return TRUE;
    } else {
        return visit(window) ? TRUE : FALSE;
    }
}

// Nothing may be thrown through the system's frames; carrying an exception past them would
// take std::exception_ptr, several kilobytes in every DLL, so `visit` catches its own.
template <typename Visit, typename Walk>
void Enumerate(Visit& visit, Walk walk) noexcept {
    static_assert(std::is_nothrow_invocable_v<Visit&, HWND>, "a visit must be noexcept");
    walk(&VisitWindow<Visit>, reinterpret_cast<LPARAM>(&visit));
}
} // namespace detail

// Calls `visit(window)`, which is noexcept, for each top-level window of the calling thread;
// a `visit` that returns a bool stops the walk with false.
template <typename Visit>
void ForEachThreadWindow(Visit&& visit) noexcept {
    detail::Enumerate(visit, [](WNDENUMPROC callback, LPARAM context) {
        EnumThreadWindows(GetCurrentThreadId(), callback, context);
    });
}

// The same for every top-level window of the desktop.
template <typename Visit>
void ForEachWindow(Visit&& visit) noexcept {
    detail::Enumerate(visit,
                      [](WNDENUMPROC callback, LPARAM context) { EnumWindows(callback, context); });
}

// The same for every descendant of `parent`.
template <typename Visit>
void ForEachChildWindow(HWND parent, Visit&& visit) noexcept {
    detail::Enumerate(visit, [parent](WNDENUMPROC callback, LPARAM context) {
        EnumChildWindows(parent, callback, context);
    });
}

// ---- common dialogs ---------------------------------------------------------------------

// The foreground window when it belongs to this process, else null: the owner a common
// dialog of the plug-in gets.
inline HWND ForegroundWindowOfThisProcess() noexcept;

enum class Topmost {
    Kept,
    Lifted, // so that an always-on-top window of the plug-in does not cover the dialog
};

// While it lives, every visible and enabled top-level window of the thread but `keep` is
// disabled (the common dialog disables its owner itself), and with Topmost::Lifted every
// always-on-top window of the thread loses that state. The destructor restores exactly what
// it changed, for windows that still exist.
class ThreadWindowsSetAside {
public:
    ThreadWindowsSetAside(HWND keep, Topmost topmost) noexcept;
    ~ThreadWindowsSetAside();
    ThreadWindowsSetAside(const ThreadWindowsSetAside&) = delete;
    ThreadWindowsSetAside& operator=(const ThreadWindowsSetAside&) = delete;

private:
    std::vector<HWND> disabled_;
    std::vector<HWND> lowered_;
};

// ---- definitions: inline, so that only a plug-in that uses one carries it
// For a window of this process GetWindowTextLengthW and GetWindowTextW only send these two
// messages; sending them directly spares the DLL two imports.
inline Text WindowText(HWND window) {
    const auto length = static_cast<int>(frame::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    if (length <= 0) {
        return Text();
    }
    Text text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = frame::SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length) + 1,
                                               reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

inline Text CurrentDirectory() {
    Text directory(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
        if (length == 0) {
            return Text();
        }
        if (length < directory.size()) {
            directory.resize(length);
            return directory;
        }
        directory.resize(length); // too small: `length` includes the terminator
    }
}

inline Text SystemPath(const wchar_t* fileName) {
    wchar_t directory[MAX_PATH];
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return Text();
    }
    return Text(directory, length) + L"\\" + fileName;
}

inline HWND ForegroundWindowOfThisProcess() noexcept {
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground != nullptr && GetWindowThreadProcessId(foreground, &process) != 0 &&
        process == GetCurrentProcessId()) {
        return foreground;
    }
    return nullptr;
}

inline ThreadWindowsSetAside::ThreadWindowsSetAside(HWND keep, Topmost topmost) noexcept {
    ForEachThreadWindow([&](HWND window) noexcept {
        try {
            if (window != keep && IsWindowVisible(window) && IsWindowEnabled(window)) {
                disabled_.push_back(window);
            }
            if (topmost == Topmost::Lifted &&
                (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
                lowered_.push_back(window);
            }
            return true;
        } catch (...) {
            // Out of memory: the windows found so far are set aside, the others left alone.
            return false;
        }
    });
    for (HWND window : disabled_) {
        frame::EnableWindow(window, false);
    }
    for (HWND window : lowered_) {
        frame::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

inline ThreadWindowsSetAside::~ThreadWindowsSetAside() {
    for (HWND window : lowered_) {
        if (IsWindow(window)) {
            frame::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
    }
    for (HWND window : disabled_) {
        if (IsWindow(window)) {
            frame::EnableWindow(window, true);
        }
    }
}

} // namespace frame
