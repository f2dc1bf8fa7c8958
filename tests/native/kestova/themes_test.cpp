#include "fake_caption_environment.h"
#include "kestova/themes.h"

#include <gtest/gtest.h>

#include <string>

namespace kestova {
namespace {

class ThemesTest : public ::testing::Test {
protected:
    FakeCaptionEnvironment env;
    ThemeTable themes;
    void SetUp() override { themes.Fill(); }
};

TEST_F(ThemesTest, TwentyThemesNumberedInAlphabeticalOrder) {
    std::wstring previous;
    for (int32_t number = 1; number <= 20; ++number) {
        const auto theme = themes.Find(number);
        ASSERT_TRUE(theme.has_value());
        EXPECT_GT(std::wstring(theme->name), previous) << number;
        previous = theme->name;
    }
    for (int32_t number : {0, 21, -1, INT32_MIN}) {
        EXPECT_FALSE(themes.Find(number).has_value());
    }
    struct Sample {
        int32_t number;
        const wchar_t* name;
        Rgb caption;
        Rgb text;
    };
    const Sample samples[] = {
        {1, L"Charcoal", {54, 69, 79}, {255, 255, 255}},
        {4, L"Cyber Purple", {75, 0, 130}, {186, 85, 211}},
        {8, L"Electric Blue", {0, 191, 255}, {0, 0, 0}},
        {12, L"Light Mode", {240, 240, 240}, {0, 0, 0}},
        {20, L"Warm Gray", {128, 128, 118}, {255, 255, 255}},
    };
    for (const Sample& sample : samples) {
        const ThemeEntry theme = *themes.Find(sample.number);
        EXPECT_STREQ(theme.name, sample.name);
        EXPECT_EQ(SplitColour(theme.captionColour), sample.caption) << sample.name;
        EXPECT_EQ(SplitColour(theme.textColour), sample.text) << sample.name;
    }
}

TEST_F(ThemesTest, BeforeTheFirstFillEveryThemeIsBlackAndNameless) {
    const ThemeTable empty;
    ASSERT_TRUE(empty.Find(8).has_value());
    EXPECT_STREQ(empty.Find(8)->name, L"");
    EXPECT_EQ(empty.Find(8)->captionColour, 0u);
    EXPECT_EQ(ApplyTheme(env, empty, 8, 0), 1);
    EXPECT_EQ(env.Status(), L"Theme '' applied successfully");
}

TEST_F(ThemesTest, ATheme8IsAppliedAsCaptionThenTextColour) {
    EXPECT_EQ(ApplyTheme(env, themes, 8, 0x42), 1);
    EXPECT_EQ(env.calls, (std::vector<AttributeCall>{{0x42, kCaptionColour, 0xFFBF00},
                                                     {0x42, kTextColour, 0}}));
    EXPECT_EQ(env.writes, (Writes{{L"[SelectedTitlebarColor]", L"0,191,255"},
                                  {L"status", L"OK"},
                                  {L"[SelectedTitlebarTextColor]", L"0,0,0"},
                                  {L"status", L"OK"},
                                  {L"[SelectedColorTheme]", L"Electric Blue"},
                                  {L"status", L"Theme 'Electric Blue' applied successfully"}}));
}

TEST_F(ThemesTest, NumbersOutsideTheTableChangeNothing) {
    for (int32_t number : {0, 21, -1}) {
        EXPECT_EQ(ApplyTheme(env, themes, number, 0), 0);
        EXPECT_EQ(env.writes.back(),
                  (std::pair<std::wstring, std::wstring>{L"status", L"Invalid theme index"}));
    }
    EXPECT_EQ(env.writes.size(), 3u);
    EXPECT_TRUE(env.calls.empty());
}

TEST_F(ThemesTest, AFailedCaptionColourStopsTheTheme) {
    env.results[{0, kCaptionColour}] = kFailed;
    EXPECT_EQ(ApplyTheme(env, themes, 12, 0), 0);
    EXPECT_EQ(env.calls.size(), 1u); // the text colour is not attempted
    EXPECT_EQ(env.writes, (Writes{{L"status", L"DwmSetWindowAttribute failed: -2147467259"},
                                  {L"status", L"Failed to apply theme"}}));
}

TEST_F(ThemesTest, AFailedTextColourKeepsTheCaptionColourVariable) {
    env.results[{0, kTextColour}] = kFailed;
    EXPECT_EQ(ApplyTheme(env, themes, 12, 0), 0);
    EXPECT_EQ(env.writes, (Writes{{L"[SelectedTitlebarColor]", L"240,240,240"},
                                  {L"status", L"OK"},
                                  {L"status", L"DwmSetWindowAttribute failed: -2147467259"},
                                  {L"status", L"Failed to apply theme"}}));
}

} // namespace
} // namespace kestova
