#include "fake_caption_environment.h"
#include "frame/numbers.h"
#include "kestova/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kestova {
namespace {

frame::Text AsciiLower(frame::TextView text) {
    frame::Text out(text);
    for (wchar_t& c : out) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return out;
}

std::vector<uint32_t> CaptionValues(const std::vector<AttributeCall>& calls) {
    std::vector<uint32_t> values;
    for (const auto& call : calls) {
        values.push_back(call.value);
    }
    return values;
}

TEST(Speed, KeywordsNumbersAndFallbacks) {
    struct Case {
        const wchar_t* text;
        double speed;
    };
    const Case cases[] = {
        {L"slow", 0.03},    {L"medium", 0.06},    {L"fast", 0.12},     {L"pulse", 0.2},
        {L"  PuLsE ", 0.2}, {L"FAST", 0.12},      {L"0.5", 0.5},       {L" 0.25", 0.25},
        {L"-1", 0.08},      {L"0", 0.08},         {L"abc", 0.08},      {L"", 0.08},
        {L"NaN", 0.08},     {L"-Infinity", 0.08}, {L"\tfast", 0.08}, // only blanks are trimmed
        {L"1e-3x", 0.001},  {L"+Infinity", 0.08}, {L"Infinity", 0.08}, {L"1e999", 0.08},
        {L"1e308", 1e308},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SpeedFromText(c.text, &AsciiLower), c.speed) << c.text;
    }
}

TEST(ColourAtPhase, TruncatesTowardTheStart) {
    EXPECT_EQ(ColourAtPhase({255, 255, 255}, {0, 0, 0}, 0.0), (Rgb{128, 128, 128}));
    EXPECT_EQ(ColourAtPhase({0, 0, 0}, {255, 255, 255}, 0.0), (Rgb{127, 127, 127}));
    EXPECT_EQ(ColourAtPhase({10, 20, 30}, {200, 100, 0}, std::numbers::pi / 2), (Rgb{200, 100, 0}));
    EXPECT_EQ(ColourAtPhase({10, 20, 30}, {200, 100, 0}, 3 * std::numbers::pi / 2),
              (Rgb{10, 20, 30}));
    // Channels far outside 0..255 neither overflow nor leave the range between the two ends.
    EXPECT_EQ(
        ColourAtPhase({INT32_MAX, INT32_MIN, 0}, {INT32_MIN, INT32_MAX, 0}, std::numbers::pi / 2),
        (Rgb{INT32_MIN, INT32_MAX, 0}));
    EXPECT_EQ(ColourAtPhase({INT32_MAX, 0, 0}, {INT32_MIN, 0, 0}, 0.0), (Rgb{0, 0, 0}));
    // A phase that is no longer a number keeps the start colour.
    EXPECT_EQ(ColourAtPhase({1, 2, 3}, {9, 9, 9}, std::numeric_limits<double>::infinity()),
              (Rgb{1, 2, 3}));
}

class AnimationTest : public ::testing::Test {
protected:
    FakeCaptionEnvironment env;
    Animation animation;

    void Configure(const wchar_t* start, const wchar_t* end, const wchar_t* speed,
                   const wchar_t* window = L"") {
        animation.Configure(env, start, end, speed, window, &AsciiLower);
    }
};

TEST_F(AnimationTest, TheFirstFastTicksFromBlackToRed) {
    Configure(L"0,0,0", L"255,0,0", L"fast");
    EXPECT_EQ(env.Status(), L"OK - AnimConfig set");
    EXPECT_TRUE(env.calls.empty()); // configuring touches no window
    for (int i = 0; i < 4; ++i) {
        animation.Tick(env);
    }
    EXPECT_EQ(CaptionValues(env.calls), (std::vector<uint32_t>{127, 142, 157, 172}));
    EXPECT_EQ(env.calls[0].window, 0x1000u); // the host main window
    EXPECT_EQ(env.calls[0].attribute, kCaptionColour);
    EXPECT_EQ(env.writes.back(), (std::pair<std::wstring, std::wstring>{L"status", L"OK"}));
    EXPECT_EQ(env.writes[env.writes.size() - 2].second, L"172,0,0");
    EXPECT_NEAR(animation.State().phase, 4 * 0.12, 1e-12);
}

TEST_F(AnimationTest, ConfigurationDefaultsAndPartialColours) {
    Configure(L"", L"", L"", L"");
    EXPECT_EQ(animation.State().start, (Rgb{0, 0, 0}));
    EXPECT_EQ(animation.State().end, (Rgb{255, 255, 255}));
    EXPECT_DOUBLE_EQ(animation.State().speed, 0.08);
    EXPECT_EQ(animation.State().target, 0u);
    EXPECT_TRUE(animation.State().running);

    Configure(L"10,20", L"abc", L"slow", L"-2");
    EXPECT_EQ(animation.State().start, (Rgb{10, 20, 0}));
    EXPECT_EQ(animation.State().end, (Rgb{0, 0, 0}));
    EXPECT_EQ(animation.State().target, 0xFFFFFFFEu);
    animation.Tick(env);
    EXPECT_EQ(env.calls,
              (std::vector<AttributeCall>{{0xFFFFFFFE, kCaptionColour, PackColour({5, 10, 0})}}));
}

TEST_F(AnimationTest, TicksDoNothingUntilConfiguredAndAfterStop) {
    animation.Tick(env);
    EXPECT_TRUE(env.writes.empty());
    Configure(L"255,255,255", L"0,0,0", L"medium");
    animation.Tick(env);
    animation.Stop(env);
    EXPECT_EQ(env.Status(), L"OK - Animation disabled");
    env.Forget();
    animation.Tick(env);
    EXPECT_TRUE(env.writes.empty());
    EXPECT_TRUE(env.calls.empty());
    EXPECT_NEAR(animation.State().phase, 0.06, 1e-12); // kept until the next configuration

    Configure(L"255,255,255", L"0,0,0", L"medium");
    animation.Tick(env);
    EXPECT_EQ(CaptionValues(env.calls), (std::vector<uint32_t>{PackColour({128, 128, 128})}));
}

