#pragma once
// The system calls that run other components' code before they return, and the one list of
// them. Showing, focusing, enabling, moving, reshaping, repainting, creating or destroying a
// window sends messages at once to the windows concerned (the host's among them: activation,
// focus, WM_ENABLE, WM_PARENTNOTIFY, size and paint, and the text a window of the thread gives
// itself); a sent message runs the receiver's procedure; the default and next procedures of a
// window may be the host's; taking or dispatching messages runs the procedures of every window
// of the thread and delivers the messages other threads sent; message boxes, dialog boxes,
// popup menus and the common dialogs run message loops of their own. Each runs here through
// frame::CallHost, so the host's code gets the host's floating-point state back meanwhile.
//
// The rule holds by construction in plug-in code: every plug-in source is compiled with this
// header included first and FRAME_HOST_CALL_RULE defined (add_plugin in cmake/plugins.cmake).
// There each system name of the list (with its ANSI form, and through windows.h's UNICODE
// macro names such as DispatchMessage or GetWindowText) becomes a name that only the frame's
// wrapper answers to: frame::ShowWindow(...) compiles; ShowWindow(...), ::ShowWindow(...),
// DispatchMessage(...), &DefWindowProcW and frame::CallHost(&UpdateWindow, ...) fail with
//   use of deleted function 'void ShowWindow_is_a_host_call_use_frame_ShowWindow(...)'
// which names the wrapper to call. Code that is not a plug-in's (tests, tools, the stand-in
// host) includes this header without the rule: the wrappers then have the system's names in
// namespace frame and the bare functions stay usable.
#include "fpu.h"

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#ifdef FRAME_HOST_CALL_RULE
#define FRAME_HOST_CALL(name) name##_is_a_host_call_use_frame_##name
#else
#define FRAME_HOST_CALL(name) name
#endif

