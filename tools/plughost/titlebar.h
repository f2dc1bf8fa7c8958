#pragma once
// A picture of a window's title bar as the Desktop Window Manager would draw it, made from the
// attribute values that a recording dwmapi.dll received (Wine's own draws no caption colours).
#include <windows.h>

#include <string>

namespace plughost {

// Draws the title bar of `window` from the last caption and text colours recorded for it and
// saves it with a label that says so; false with a reason (no recording dwmapi.dll, ...).
bool SaveTitleBarPreview(HWND window, const std::wstring& file, std::wstring& problem);

} // namespace plughost
