#pragma once
// Pictures of windows, written through the system's GDI+ encoders (PNG or BMP).
#include <windows.h>

#include <string>

namespace plughost {

// Whether a picture can be saved under this name: it ends in .png or .bmp (any case).
bool KnownPictureName(const std::wstring& file);

// Saves what the screen shows of the window's client area, as PNG or BMP after the file's
// extension; false with a reason on failure.
bool SaveClientPicture(HWND window, const std::wstring& file, std::wstring& problem);

// Saves what the screen shows of the whole window, frame and caption included.
bool SaveWindowPicture(HWND window, const std::wstring& file, std::wstring& problem);

// Draws the window's client area into a bitmap of its own through WM_PRINTCLIENT, over the
// page's colour, and saves it: complete whatever part of the window the screen shows. For
// windows that draw themselves on request (rivelle's display windows do).
bool SavePrintedPicture(HWND window, const std::wstring& file, std::wstring& problem);

// Saves a bitmap (not selected into any DC) as PNG or BMP after the file's extension.
bool SaveBitmapPicture(HBITMAP bitmap, const std::wstring& file, std::wstring& problem);

// The colour of one pixel of a PNG file, read back through GDI+: true with `colour` as
// red | green << 8 | blue << 16, false with a reason.
bool ReadPngPixel(const std::wstring& file, int x, int y, COLORREF& colour, std::wstring& problem);

} // namespace plughost
