#include "fake_caption_environment.h"
#include "kestova/caption.h"
#include "kestova/colour.h"

#include <gtest/gtest.h>

#include <climits>

namespace kestova {
namespace {

TEST(Colour, ChannelsAreClampedWhenPackedAndWritten) {
    struct Case {
        Rgb channels;
        uint32_t packed;
        const wchar_t* text;
    };
    const Case cases[] = {
        {{54, 69, 79}, 0x4F4536, L"54,69,79"},         {{300, -5, 128}, 0x8000FF, L"255,0,128"},
        {{INT_MIN, INT_MAX, 0}, 0x00FF00, L"0,255,0"}, {{0, 0, 0}, 0, L"0,0,0"},
        {{256, 255, -1}, 0x00FFFF, L"255,255,0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackColour(c.channels), c.packed);
        EXPECT_EQ(ColourText(c.channels), c.text);
    }
    EXPECT_EQ(SplitColour(0xAB8000FF), (Rgb{255, 0, 128})); // the top byte is not a channel
}

TEST(Colour, FieldsAreReadLenientlyOnePerComma) {
    struct Case {
        const wchar_t* text;
        Rgb expected;
    };
    const Case cases[] = {
        {L"0,0,0", {0, 0, 0}},
        {L"255,0,0", {255, 0, 0}},
        {L"10,20", {10, 20, 0}},
        {L" 1, 2,  3", {1, 2, 3}},
        {L"1,2,3,4", {1, 2, 3}},
        {L"abc", {0, 0, 0}},
        {L",,7", {0, 0, 7}},
        {L"300,-5,$10", {300, -5, 16}}, // kept as read; clamped only when used
        {L"4294967297,0,0", {1, 0, 0}},
        {L"", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseColourFields(c.text), c.expected) << c.text;
    }
}

class CaptionTest : public ::testing::Test {
protected:
    FakeCaptionEnvironment env;
};

TEST_F(CaptionTest, ColourAndTextColourWriteTheClampedColourAndPublishIt) {
    EXPECT_EQ(SetCaptionColor(env, {300, -5, 128}, 0), 1);
    EXPECT_EQ(SetCaptionTextColor(env, {1, 2, 3}, 0x2222), 1);
    EXPECT_EQ(env.calls, (std::vector<AttributeCall>{{0x1000, kCaptionColour, 0x8000FF},
                                                     {0x2222, kTextColour, 0x030201}}));
    EXPECT_EQ(env.writes, (Writes{{L"[SelectedTitlebarColor]", L"255,0,128"},
                                  {L"status", L"OK"},
                                  {L"[SelectedTitlebarTextColor]", L"1,2,3"},
                                  {L"status", L"OK"}}));
}

TEST_F(CaptionTest, AFailedCallReportsItsResultAsASignedNumberAndPublishesNoColour) {
    env.results[{0, kCaptionColour}] = kFailed;
    env.results[{0, kTextColour}] = 1; // S_FALSE is not success either
    EXPECT_EQ(SetCaptionColor(env, {1, 2, 3}, 0), 0);
    EXPECT_EQ(env.Status(), L"DwmSetWindowAttribute failed: -2147467259");
    EXPECT_EQ(SetCaptionTextColor(env, {1, 2, 3}, 0), 0);
    EXPECT_EQ(env.Status(), L"DwmSetWindowAttribute failed: 1");
    env.results[{0, kSystemBackdrop}] = kFailed;
    EXPECT_EQ(SetCaptionBlur(env, true, 0), 0);
    EXPECT_EQ(env.Status(),
              L"DwmSetWindowAttribute failed: -2147467259 (Windows 11 22H2+ required)");
    EXPECT_EQ(env.writes.size(), 3u); // statuses only
}

TEST_F(CaptionTest, BlurSwitchesTheBackdrop) {
    EXPECT_EQ(SetCaptionBlur(env, true, 7), 1);
    EXPECT_EQ(env.Status(), L"OK - Blur effect enabled on titlebar");
    EXPECT_EQ(SetCaptionBlur(env, false, 7), 1);
    EXPECT_EQ(env.Status(), L"OK - Blur effect disabled");
    EXPECT_EQ(env.calls,
              (std::vector<AttributeCall>{{7, kSystemBackdrop, 3}, {7, kSystemBackdrop, 1}}));
    EXPECT_EQ(env.writes.size(), 2u);
}

TEST_F(CaptionTest, TheBorderColourIsClampedPublishedAndNamesWindows11WhenRefused) {
    EXPECT_EQ(SetBorderColor(env, {300, -5, 128}, 0), 1);
    EXPECT_EQ(env.calls, (std::vector<AttributeCall>{{0x1000, kBorderColour, 0x8000FF}}));
    EXPECT_EQ(env.writes,
              (Writes{{L"[SelectedTitlebarBorderColor]", L"255,0,128"}, {L"status", L"OK"}}));
    env.Forget();
    env.results[{0, kBorderColour}] = kFailed;
    EXPECT_EQ(SetBorderColor(env, {1, 2, 3}, 0), 0);
    EXPECT_EQ(env.writes, (Writes{{L"status", L"DwmSetWindowAttribute failed: -2147467259 "
                                              L"(Windows 11 required)"}}));
}

TEST_F(CaptionTest, DarkModeFallsBackToTheEarlierNumberOfWindows10) {
    EXPECT_EQ(SetDarkMode(env, true, 7), 1);
    EXPECT_EQ(env.Status(), L"OK - Dark mode enabled");
    EXPECT_EQ(SetDarkMode(env, false, 7), 1);
    EXPECT_EQ(env.Status(), L"OK - Dark mode disabled");
    EXPECT_EQ(env.calls, (std::vector<AttributeCall>{{7, kDarkMode, 1}, {7, kDarkMode, 0}}));

    env.Forget();
    const int32_t invalidArgument = static_cast<int32_t>(0x80070057);
    env.results[{0, kDarkMode}] = invalidArgument; // Windows 10 1809 to 1909
    EXPECT_EQ(SetDarkMode(env, true, 7), 1);
    EXPECT_EQ(env.calls,
              (std::vector<AttributeCall>{{7, kDarkMode, 1}, {7, kDarkModeBefore20H1, 1}}));
    EXPECT_EQ(env.Status(), L"OK - Dark mode enabled");

    env.results[{0, kDarkModeBefore20H1}] = kFailed; // older still: the first refusal counts
    EXPECT_EQ(SetDarkMode(env, true, 7), 0);
    EXPECT_EQ(env.Status(),
              L"DwmSetWindowAttribute failed: -2147024809 (Windows 10 1809+ required)");
    EXPECT_EQ(env.writes.size(), 2u); // statuses only
}

TEST_F(CaptionTest, ResetWritesEveryAttributeWhateverFails) {
    const std::vector<AttributeCall> resetCalls{{0x1000, kCaptionColour, kDefaultColour},
                                                {0x1000, kTextColour, kDefaultColour},
                                                {0x1000, kSystemBackdrop, kBackdropNone},
                                                {0x1000, kBorderColour, kDefaultColour},
                                                {0x1000, kDarkMode, 0},
                                                {0x1000, kCornerPreference, kCornersDefault}};

    // A system without the backdrop and the Windows 11 attributes still resets.
    for (uint32_t attribute : {kSystemBackdrop, kBorderColour, kCornerPreference}) {
        env.results[{0, attribute}] = kFailed;
    }
    EXPECT_EQ(ResetCaption(env, 0), 1);
    EXPECT_EQ(env.calls, resetCalls);
    EXPECT_EQ(env.writes, (Writes{{L"[SelectedTitlebarColor]", L""},
                                  {L"[SelectedTitlebarTextColor]", L""},
                                  {L"[SelectedTitlebarBorderColor]", L""},
                                  {L"status", L"OK - Title bar reset to system defaults"}}));

    env.Forget();
    env.results[{0, kCaptionColour}] = kFailed;
    env.results[{0, kDarkMode}] = kFailed; // and Windows 10's earlier dark-mode number
    EXPECT_EQ(ResetCaption(env, 0), 0);
    std::vector<AttributeCall> withFallback = resetCalls;
    withFallback.insert(withFallback.begin() + 5, {0x1000, kDarkModeBefore20H1, 0});
    EXPECT_EQ(env.calls, withFallback);
    EXPECT_EQ(env.writes, (Writes{{L"status", L"Failed to reset title bar: -2147467259, 0"}}));
}

TEST_F(CaptionTest, EveryOperationNeedsDwmAndAWindow) {
    const auto runAll = [&] {
        return SetCaptionColor(env, {}, 0) + SetCaptionTextColor(env, {}, 0) +
               SetCaptionBlur(env, true, 0) + ResetCaption(env, 0) + SetBorderColor(env, {}, 0) +
               SetDarkMode(env, true, 0);
    };
    env.dwmAvailable = false;
    EXPECT_EQ(runAll(), 0);
    EXPECT_EQ(env.loadAttempts, 6); // asked again each time
    EXPECT_EQ(env.writes, Writes(6, {L"status", L"DWM API not available"}));

    env.Forget();
    env.dwmAvailable = true;
    env.hostWindow = 0;
    EXPECT_EQ(runAll(), 0);
    EXPECT_EQ(env.writes, Writes(6, {L"status", L"No window handle available"}));
    EXPECT_TRUE(env.calls.empty());

    EXPECT_EQ(SetCaptionColor(env, {}, 0x99), 1); // an explicit window needs no host window
    EXPECT_EQ(ResolveTargetWindow(0, 5), 5u);
    EXPECT_EQ(ResolveTargetWindow(0xFFFFFFFF, 5), 0xFFFFFFFFu);
}

} // namespace
} // namespace kestova
