#pragma once
// PNG pictures of windows, written through the system's GDI+ encoder.
#include <windows.h>

#include <string>

namespace standin {

enum class CaptureArea {
    Client, // the client area, as the window draws it
    Window, // the whole window with its frame, as the screen shows it
};

// Repaints the window and saves the area as it shows; false with a reason on failure.
bool SavePng(HWND window, CaptureArea area, const std::wstring& file, std::wstring& problem);

// The colour of one pixel of a PNG file, read back through GDI+: true with `colour` as
// red | green << 8 | blue << 16, false with a reason.
bool ReadPngPixel(const std::wstring& file, int x, int y, COLORREF& colour, std::wstring& problem);

} // namespace standin
