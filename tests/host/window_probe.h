#pragma once
// What a test reads off a real window: its handle as authors write it and its pixels.
#include "frame/handles.h"
#include "host/standin_host.h" // HandleText

#include <windows.h>

namespace standin {

// The pixel as the window shows it now, in client coordinates.
inline COLORREF PixelNow(HWND window, int x, int y) {
    const frame::unique_hdc_window dc(window);
    return GetPixel(dc.get(), x, y);
}

// The pixel after a complete repaint of the window.
inline COLORREF PaintedPixel(HWND window, int x, int y) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    return PixelNow(window, x, y);
}

} // namespace standin
