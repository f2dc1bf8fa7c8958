#pragma once
// The system calls that run other components' code before they return: showing, focusing,
// enabling, moving, reshaping, repainting or destroying a window sends messages at once to
// the windows concerned (the host's among them: activation, focus, WM_ENABLE, size and
// paint, and the text a window of the thread gives itself), and the common dialogs and popup menus
// run message loops that dispatch to every window of the thread. Each runs here through
// frame::CallHost, so the host's code gets the host's floating-point state back meanwhile.
//
// Plug-in code calls these and never the bare functions: scripts/host-call-check rejects
// them in the plug-in folders.
#include "fpu.h"

#include <windows.h>

#include <commdlg.h>

namespace frame {

inline BOOL ShowWindow(HWND window, int command) noexcept {
    return CallHost(&::ShowWindow, window, command);
}

inline BOOL UpdateWindow(HWND window) noexcept {
    return CallHost(&::UpdateWindow, window);
}

inline BOOL RedrawWindow(HWND window, const RECT* area, HRGN region, UINT flags) noexcept {
    return CallHost(&::RedrawWindow, window, area, region, flags);
}

inline HWND SetFocus(HWND window) noexcept {
    return CallHost(&::SetFocus, window);
}

inline BOOL EnableWindow(HWND window, bool enable) noexcept {
    return CallHost(&::EnableWindow, window, BOOL{enable});
}

inline BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height,
                         UINT flags) noexcept {
    return CallHost(&::SetWindowPos, window, after, x, y, width, height, flags);
}

inline BOOL DestroyWindow(HWND window) noexcept {
    return CallHost(&::DestroyWindow, window);
}

// Also without redraw: the window is told of the new frame (WM_WINDOWPOSCHANGED) at once.
inline int SetWindowRgn(HWND window, HRGN region, bool redraw) noexcept {
    return CallHost(&::SetWindowRgn, window, region, BOOL{redraw});
}

// A window of the thread answers these itself (WM_GETTEXTLENGTH, WM_GETTEXT).
inline int GetWindowTextLengthW(HWND window) noexcept {
    return CallHost(&::GetWindowTextLengthW, window);
}

inline int GetWindowTextW(HWND window, wchar_t* text, int size) noexcept {
    return CallHost(&::GetWindowTextW, window, text, size);
}

inline BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner) noexcept {
    return CallHost(&::TrackPopupMenu, menu, flags, x, y, 0, owner,
                    static_cast<const RECT*>(nullptr));
}

inline BOOL ChooseColorW(CHOOSECOLORW* settings) noexcept {
    return CallHost(&::ChooseColorW, settings);
}

inline BOOL GetOpenFileNameW(OPENFILENAMEW* request) noexcept {
    return CallHost(&::GetOpenFileNameW, request);
}

} // namespace frame
