#pragma once
// The host variables in which kestova publishes the colours it set, for the plug-in and for
// plughost's title-bar preview, which draws from them.

namespace kestova {

inline constexpr const wchar_t* kCaptionColourVariable = L"[SelectedTitlebarColor]";
inline constexpr const wchar_t* kTextColourVariable = L"[SelectedTitlebarTextColor]";
inline constexpr const wchar_t* kBorderColourVariable = L"[SelectedTitlebarBorderColor]";
inline constexpr const wchar_t* kAccentColourVariable = L"[SystemAccentColor]";

} // namespace kestova
