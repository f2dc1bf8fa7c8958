#pragma once
// What the orvisa tests look at in a real window: its procedure, its region and its pixels.
#include "frame/handles.h"
#include "tests/host/window_probe.h"

#include <windows.h>

#include <cstdint>
#include <vector>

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

// Objects of the test's own class, which paint themselves white and draw in their own DC,
// so that what the region cuts away shows the main window behind (the system's controls
// draw through their parent's DC under Wine).
class PanelClass {
public:
    static constexpr wchar_t kName[] = L"OrvisaTestPanel";
    PanelClass() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = kName;
        RegisterClassW(&windowClass);
    }
    PanelClass(const PanelClass&) = delete;
    PanelClass& operator=(const PanelClass&) = delete;
    ~PanelClass() { UnregisterClassW(kName, GetModuleHandleW(nullptr)); }
    HWND Create(HWND parent, int x, int y, int width, int height, DWORD style = 0,
                DWORD exStyle = 0) const {
        return CreateWindowExW(exStyle, kName, L"", WS_CHILD | WS_VISIBLE | style, x, y, width,
                               height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
};

// What the window shows of its whole rectangle, frame included, after a complete repaint, as
// 0x00RRGGBB rows from the top: read from its window DC, that is from its top-level window's
// surface, which other programs' windows on the display do not reach.
inline std::vector<uint32_t> ShownPixels(HWND window) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC shown = GetWindowDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(shown, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(shown);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, shown, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> pixels(first, first + static_cast<size_t>(width) * height);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(window, shown);
    for (uint32_t& pixel : pixels) {
        pixel &= 0x00FFFFFF;
    }
    return pixels;
}

} // namespace orvisa_test