namespace frame {

// The system's default window procedure, to install (never to call): a window parked on it
// no longer runs code of a module that is going away.
inline WNDPROC SystemDefaultProcedure() noexcept {
    return &::DefWindowProcW;
}

// ---- windows that change

inline BOOL FRAME_HOST_CALL(ShowWindow)(HWND window, int command) noexcept {
    return CallHost(&::ShowWindow, window, command);
}

inline BOOL FRAME_HOST_CALL(UpdateWindow)(HWND window) noexcept {
    return CallHost(&::UpdateWindow, window);
}

inline BOOL FRAME_HOST_CALL(RedrawWindow)(HWND window, const RECT* area, HRGN region,
                                          UINT flags) noexcept {
    return CallHost(&::RedrawWindow, window, area, region, flags);
}

inline HWND FRAME_HOST_CALL(SetFocus)(HWND window) noexcept {
    return CallHost(&::SetFocus, window);
}

inline BOOL FRAME_HOST_CALL(EnableWindow)(HWND window, bool enable) noexcept {
    return CallHost(&::EnableWindow, window, BOOL{enable});
}

inline BOOL FRAME_HOST_CALL(SetWindowPos)(HWND window, HWND after, int x, int y, int width,
                                          int height, UINT flags) noexcept {
    return CallHost(&::SetWindowPos, window, after, x, y, width, height, flags);
}

inline BOOL FRAME_HOST_CALL(MoveWindow)(HWND window, int x, int y, int width, int height,
                                        bool repaint) noexcept {
    return CallHost(&::MoveWindow, window, x, y, width, height, BOOL{repaint});
}

inline BOOL FRAME_HOST_CALL(SetForegroundWindow)(HWND window) noexcept {
    return CallHost(&::SetForegroundWindow, window);
}

inline HWND FRAME_HOST_CALL(SetActiveWindow)(HWND window) noexcept {
    return CallHost(&::SetActiveWindow, window);
}

inline BOOL FRAME_HOST_CALL(BringWindowToTop)(HWND window) noexcept {
    return CallHost(&::BringWindowToTop, window);
}

inline BOOL FRAME_HOST_CALL(DestroyWindow)(HWND window) noexcept {
    return CallHost(&::DestroyWindow, window);
}

// Also without redraw: the window is told of the new frame (WM_WINDOWPOSCHANGED) at once.
inline int FRAME_HOST_CALL(SetWindowRgn)(HWND window, HRGN region, bool redraw) noexcept {
    return CallHost(&::SetWindowRgn, window, region, BOOL{redraw});
}

// A child tells its parent (WM_PARENTNOTIFY), a shown window activates, hooks run.
inline HWND FRAME_HOST_CALL(CreateWindowExW)(DWORD extendedStyle, const wchar_t* className,
                                             const wchar_t* title, DWORD style, int x, int y,
                                             int width, int height, HWND parent, HMENU menu,
                                             HINSTANCE instance, void* parameter) noexcept {
    return CallHost(&::CreateWindowExW, extendedStyle, className, title, style, x, y, width, height,
                    parent, menu, instance, parameter);
}

inline HWND FRAME_HOST_CALL(CreateDialogParamW)(HINSTANCE instance, const wchar_t* resource,
                                                HWND owner, DLGPROC procedure,
                                                LPARAM parameter) noexcept {
    return CallHost(&::CreateDialogParamW, instance, resource, owner, procedure, parameter);
}

inline HWND FRAME_HOST_CALL(CreateDialogIndirectParamW)(HINSTANCE instance,
                                                        const DLGTEMPLATE* dialogTemplate,
                                                        HWND owner, DLGPROC procedure,
                                                        LPARAM parameter) noexcept {
    return CallHost(&::CreateDialogIndirectParamW, instance, dialogTemplate, owner, procedure,
                    parameter);
}

// ---- a window's text: a window of the thread answers these itself

inline int FRAME_HOST_CALL(GetWindowTextLengthW)(HWND window) noexcept {
    return CallHost(&::GetWindowTextLengthW, window);
}

inline int FRAME_HOST_CALL(GetWindowTextW)(HWND window, wchar_t* text, int size) noexcept {
    return CallHost(&::GetWindowTextW, window, text, size);
}

// ---- messages sent, taken and dispatched, and the procedures behind them

inline LRESULT FRAME_HOST_CALL(SendMessageW)(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) noexcept {
    return CallHost(&::SendMessageW, window, message, wParam, lParam);
}

inline LRESULT FRAME_HOST_CALL(SendMessageTimeoutW)(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam, UINT flags, UINT milliseconds,
                                                    DWORD_PTR* result) noexcept {
    return CallHost(&::SendMessageTimeoutW, window, message, wParam, lParam, flags, milliseconds,
                    result);
}

inline LRESULT FRAME_HOST_CALL(SendDlgItemMessageW)(HWND dialog, int item, UINT message,
                                                    WPARAM wParam, LPARAM lParam) noexcept {
    return CallHost(&::SendDlgItemMessageW, dialog, item, message, wParam, lParam);
}

// A window of the calling thread gets it at once, as with SendMessageW.
inline BOOL FRAME_HOST_CALL(SendNotifyMessageW)(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) noexcept {
    return CallHost(&::SendNotifyMessageW, window, message, wParam, lParam);
}

// Whatever the filter and flags, waiting on the queue delivers the messages other threads
// sent to the thread's windows.
inline BOOL FRAME_HOST_CALL(PeekMessageW)(MSG* message, HWND window, UINT first, UINT last,
                                          UINT flags) noexcept {
    return CallHost(&::PeekMessageW, message, window, first, last, flags);
}

inline BOOL FRAME_HOST_CALL(GetMessageW)(MSG* message, HWND window, UINT first,
                                         UINT last) noexcept {
    return CallHost(&::GetMessageW, message, window, first, last);
}

inline LRESULT FRAME_HOST_CALL(DispatchMessageW)(const MSG* message) noexcept {
    return CallHost(&::DispatchMessageW, message);
}

inline LRESULT FRAME_HOST_CALL(DefWindowProcW)(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) noexcept {
    return CallHost(&::DefWindowProcW, window, message, wParam, lParam);
}

inline LRESULT FRAME_HOST_CALL(DefDlgProcW)(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept {
    return CallHost(&::DefDlgProcW, dialog, message, wParam, lParam);
}

inline LRESULT FRAME_HOST_CALL(CallWindowProcW)(WNDPROC procedure, HWND window, UINT message,
                                                WPARAM wParam, LPARAM lParam) noexcept {
    return CallHost(&::CallWindowProcW, procedure, window, message, wParam, lParam);
}

inline LRESULT FRAME_HOST_CALL(DefSubclassProc)(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) noexcept {
    return CallHost(&::DefSubclassProc, window, message, wParam, lParam);
}

// ---- message loops of the system's

inline int FRAME_HOST_CALL(MessageBoxW)(HWND owner, const wchar_t* text, const wchar_t* caption,
                                        UINT type) noexcept {
    return CallHost(&::MessageBoxW, owner, text, caption, type);
}

inline INT_PTR FRAME_HOST_CALL(DialogBoxParamW)(HINSTANCE instance, const wchar_t* resource,
                                                HWND owner, DLGPROC procedure,
                                                LPARAM parameter) noexcept {
    return CallHost(&::DialogBoxParamW, instance, resource, owner, procedure, parameter);
}

inline INT_PTR FRAME_HOST_CALL(DialogBoxIndirectParamW)(HINSTANCE instance,
                                                        const DLGTEMPLATE* dialogTemplate,
                                                        HWND owner, DLGPROC procedure,
                                                        LPARAM parameter) noexcept {
    return CallHost(&::DialogBoxIndirectParamW, instance, dialogTemplate, owner, procedure,
                    parameter);
}

inline BOOL FRAME_HOST_CALL(TrackPopupMenu)(HMENU menu, UINT flags, int x, int y,
                                            HWND owner) noexcept {
    return CallHost(&::TrackPopupMenu, menu, flags, x, y, 0, owner,
                    static_cast<const RECT*>(nullptr));
}

inline BOOL FRAME_HOST_CALL(TrackPopupMenuEx)(HMENU menu, UINT flags, int x, int y, HWND owner,
                                              TPMPARAMS* parameters) noexcept {
    return CallHost(&::TrackPopupMenuEx, menu, flags, x, y, owner, parameters);
}

inline BOOL FRAME_HOST_CALL(ChooseColorW)(CHOOSECOLORW* settings) noexcept {
    return CallHost(&::ChooseColorW, settings);
}

inline BOOL FRAME_HOST_CALL(GetOpenFileNameW)(OPENFILENAMEW* request) noexcept {
    return CallHost(&::GetOpenFileNameW, request);
}

inline BOOL FRAME_HOST_CALL(GetSaveFileNameW)(OPENFILENAMEW* request) noexcept {
    return CallHost(&::GetSaveFileNameW, request);
}

} // namespace frame

#ifdef FRAME_HOST_CALL_RULE
// From here on a name of the list is the frame's wrapper when qualified with frame:: (or used
// inside namespace frame, which holds the wrappers), and a deleted function anywhere else.
// The ANSI forms have no wrapper and name the one to call instead. Each name: the deleted
// function, then the name that stands for it.
void ShowWindow_is_a_host_call_use_frame_ShowWindow(...) = delete;
#define ShowWindow ShowWindow_is_a_host_call_use_frame_ShowWindow
void UpdateWindow_is_a_host_call_use_frame_UpdateWindow(...) = delete;
#define UpdateWindow UpdateWindow_is_a_host_call_use_frame_UpdateWindow
void RedrawWindow_is_a_host_call_use_frame_RedrawWindow(...) = delete;
#define RedrawWindow RedrawWindow_is_a_host_call_use_frame_RedrawWindow
void SetFocus_is_a_host_call_use_frame_SetFocus(...) = delete;
#define SetFocus SetFocus_is_a_host_call_use_frame_SetFocus
void EnableWindow_is_a_host_call_use_frame_EnableWindow(...) = delete;
#define EnableWindow EnableWindow_is_a_host_call_use_frame_EnableWindow
void SetWindowPos_is_a_host_call_use_frame_SetWindowPos(...) = delete;
#define SetWindowPos SetWindowPos_is_a_host_call_use_frame_SetWindowPos
void MoveWindow_is_a_host_call_use_frame_MoveWindow(...) = delete;
#define MoveWindow MoveWindow_is_a_host_call_use_frame_MoveWindow
void SetForegroundWindow_is_a_host_call_use_frame_SetForegroundWindow(...) = delete;
#define SetForegroundWindow SetForegroundWindow_is_a_host_call_use_frame_SetForegroundWindow
void SetActiveWindow_is_a_host_call_use_frame_SetActiveWindow(...) = delete;
#define SetActiveWindow SetActiveWindow_is_a_host_call_use_frame_SetActiveWindow
void BringWindowToTop_is_a_host_call_use_frame_BringWindowToTop(...) = delete;
#define BringWindowToTop BringWindowToTop_is_a_host_call_use_frame_BringWindowToTop
void DestroyWindow_is_a_host_call_use_frame_DestroyWindow(...) = delete;
#define DestroyWindow DestroyWindow_is_a_host_call_use_frame_DestroyWindow
void SetWindowRgn_is_a_host_call_use_frame_SetWindowRgn(...) = delete;
#define SetWindowRgn SetWindowRgn_is_a_host_call_use_frame_SetWindowRgn
void CreateWindowExW_is_a_host_call_use_frame_CreateWindowExW(...) = delete;
#define CreateWindowExW CreateWindowExW_is_a_host_call_use_frame_CreateWindowExW
void CreateWindowExA_is_a_host_call_use_frame_CreateWindowExW(...) = delete;
#define CreateWindowExA CreateWindowExA_is_a_host_call_use_frame_CreateWindowExW
void CreateDialogParamW_is_a_host_call_use_frame_CreateDialogParamW(...) = delete;
#define CreateDialogParamW CreateDialogParamW_is_a_host_call_use_frame_CreateDialogParamW
void CreateDialogParamA_is_a_host_call_use_frame_CreateDialogParamW(...) = delete;
#define CreateDialogParamA CreateDialogParamA_is_a_host_call_use_frame_CreateDialogParamW
void CreateDialogIndirectParamW_is_a_host_call_use_frame_CreateDialogIndirectParamW(...) = delete;
#define CreateDialogIndirectParamW                                                                 \
    CreateDialogIndirectParamW_is_a_host_call_use_frame_CreateDialogIndirectParamW
void CreateDialogIndirectParamA_is_a_host_call_use_frame_CreateDialogIndirectParamW(...) = delete;
#define CreateDialogIndirectParamA                                                                 \
    CreateDialogIndirectParamA_is_a_host_call_use_frame_CreateDialogIndirectParamW
void GetWindowTextLengthW_is_a_host_call_use_frame_GetWindowTextLengthW(...) = delete;
#define GetWindowTextLengthW GetWindowTextLengthW_is_a_host_call_use_frame_GetWindowTextLengthW
void GetWindowTextLengthA_is_a_host_call_use_frame_GetWindowTextLengthW(...) = delete;
#define GetWindowTextLengthA GetWindowTextLengthA_is_a_host_call_use_frame_GetWindowTextLengthW
void GetWindowTextW_is_a_host_call_use_frame_GetWindowTextW(...) = delete;
#define GetWindowTextW GetWindowTextW_is_a_host_call_use_frame_GetWindowTextW
void GetWindowTextA_is_a_host_call_use_frame_GetWindowTextW(...) = delete;
#define GetWindowTextA GetWindowTextA_is_a_host_call_use_frame_GetWindowTextW
void SendMessageW_is_a_host_call_use_frame_SendMessageW(...) = delete;
#define SendMessageW SendMessageW_is_a_host_call_use_frame_SendMessageW
void SendMessageA_is_a_host_call_use_frame_SendMessageW(...) = delete;
#define SendMessageA SendMessageA_is_a_host_call_use_frame_SendMessageW
void SendMessageTimeoutW_is_a_host_call_use_frame_SendMessageTimeoutW(...) = delete;
#define SendMessageTimeoutW SendMessageTimeoutW_is_a_host_call_use_frame_SendMessageTimeoutW
void SendMessageTimeoutA_is_a_host_call_use_frame_SendMessageTimeoutW(...) = delete;
#define SendMessageTimeoutA SendMessageTimeoutA_is_a_host_call_use_frame_SendMessageTimeoutW
void SendDlgItemMessageW_is_a_host_call_use_frame_SendDlgItemMessageW(...) = delete;
#define SendDlgItemMessageW SendDlgItemMessageW_is_a_host_call_use_frame_SendDlgItemMessageW
void SendDlgItemMessageA_is_a_host_call_use_frame_SendDlgItemMessageW(...) = delete;
#define SendDlgItemMessageA SendDlgItemMessageA_is_a_host_call_use_frame_SendDlgItemMessageW
void SendNotifyMessageW_is_a_host_call_use_frame_SendNotifyMessageW(...) = delete;
#define SendNotifyMessageW SendNotifyMessageW_is_a_host_call_use_frame_SendNotifyMessageW
void SendNotifyMessageA_is_a_host_call_use_frame_SendNotifyMessageW(...) = delete;
#define SendNotifyMessageA SendNotifyMessageA_is_a_host_call_use_frame_SendNotifyMessageW
void PeekMessageW_is_a_host_call_use_frame_PeekMessageW(...) = delete;
#define PeekMessageW PeekMessageW_is_a_host_call_use_frame_PeekMessageW
void PeekMessageA_is_a_host_call_use_frame_PeekMessageW(...) = delete;
#define PeekMessageA PeekMessageA_is_a_host_call_use_frame_PeekMessageW
void GetMessageW_is_a_host_call_use_frame_GetMessageW(...) = delete;
#define GetMessageW GetMessageW_is_a_host_call_use_frame_GetMessageW
void GetMessageA_is_a_host_call_use_frame_GetMessageW(...) = delete;
#define GetMessageA GetMessageA_is_a_host_call_use_frame_GetMessageW
void DispatchMessageW_is_a_host_call_use_frame_DispatchMessageW(...) = delete;
#define DispatchMessageW DispatchMessageW_is_a_host_call_use_frame_DispatchMessageW
void DispatchMessageA_is_a_host_call_use_frame_DispatchMessageW(...) = delete;
#define DispatchMessageA DispatchMessageA_is_a_host_call_use_frame_DispatchMessageW
void DefWindowProcW_is_a_host_call_use_frame_DefWindowProcW(...) = delete;
#define DefWindowProcW DefWindowProcW_is_a_host_call_use_frame_DefWindowProcW
void DefWindowProcA_is_a_host_call_use_frame_DefWindowProcW(...) = delete;
#define DefWindowProcA DefWindowProcA_is_a_host_call_use_frame_DefWindowProcW
void DefDlgProcW_is_a_host_call_use_frame_DefDlgProcW(...) = delete;
#define DefDlgProcW DefDlgProcW_is_a_host_call_use_frame_DefDlgProcW
void DefDlgProcA_is_a_host_call_use_frame_DefDlgProcW(...) = delete;
#define DefDlgProcA DefDlgProcA_is_a_host_call_use_frame_DefDlgProcW
void CallWindowProcW_is_a_host_call_use_frame_CallWindowProcW(...) = delete;
#define CallWindowProcW CallWindowProcW_is_a_host_call_use_frame_CallWindowProcW
void CallWindowProcA_is_a_host_call_use_frame_CallWindowProcW(...) = delete;
#define CallWindowProcA CallWindowProcA_is_a_host_call_use_frame_CallWindowProcW
void DefSubclassProc_is_a_host_call_use_frame_DefSubclassProc(...) = delete;
#define DefSubclassProc DefSubclassProc_is_a_host_call_use_frame_DefSubclassProc
void MessageBoxW_is_a_host_call_use_frame_MessageBoxW(...) = delete;
#define MessageBoxW MessageBoxW_is_a_host_call_use_frame_MessageBoxW
void MessageBoxA_is_a_host_call_use_frame_MessageBoxW(...) = delete;
#define MessageBoxA MessageBoxA_is_a_host_call_use_frame_MessageBoxW
void MessageBoxExW_is_a_host_call_use_frame_MessageBoxW(...) = delete;
#define MessageBoxExW MessageBoxExW_is_a_host_call_use_frame_MessageBoxW
void MessageBoxExA_is_a_host_call_use_frame_MessageBoxW(...) = delete;
#define MessageBoxExA MessageBoxExA_is_a_host_call_use_frame_MessageBoxW
void MessageBoxIndirectW_is_a_host_call_use_frame_MessageBoxW(...) = delete;
#define MessageBoxIndirectW MessageBoxIndirectW_is_a_host_call_use_frame_MessageBoxW
void MessageBoxIndirectA_is_a_host_call_use_frame_MessageBoxW(...) = delete;
#define MessageBoxIndirectA MessageBoxIndirectA_is_a_host_call_use_frame_MessageBoxW
void DialogBoxParamW_is_a_host_call_use_frame_DialogBoxParamW(...) = delete;
#define DialogBoxParamW DialogBoxParamW_is_a_host_call_use_frame_DialogBoxParamW
void DialogBoxParamA_is_a_host_call_use_frame_DialogBoxParamW(...) = delete;
#define DialogBoxParamA DialogBoxParamA_is_a_host_call_use_frame_DialogBoxParamW
void DialogBoxIndirectParamW_is_a_host_call_use_frame_DialogBoxIndirectParamW(...) = delete;
#define DialogBoxIndirectParamW                                                                    \
    DialogBoxIndirectParamW_is_a_host_call_use_frame_DialogBoxIndirectParamW
void DialogBoxIndirectParamA_is_a_host_call_use_frame_DialogBoxIndirectParamW(...) = delete;
#define DialogBoxIndirectParamA                                                                    \
    DialogBoxIndirectParamA_is_a_host_call_use_frame_DialogBoxIndirectParamW
void TrackPopupMenu_is_a_host_call_use_frame_TrackPopupMenu(...) = delete;
#define TrackPopupMenu TrackPopupMenu_is_a_host_call_use_frame_TrackPopupMenu
void TrackPopupMenuEx_is_a_host_call_use_frame_TrackPopupMenuEx(...) = delete;
#define TrackPopupMenuEx TrackPopupMenuEx_is_a_host_call_use_frame_TrackPopupMenuEx
void ChooseColorW_is_a_host_call_use_frame_ChooseColorW(...) = delete;
#define ChooseColorW ChooseColorW_is_a_host_call_use_frame_ChooseColorW
void ChooseColorA_is_a_host_call_use_frame_ChooseColorW(...) = delete;
#define ChooseColorA ChooseColorA_is_a_host_call_use_frame_ChooseColorW
void GetOpenFileNameW_is_a_host_call_use_frame_GetOpenFileNameW(...) = delete;
#define GetOpenFileNameW GetOpenFileNameW_is_a_host_call_use_frame_GetOpenFileNameW
void GetOpenFileNameA_is_a_host_call_use_frame_GetOpenFileNameW(...) = delete;
#define GetOpenFileNameA GetOpenFileNameA_is_a_host_call_use_frame_GetOpenFileNameW
void GetSaveFileNameW_is_a_host_call_use_frame_GetSaveFileNameW(...) = delete;
#define GetSaveFileNameW GetSaveFileNameW_is_a_host_call_use_frame_GetSaveFileNameW
void GetSaveFileNameA_is_a_host_call_use_frame_GetSaveFileNameW(...) = delete;
#define GetSaveFileNameA GetSaveFileNameA_is_a_host_call_use_frame_GetSaveFileNameW
#endif
