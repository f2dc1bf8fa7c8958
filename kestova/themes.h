#pragma once
// The twenty predefined title-bar themes and their application through the caption
// operations. Pure logic.
#include "kestova/caption.h"

#include <array>
#include <optional>

namespace kestova {

struct ThemeEntry {
    const wchar_t* name = L"";
    uint32_t captionColour = 0; // COLORREF
    uint32_t textColour = 0;    // COLORREF
};

inline constexpr int32_t kThemeCount = 20;

// Themes by number 1..20 (slot 0 unused). Empty until the first Fill: the host fills it at
// every start-up, and a theme applied before that is black on black without a name.
class ThemeTable {
public:
    void Fill();
    // The theme with this number, or nothing outside 1..20.
    std::optional<ThemeEntry> Find(int32_t number) const;

private:
    std::array<ThemeEntry, kThemeCount + 1> entries_{};
};

inline constexpr const wchar_t* kThemeVariable = L"[SelectedColorTheme]";

int32_t ApplyTheme(CaptionEnvironment& env, const ThemeTable& themes, int32_t number,
                   WindowId window);

} // namespace kestova