TEST_F(AnimationTest, MirroredWindowsFollowEveryStepInListOrder) {
    animation.Mirror(env, L"200");
    EXPECT_EQ(env.Status(), L"OK - Anim style mirrored to handle 200");
    animation.Mirror(env, L"300");
    animation.Mirror(env, L"200");
    EXPECT_EQ(env.Status(), L"OK - Anim style mirrored to handle 200");
    animation.Mirror(env, L"-7");
    EXPECT_EQ(env.Status(), L"OK - Anim style mirrored to handle -7");
    for (const wchar_t* invalid : {L"0", L"", L"abc", L"4294967296"}) {
        animation.Mirror(env, invalid);
        EXPECT_EQ(env.Status(), L"No valid window handle for AnimApplyStyle") << invalid;
    }
    EXPECT_EQ(animation.MirrorList(), (std::vector<WindowId>{200, 300, 0xFFFFFFF9}));
    EXPECT_TRUE(env.calls.empty()); // mirroring colours nothing at once

    Configure(L"0,0,0", L"0,0,200", L"", L"100");
    env.results[{300, kCaptionColour}] = kFailed;
    env.Forget();
    animation.Tick(env);
    const uint32_t colour = PackColour({0, 0, 100});
    EXPECT_EQ(env.calls, (std::vector<AttributeCall>{{100, kCaptionColour, colour},
                                                     {200, kCaptionColour, colour},
                                                     {300, kCaptionColour, colour},
                                                     {0xFFFFFFF9, kCaptionColour, colour}}));
    EXPECT_EQ(env.Status(), L"OK"); // the last window's outcome

    env.results[{0xFFFFFFF9, kCaptionColour}] = kFailed;
    animation.Tick(env);
    EXPECT_EQ(env.Status(), L"DwmSetWindowAttribute failed: -2147467259");
}

TEST_F(AnimationTest, WindowsThatAreGoneAreNeitherMirroredNorKept) {
    env.closed = {400};
    animation.Mirror(env, L"400");
    EXPECT_EQ(env.Status(), L"No valid window handle for AnimApplyStyle");
    animation.Mirror(env, L"200");
    animation.Mirror(env, L"300");
    animation.Mirror(env, L"500");
    Configure(L"0,0,0", L"0,0,200", L"", L"100");
    env.closed = {200, 500};
    env.Forget();
    animation.Tick(env);
    const uint32_t colour = PackColour({0, 0, 100});
    EXPECT_EQ(env.calls, (std::vector<AttributeCall>{{100, kCaptionColour, colour},
                                                     {300, kCaptionColour, colour}}));
    EXPECT_EQ(animation.MirrorList(), (std::vector<WindowId>{300}));
    env.closed.clear(); // a handle that names a window again is not listed again by itself
    animation.Tick(env);
    EXPECT_EQ(animation.MirrorList(), (std::vector<WindowId>{300}));
}

TEST_F(AnimationTest, CallbacksMayReenterDuringAStep) {
    Configure(L"0,0,0", L"255,0,0", L"fast");
    animation.Mirror(env, L"50");
    int nested = 0;
    env.duringWrite = [&](const std::wstring&) {
        if (nested++ == 0) {
            for (int i = 0; i < 64; ++i) { // enough to move the list's storage
                animation.Mirror(env, frame::FormatInt(1000 + i));
            }
            animation.Tick(env);
        }
    };
    env.Forget();
    animation.Tick(env);
    // The outer step coloured the host window and window 50 once each; the nested step came
    // after this step's advance and coloured the windows listed by then.
    size_t outer = 0;
    for (const auto& call : env.calls) {
        if (call.window == 50 && call.value == 127) {
            ++outer;
        }
    }
    EXPECT_EQ(outer, 1u);
    EXPECT_EQ(env.calls.front(), (AttributeCall{0x1000, kCaptionColour, 127}));
    EXPECT_EQ(env.calls[1], (AttributeCall{0x1000, kCaptionColour, 142}));
    EXPECT_EQ(env.calls.size(), 2u + 2u + 64u);
    EXPECT_NEAR(animation.State().phase, 2 * 0.12, 1e-12);
}

TEST_F(AnimationTest, AnInfiniteSpeedIsTheDefaultAndAnOverflowingPhaseKeepsTheStart) {
    Configure(L"10,20,30", L"255,255,255", L"+Infinity");
    EXPECT_DOUBLE_EQ(animation.State().speed, 0.08);
    for (int i = 0; i < 2; ++i) {
        animation.Tick(env);
    }
    EXPECT_EQ(CaptionValues(env.calls),
              (std::vector<uint32_t>{PackColour({132, 137, 142}), PackColour({142, 146, 151})}));

    // A finite speed whose phase leaves the finite numbers after two steps.
    env.Forget();
    Configure(L"10,20,30", L"255,255,255", L"1e308");
    for (int i = 0; i < 4; ++i) {
        animation.Tick(env);
    }
    const std::vector<uint32_t> values = CaptionValues(env.calls);
    const uint32_t start = PackColour({10, 20, 30});
    EXPECT_EQ(values[0], PackColour({132, 137, 142}));
    EXPECT_EQ(values[2], start);
    EXPECT_EQ(values[3], start);
}

} // namespace
} // namespace kestova
