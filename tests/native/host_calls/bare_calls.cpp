// What scripts/host-call-check must find (four bare calls) and must let pass. Never built.
#include "frame/host_calls.h"

namespace sample {

LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ShowWindow(window, SW_SHOW);                // bare
    ::SetFocus(window);                         // bare, qualified with the global scope
    frame::CallHost(&UpdateWindow, window);     // by address, past its wrapper
    frame::ShowWindow(window, SW_HIDE);         // the wrapper: fine
    const char* text = "DestroyWindow(window)"; // a literal: fine
    (void)text;                                 // SetWindowPos(...) in a comment: fine
    frame::CallHost(&DefWindowProcW, window, message, wParam, lParam); // fine
    return DefWindowProcW(window, message, wParam, lParam);            // bare
}

} // namespace sample
