#include "fake_caption_environment.h"
#include "kestova/window_looks.h"

#include <gtest/gtest.h>

namespace kestova {
namespace {

class WindowLooksTest : public ::testing::Test {
protected:
    FakeCaptionEnvironment env;
};

TEST_F(WindowLooksTest, BackdropAndCornerWordsInAnyCaseWithBlankAround) {
    struct Case {
        int32_t (*set)(CaptionEnvironment&, frame::TextView, WindowId);
        const wchar_t* word;
        uint32_t attribute;
        uint32_t value;
        const wchar_t* status;
    };
    const Case cases[] = {
        {&SetBackdrop, L"none", kSystemBackdrop, 1, L"OK - Backdrop set to none"},
        {&SetBackdrop, L"auto", kSystemBackdrop, 0, L"OK - Backdrop set to auto"},
        {&SetBackdrop, L"Mica", kSystemBackdrop, 2, L"OK - Backdrop set to mica"},
        {&SetBackdrop, L" ACRYLIC ", kSystemBackdrop, 3, L"OK - Backdrop set to acrylic"},
        {&SetBackdrop, L"tabbed", kSystemBackdrop, 4, L"OK - Backdrop set to tabbed"},
        {&SetCorners, L"default", kCornerPreference, 0, L"OK - Corners set to default"},
        {&SetCorners, L"Square", kCornerPreference, 1, L"OK - Corners set to square"},
        {&SetCorners, L"round ", kCornerPreference, 2, L"OK - Corners set to round"},
        {&SetCorners, L"SMALL", kCornerPreference, 3, L"OK - Corners set to small"},
    };
    for (const Case& c : cases) {
        env.Forget();
        EXPECT_EQ(c.set(env, c.word, 0x44), 1) << c.word;
        EXPECT_EQ(env.calls, (std::vector<AttributeCall>{{0x44, c.attribute, c.value}})) << c.word;
        EXPECT_EQ(env.writes, (Writes{{L"status", c.status}})) << c.word;
    }
}

TEST_F(WindowLooksTest, AnUnknownWordFailsBeforeDwmIsAsked) {
    const wchar_t* const backdrop =
        L"Invalid backdrop kind: use none, auto, mica, acrylic or tabbed";
    const wchar_t* const corners = L"Invalid corner kind: use default, square, round or small";
    for (const wchar_t* word : {L"", L"blur", L"2", L"mica alt", L"\tmica", L"roundsmall"}) {
        env.Forget();
        EXPECT_EQ(SetBackdrop(env, word, 0), 0);
        EXPECT_EQ(SetCorners(env, word, 0), 0);
        EXPECT_EQ(env.writes, (Writes{{L"status", backdrop}, {L"status", corners}})) << word;
        EXPECT_TRUE(env.calls.empty());
    }
    EXPECT_EQ(env.loadAttempts, 0);
}

TEST_F(WindowLooksTest, ARefusedKindNamesTheWindowsItNeeds) {
    env.results[{0, kSystemBackdrop}] = kFailed;
    env.results[{0, kCornerPreference}] = static_cast<int32_t>(0x80070057);
    EXPECT_EQ(SetBackdrop(env, L"mica", 0), 0);
    EXPECT_EQ(env.Status(),
              L"DwmSetWindowAttribute failed: -2147467259 (Windows 11 22H2+ required)");
    EXPECT_EQ(SetCorners(env, L"round", 0), 0);
    EXPECT_EQ(env.Status(), L"DwmSetWindowAttribute failed: -2147024809 (Windows 11 required)");

    env.hostWindow = 0;
    EXPECT_EQ(SetCorners(env, L"round", 0), 0);
    EXPECT_EQ(env.Status(), L"No window handle available");
    env.dwmAvailable = false;
    EXPECT_EQ(SetBackdrop(env, L"none", 5), 0);
    EXPECT_EQ(env.Status(), L"DWM API not available");
}

TEST_F(WindowLooksTest, TheAccentColourIsTheColorizationColourWithoutItsAlpha) {
    env.colorization = 0xC40078D7;
    EXPECT_EQ(GetAccentColor(env), 1);
    EXPECT_EQ(env.writes, (Writes{{L"[SystemAccentColor]", L"0,120,215"}, {L"status", L"OK"}}));
    env.colorization = 0x00FF8001;
    EXPECT_EQ(GetAccentColor(env), 1);
    EXPECT_EQ(env.writes[2].second, L"255,128,1");
    EXPECT_TRUE(env.calls.empty());

    env.Forget();
    env.colorizationResult = static_cast<int32_t>(0x80263001); // composition is off
    EXPECT_EQ(GetAccentColor(env), 0);
    EXPECT_EQ(env.writes, (Writes{{L"status", L"DwmGetColorizationColor failed: -2144980991 "
                                              L"(Windows Vista+ with desktop composition "
                                              L"required)"}}));
    env.colorizationResult = std::nullopt;
    EXPECT_EQ(GetAccentColor(env), 0);
    EXPECT_EQ(env.Status(), L"DWM API not available");
}

} // namespace
} // namespace kestova
