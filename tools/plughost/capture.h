#pragma once
// PNG pictures of windows, written through the system's GDI+ encoder.
#include <windows.h>

#include <string>

namespace plughost {

// Saves what the screen shows of the window's client area; false with a reason on failure.
bool SaveClientPng(HWND window, const std::wstring& file, std::wstring& problem);

// The colour of one pixel of a PNG file, read back through GDI+: true with `colour` as
// red | green << 8 | blue << 16, false with a reason.
bool ReadPngPixel(const std::wstring& file, int x, int y, COLORREF& colour, std::wstring& problem);

} // namespace plughost
