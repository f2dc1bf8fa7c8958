#pragma once
// What the orvisa tests look at in a real window: its procedure, its region and its pixels.
#include "frame/handles.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace orvisa_test {

// A window handle as authors pass it: signed decimal text.
inline std::wstring HandleText(HWND window) {
    return std::to_wstring(static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
}

inline LONG_PTR Procedure(HWND window) {
    return GetWindowLongPtrW(window, GWLP_WNDPROC);
}

// A copy of the window region; empty when the window has none.
inline frame::unique_hrgn WindowRegion(HWND window) {
    frame::unique_hrgn region(CreateRectRgn(0, 0, 0, 0));
    if (GetWindowRgn(window, region.get()) == ERROR) {
        return {};
    }
    return region;
}

inline bool InRegion(const frame::unique_hrgn& region, int x, int y) {
    return PtInRegion(region.get(), x, y) != FALSE;
}

// The pixel as the window shows it now.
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

} // namespace orvisa_test
