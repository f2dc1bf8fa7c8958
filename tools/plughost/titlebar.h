#pragma once
// A picture of a window's frame as the Desktop Window Manager would draw it from what kestova
// published (Wine's own DWM draws no caption colours, and a script wants a picture anyway).
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace plughost {

// A host variable by name, as the host holds it now; nothing when it was never set.
using VariableLookup = std::function<std::optional<std::wstring>(const std::wstring& name)>;

// Draws the caption, border and corners of `window` and saves them with a label that says
// what they come from: the caption, text and border colours from kestova's colour variables
// (empty or never set: the system's default); dark mode, corners and backdrop, for which
// kestova publishes no variable, from a recording dwmapi.dll when the process has one. False
// with a reason (a variable that holds no colour, no picture written...).
bool SaveTitleBarPreview(HWND window, const VariableLookup& variable, const std::wstring& file,
                         std::wstring& problem);

} // namespace plughost
