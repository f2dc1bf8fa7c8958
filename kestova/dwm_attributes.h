#pragma once
// The Desktop Window Manager attributes kestova writes, their values and names: one table for
// the plug-in, the recording stand-in dwmapi.dll of the tests and plughost's title-bar
// preview. Pure: no windows.h.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestova {

// Every attribute is written as a 32-bit value (DWORD, BOOL, COLORREF or an enumeration).
enum DwmAttribute : uint32_t {
    kDarkModeBefore20H1 = 19, // DWMWA_USE_IMMERSIVE_DARK_MODE of Windows 10 1809 to 1909
    kDarkMode = 20,           // DWMWA_USE_IMMERSIVE_DARK_MODE
    kCornerPreference = 33,   // DWMWA_WINDOW_CORNER_PREFERENCE
    kBorderColour = 34,       // DWMWA_BORDER_COLOR
    kCaptionColour = 35,      // DWMWA_CAPTION_COLOR
    kTextColour = 36,         // DWMWA_TEXT_COLOR
    kSystemBackdrop = 38,     // DWMWA_SYSTEMBACKDROP_TYPE
};

struct DwmAttributeRow {
    DwmAttribute attribute;
    const wchar_t* name;
};

inline constexpr DwmAttributeRow kDwmAttributes[] = {
    {kDarkModeBefore20H1, L"DWMWA_USE_IMMERSIVE_DARK_MODE (19)"},
    {kDarkMode, L"DWMWA_USE_IMMERSIVE_DARK_MODE"},
    {kCornerPreference, L"DWMWA_WINDOW_CORNER_PREFERENCE"},
    {kBorderColour, L"DWMWA_BORDER_COLOR"},
    {kCaptionColour, L"DWMWA_CAPTION_COLOR"},
    {kTextColour, L"DWMWA_TEXT_COLOR"},
    {kSystemBackdrop, L"DWMWA_SYSTEMBACKDROP_TYPE"},
};

// The attribute's name, or nothing for a number kestova never writes.
inline std::optional<std::wstring_view> DwmAttributeName(uint32_t attribute) {
    for (const DwmAttributeRow& row : kDwmAttributes) {
        if (row.attribute == attribute) {
            return row.name;
        }
    }
    return std::nullopt;
}

inline constexpr uint32_t kDefaultColour = 0xFFFFFFFF; // DWMWA_COLOR_DEFAULT

// DWM_SYSTEMBACKDROP_TYPE.
inline constexpr uint32_t kBackdropAuto = 0;   // DWMSBT_AUTO
inline constexpr uint32_t kBackdropNone = 1;   // DWMSBT_NONE
inline constexpr uint32_t kBackdropMica = 2;   // DWMSBT_MAINWINDOW
inline constexpr uint32_t kBackdropBlur = 3;   // DWMSBT_TRANSIENTWINDOW (acrylic)
inline constexpr uint32_t kBackdropTabbed = 4; // DWMSBT_TABBEDWINDOW (Mica Alt)

// DWM_WINDOW_CORNER_PREFERENCE.
inline constexpr uint32_t kCornersDefault = 0; // DWMWCP_DEFAULT
inline constexpr uint32_t kCornersSquare = 1;  // DWMWCP_DONOTROUND
inline constexpr uint32_t kCornersRound = 2;   // DWMWCP_ROUND
inline constexpr uint32_t kCornersSmall = 3;   // DWMWCP_ROUNDSMALL

// The words authors write for a backdrop or a corner kind, and the value each stands for.
struct DwmKind {
    const wchar_t* word;
    uint32_t value;
};

inline constexpr DwmKind kBackdropKinds[] = {
    {L"none", kBackdropNone},    {L"auto", kBackdropAuto},     {L"mica", kBackdropMica},
    {L"acrylic", kBackdropBlur}, {L"tabbed", kBackdropTabbed},
};

inline constexpr DwmKind kCornerKinds[] = {
    {L"default", kCornersDefault},
    {L"square", kCornersSquare},
    {L"round", kCornersRound},
    {L"small", kCornersSmall},
};

// The word of a value, or nothing for a value no word stands for.
inline std::optional<std::wstring_view> KindWord(std::span<const DwmKind> kinds, uint32_t value) {
    for (const DwmKind& kind : kinds) {
        if (kind.value == value) {
            return kind.word;
        }
    }
    return std::nullopt;
}

} // namespace kestova
