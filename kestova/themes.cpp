#include "kestova/themes.h"

namespace kestova {
namespace {

struct ThemeRow {
    const wchar_t* name;
    Rgb caption;
    Rgb text;
};

// Alphabetical by name; the row's position is the theme number authors pass.
constexpr std::array<ThemeRow, kThemeCount> kThemes{{
    {L"Charcoal", {54, 69, 79}, {255, 255, 255}},
    {L"Clean White", {255, 255, 255}, {32, 32, 32}},
    {L"Crimson Red", {220, 20, 60}, {255, 255, 255}},
    {L"Cyber Purple", {75, 0, 130}, {186, 85, 211}},
    {L"Dark Gray", {64, 64, 64}, {240, 240, 240}},
    {L"Dark Mode", {32, 32, 32}, {255, 255, 255}},
    {L"Deep Teal", {0, 128, 128}, {255, 255, 255}},
    {L"Electric Blue", {0, 191, 255}, {0, 0, 0}},
    {L"Forest Green", {34, 139, 34}, {255, 255, 255}},
    {L"Gold", {255, 215, 0}, {0, 0, 0}},
    {L"Hot Pink", {255, 20, 147}, {255, 255, 255}},
    {L"Light Mode", {240, 240, 240}, {0, 0, 0}},
    {L"Lime Green", {50, 205, 50}, {0, 0, 0}},
    {L"Matrix Green", {0, 100, 0}, {0, 255, 0}},
    {L"Midnight Blue", {25, 25, 112}, {255, 255, 255}},
    {L"Office Blue", {0, 120, 215}, {255, 255, 255}},
    {L"Royal Purple", {102, 51, 153}, {255, 255, 255}},
    {L"Steel Blue", {70, 130, 180}, {255, 255, 255}},
    {L"Sunset Orange", {255, 140, 0}, {255, 255, 255}},
    {L"Warm Gray", {128, 128, 118}, {255, 255, 255}},
}};

} // namespace

void ThemeTable::Fill() {
    for (size_t i = 0; i < kThemes.size(); ++i) {
        entries_[i + 1] = {kThemes[i].name, PackColour(kThemes[i].caption),
                           PackColour(kThemes[i].text)};
    }
}

std::optional<ThemeEntry> ThemeTable::Find(int32_t number) const {
    if (number < 1 || number > kThemeCount) {
        return std::nullopt;
    }
    return entries_[static_cast<size_t>(number)];
}

int32_t ApplyTheme(CaptionEnvironment& env, const ThemeTable& themes, int32_t number,
                   WindowId window) {
    // A copy: the host may start the plug-in again from inside a callback.
    const std::optional<ThemeEntry> theme = themes.Find(number);
    if (!theme) {
        env.ReportStatus(L"Invalid theme index");
        return 0;
    }
    const bool applied = SetCaptionColor(env, SplitColour(theme->captionColour), window) == 1 &&
                         SetCaptionTextColor(env, SplitColour(theme->textColour), window) == 1;
    if (!applied) {
        env.ReportStatus(L"Failed to apply theme");
        return 0;
    }
    const frame::Text name = theme->name;
    env.SetHostVariable(kThemeVariable, name);
    env.ReportStatus(L"Theme '" + name + L"' applied successfully");
    return 1;
}

} // namespace kestova
