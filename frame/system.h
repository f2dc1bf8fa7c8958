#pragma once
// The system's answers a plug-in asks for more than once: texts of windows and folders,
// the thread's and the desktop's windows one by one, the process's foreground window, the
// thread's windows set aside around a common dialog.
#include "text.h"

#include <windows.h>

#include <exception>
#include <type_traits>
#include <vector>

namespace frame {

// The window's text (GetWindowTextW); empty when it has none or cannot be read.
Text WindowText(HWND window);

// The process's current directory, without a trailing backslash unless it is a root;
// empty when it cannot be read.
Text CurrentDirectory();

// `fileName` in the system directory, by its full path; empty when the directory cannot
// be read. A program or library taken from there is never one planted beside the host or
// in the current directory.
Text SystemPath(const wchar_t* fileName);

// ---- enumeration ------------------------------------------------------------------------

namespace detail {
struct VisitContext {
    void* visit;
    std::exception_ptr failure;
};

// The system's callback: takes the caller's function through LPARAM (a lambda does not
// convert to the stdcall callback type), and carries an exception past the system instead
// of through it.
template <typename Visit>
BOOL CALLBACK VisitWindow(HWND window, LPARAM context) noexcept {
    auto& current = *reinterpret_cast<VisitContext*>(context);
    try {
        auto& visit = *static_cast<Visit*>(current.visit);
        if constexpr (std::is_void_v<decltype(visit(window))>) {
            visit(window);
            return TRUE;
        } else {
            return visit(window) ? TRUE : FALSE;
        }
    } catch (...) {
        current.failure = std::current_exception();
        return FALSE;
    }
}

template <typename Visit, typename Walk>
void Enumerate(Visit& visit, Walk walk) {
    VisitContext context{&visit, {}};
    walk(&VisitWindow<Visit>, reinterpret_cast<LPARAM>(&context));
    if (context.failure) {
        std::rethrow_exception(context.failure);
    }
}
} // namespace detail

// Calls `visit(window)` for each top-level window of the calling thread; a `visit` that
// returns a bool stops the walk with false. An exception `visit` throws ends the walk and
// comes out of the call.
template <typename Visit>
void ForEachThreadWindow(Visit&& visit) {
    detail::Enumerate(visit, [](WNDENUMPROC callback, LPARAM context) {
        EnumThreadWindows(GetCurrentThreadId(), callback, context);
    });
}

// The same for every top-level window of the desktop.
template <typename Visit>
void ForEachWindow(Visit&& visit) {
    detail::Enumerate(visit,
                      [](WNDENUMPROC callback, LPARAM context) { EnumWindows(callback, context); });
}

// The same for every descendant of `parent`.
template <typename Visit>
void ForEachChildWindow(HWND parent, Visit&& visit) {
    detail::Enumerate(visit, [parent](WNDENUMPROC callback, LPARAM context) {
        EnumChildWindows(parent, callback, context);
    });
}

// ---- common dialogs ---------------------------------------------------------------------

// The foreground window when it belongs to this process, else null: the owner a common
// dialog of the plug-in gets.
HWND ForegroundWindowOfThisProcess() noexcept;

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

} // namespace frame
