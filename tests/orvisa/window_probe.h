#pragma once
// What the orvisa tests look at in a real window: its procedure, its region and its pixels.
#include "frame/handles.h"
#include "tests/host/window_probe.h"

#include <windows.h>

namespace orvisa_test {

using standin::HandleText;
using standin::PaintedPixel;
using standin::PixelNow;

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

} // namespace orvisa_test
