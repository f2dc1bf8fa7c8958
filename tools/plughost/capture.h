#pragma once
// PNG pictures of windows, written through the system's GDI+ encoder.
#include <windows.h>

#include <string>

namespace plughost {

// Saves what the screen shows of the window's client area; false with a reason on failure.
bool SaveClientPng(HWND window, const std::wstring& file, std::wstring& problem);

} // namespace plughost
