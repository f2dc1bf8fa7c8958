#include "fake_canvas.h"
#include "rivelle/layout/layout.h"
#include "rivelle/markup/markup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace rivelle::layout {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Size 16 (the default): cell 18, ascent 12, 8 pixels a character (9 bold). A wrap advances
// Int((18 + 2) x 1.2) = 24, a "<br>" Int((16 + 8) x 1.2) = 28.
constexpr DrawOptions kPlain{false, false, 1.2f};
constexpr DrawOptions kWrap{true, false, 1.2f};
constexpr DrawOptions kCentred{true, true, 1.2f};

struct Placed {
    std::wstring text;
    int32_t x;
    int32_t y;
    bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placed& placed) {
    return out << "'" << std::string(placed.text.begin(), placed.text.end()) << "' at (" << placed.x
               << ", " << placed.y << ")";
}

FakeCanvas Draw(std::wstring_view text, Rect rect, DrawOptions options,
                std::map<std::wstring, FoundImage> images = {}) {
    FakeCanvas canvas;
    canvas.images = std::move(images);
    LayOut(markup::ParseMarkup(text), rect, options, canvas);
    EXPECT_FALSE(canvas.InRun()) << "a run's font was left selected";
    return canvas;
}

std::vector<Placed> Placements(const FakeCanvas& canvas) {
    std::vector<Placed> placed;
    for (const DrawnText& text : canvas.texts) {
        placed.push_back({text.text, text.x, text.y});
    }
    return placed;
}

// Natural 200 x 50, the tall one 20 x 300.
std::map<std::wstring, FoundImage> Pictures() {
    return {{L"p.bmp", {1, 200, 50}}, {L"tall.bmp", {2, 20, 300}}, {L"q.bmp", {3, 60, 20}}};
}

TEST(LayoutRuns, FollowEachOtherFromTheMarginsInTheirOwnStyle) {
    const FakeCanvas canvas =
        Draw(L"Hello <b>World</b>!<color=red>r</color>k", {0, 0, 400, 60}, kPlain);
    EXPECT_EQ(Placements(canvas), (std::vector<Placed>{{L"Hello ", 4, 4},
                                                       {L"World", 4 + 48, 4},
                                                       {L"!", 52 + 45, 4},
                                                       {L"r", 97 + 8, 4},
                                                       {L"k", 105 + 8, 4}}));
    ASSERT_EQ(canvas.texts.size(), 5u);
    EXPECT_FALSE(canvas.texts[0].style.bold);
    EXPECT_TRUE(canvas.texts[1].style.bold);
    EXPECT_EQ(canvas.texts[1].style.font, L"Arial");
    EXPECT_FALSE(canvas.texts[2].style.bold);
    // Set for every run, never put back afterwards.
    EXPECT_EQ(canvas.colors, (std::vector<ColorRef>{0, 0, 0, 0x0000FF, 0}));
    EXPECT_EQ(canvas.referenceRequests, std::vector<int32_t>{16});
}

TEST(LayoutRuns, ShareTheBaselineOfTheReferenceFont) {
    struct Case {
        const wchar_t* text;
        int32_t referenceSize;
    };
    for (const Case& c : {Case{L"<size=10>small<size=30>BIG", 30},
                          Case{L"<size=30>BIG<size=10>small<size=20>mid", 30},
                          // Runs are drawn at 72, the line metrics are those of Arial 100.
                          Case{L"<size=100>huge</size>plain", 100}}) {
        const FakeCanvas canvas = Draw(c.text, {0, 0, 1000, 100}, kPlain);
        EXPECT_EQ(canvas.referenceRequests, std::vector<int32_t>{c.referenceSize}) << c.text;
        const int32_t baseline = 4 + FakeMetrics(c.referenceSize).ascent;
        for (const DrawnText& run : canvas.texts) {
            EXPECT_LE(run.style.size, 72);
            EXPECT_EQ(run.y + FakeMetrics(run.style.size).ascent, baseline) << c.text;
        }
    }
}

TEST(LayoutLines, BreaksAdvanceBySizeAtTheBreakAndWrapsByTheReferenceCell) {
    struct Case {
        const wchar_t* text;
        float lineHeight;
        int32_t secondLineTop; // of the run "b", whose baseline shift is 0 in every case
    };
    const Case cases[] = {
        {L"a<br>b", 1.2f, 4 + 28},
        {L"a<br>b", 1.5f, 4 + 36},
        {L"<size=40>a<br>b", 1.2f, 4 + 57}, // Int(48 x 1.2)
        {L"<size=40>a</size><br><size=40>b", 1.2f, 4 + 28},
        // The factor's single-precision value in double: 20 x 0.699999988 = 13.99999976.
        {L"<size=12>a<br></size>b", 0.7f, 4 + 13},
        {L"a<br><br>b", 1.0f, 4 + 48},
        // Line height that is not finite counts as 1.2.
        {L"a<br>b", std::numeric_limits<float>::infinity(), 4 + 28},
        {L"a<br>b", -std::numeric_limits<float>::infinity(), 4 + 28},
        {L"a<br>b", std::numeric_limits<float>::quiet_NaN(), 4 + 28},
        // Finite but huge: the advance saturates instead of wrapping around.
        {L"a<br>b", 1e30f, kMax},
        {L"a<br>b", -1e30f, kMin + 4},
    };
    for (const Case& c : cases) {
        FakeCanvas lined;
        LayOut(markup::ParseMarkup(c.text), {0, 0, 400, 60}, {false, false, c.lineHeight}, lined);
        ASSERT_EQ(lined.texts.size(), 2u) << c.lineHeight;
        EXPECT_EQ((Placed{lined.texts[1].text, lined.texts[1].x, lined.texts[1].y}),
                  (Placed{L"b", 4, c.secondLineTop}))
            << c.lineHeight;
    }

    // A wrap advances by the reference cell, (18 + 2) x 1.2 = 24, not by the break's 28.
    EXPECT_EQ(Placements(Draw(L"aaaa bbbb", {0, 0, 60, 60}, kWrap)),
              (std::vector<Placed>{{L"aaaa ", 4, 4}, {L"bbbb", 4, 28}}));
    // With '<size=100>' the reference cell is 102: Int(104 x 1.2) = 124, and the 72-pixel
    // run sits 75 - 54 = 21 below the line top.
    EXPECT_EQ(Placements(Draw(L"<size=100>aaa bbb", {0, 0, 204, 60}, kWrap)),
              (std::vector<Placed>{{L"aaa ", 4, 4 + 21}, {L"bbb", 4, 128 + 21}}));
}

TEST(LayoutWrap, CutsRunsAfterEachSpaceAndNeverSplitsAPiece) {
    struct Case {
        const wchar_t* text;
        int32_t right; // of the rectangle: the wrap limit is right - 4
        std::vector<Placed> expected;
    };
    const Case cases[] = {
        // "bbbb" alone would end at 76, its trailing space takes it to 84 > 80.
        {L"aaaa bbbb cc", 84, {{L"aaaa ", 4, 4}, {L"bbbb ", 4, 28}, {L"cc", 44, 28}}},
        // Ending exactly at the limit still fits.
        {L"aaaa bbbb", 80, {{L"aaaa ", 4, 4}, {L"bbbb", 44, 4}}},
        // A piece wider than the line gets a line of its own and runs past the limit.
        {L"a wwwwwwwwwwww b", 44, {{L"a ", 4, 4}, {L"wwwwwwwwwwww ", 4, 28}, {L"b", 4, 52}}},
        {L"wwwwwwwwww", 44, {{L"wwwwwwwwww", 4, 4}}},
        // A space after a space is a piece of its own; a leading space too.
        {L"a  b", 400, {{L"a ", 4, 4}, {L" ", 20, 4}, {L"b", 28, 4}}},
        {L" x", 400, {{L" ", 4, 4}, {L"x", 12, 4}}},
        {L"aaaa  ", 44, {{L"aaaa ", 4, 4}, {L" ", 4, 28}}},
        // Wrapping carries on across runs, each measured in its own font.
        {L"aaaa <b>bbb</b> cc",
         76,
         {{L"aaaa ", 4, 4}, {L"bbb", 44, 4}, {L" ", 4, 28}, {L"cc", 12, 28}}},
        // A wrap limit of 0 or less turns wrapping off: the run is drawn in one piece.
        {L"aa bb", 4, {{L"aa bb", 4, 4}}},
        {L"aa bb", -10, {{L"aa bb", 4, 4}}},
        // Line feeds and tabs are ordinary characters.
        {L"aa\r\nbb cc", 60, {{L"aa\r\nbb ", 4, 4}, {L"cc", 4, 28}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Placements(Draw(c.text, {0, 0, c.right, 60}, kWrap)), c.expected) << c.right;
    }
    // Without word wrap nothing is cut.
    EXPECT_EQ(Placements(Draw(L"aaaa bbbb cc", {0, 0, 44, 60}, kPlain)),
              (std::vector<Placed>{{L"aaaa bbbb cc", 4, 4}}));
}

TEST(LayoutCentre, CentresEveryRunOnTheCentreLineByItselfAndNeverWraps) {
    // Centre 200: 'Hello ' is 48 wide, the bold 'World' 45 (half 22, truncated).
    EXPECT_EQ(Placements(Draw(L"Hello <b>World</b>", {0, 0, 400, 60}, kCentred)),
              (std::vector<Placed>{{L"Hello ", 176, 4}, {L"World", 178, 4}}));
    // Wider than the rectangle: still one piece, centred; a break starts at the centre too.
    EXPECT_EQ(Placements(Draw(L"aaaaaaaaaa bbbbbbbbbb<br>c", {0, 0, 100, 60}, kCentred)),
              (std::vector<Placed>{{L"aaaaaaaaaa bbbbbbbbbb", 50 - 84, 4}, {L"c", 46, 32}}));
    // The centre line truncates toward zero: (-9 + 0) / 2 = -4.
    EXPECT_EQ(Placements(Draw(L"ab", {-9, 0, 0, 60}, {false, true, 1.2f})),
              (std::vector<Placed>{{L"ab", -12, 4}}));
}

TEST(LayoutImages, OneGivenDimensionScalesTheOther) {
    struct Case {
        const wchar_t* element;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {L"{img}p.bmp{/img}", 200, 50},
        {L"{img width=100}p.bmp{/img}", 100, 25},
        {L"{img height=25}p.bmp{/img}", 100, 25},
        {L"{img width=30 height=40}p.bmp{/img}", 30, 40},
        {L"{img width=3}p.bmp{/img}", 3, 0}, // 50 x 3 / 200 truncates to 0
        {L"{img width=-20}p.bmp{/img}", -20, 50},
        // Products that leave 32 bits: 50 x (2^31 - 1) / 200 fits again, 200 x (2^31 - 1) / 50
        // does not and saturates.
        {L"{img width=2147483647}p.bmp{/img}", kMax, 536870911},
        {L"{img height=2147483647}p.bmp{/img}", kMax, kMax},
    };
    for (const Case& c : cases) {
        const FakeCanvas canvas = Draw(c.element, {0, 0, 400, 60}, kPlain, Pictures());
        ASSERT_EQ(canvas.drawnImages.size(), 1u) << c.element;
        EXPECT_EQ(canvas.drawnImages[0], (DrawnImage{L"p.bmp", 4, 4, c.width, c.height}))
            << c.element;
    }
}

TEST(LayoutImages, AlignmentPlacesTheImageAndMovesThePen) {
    struct Case {
        const wchar_t* text;
        DrawOptions options;
        DrawnImage image;
        Placed after;
    };
    const Case cases[] = {
        // Inline: the text goes on after it on the same line; a tall one does not make the
        // line taller.
        {L"ab{img}p.bmp{/img}cd", kPlain, {L"p.bmp", 20, 4, 200, 50}, {L"cd", 220, 4}},
        {L"a{img}tall.bmp{/img}<br>b", kPlain, {L"tall.bmp", 12, 4, 20, 300}, {L"b", 4, 32}},
        {L"ab{img align=LEFT}p.bmp{/img}cd", kPlain, {L"p.bmp", 20, 4, 200, 50}, {L"cd", 220, 4}},
        // Right: flush with the right margin, and the pen does not move at all.
        {L"ab{img align=right}p.bmp{/img}cd", kPlain, {L"p.bmp", 196, 4, 200, 50}, {L"cd", 20, 4}},
        // Centre (any case) and every other word: between the margins, then a new line 5
        // pixels below the image.
        {L"ab{img align=Center}p.bmp{/img}cd", kPlain, {L"p.bmp", 100, 4, 200, 50}, {L"cd", 4, 59}},
        {L"ab{img align=middle}p.bmp{/img}cd", kPlain, {L"p.bmp", 20, 4, 200, 50}, {L"cd", 4, 59}},
        // Centred text leaves the pen on the centre line, where an inline image starts.
        {L"ab{img}q.bmp{/img}", kCentred, {L"q.bmp", 200, 4, 60, 20}, {L"", 0, 0}},
    };
    for (const Case& c : cases) {
        const FakeCanvas canvas = Draw(c.text, {0, 0, 400, 60}, c.options, Pictures());
        ASSERT_EQ(canvas.drawnImages.size(), 1u) << c.text;
        EXPECT_EQ(canvas.drawnImages[0], c.image) << c.text;
        if (!c.after.text.empty()) {
            EXPECT_EQ(Placements(canvas).back(), c.after) << c.text;
        }
    }
}

TEST(LayoutImages, OnlyImagesWithoutAlignTextWrapByTheReferenceSize) {
    struct Case {
        const wchar_t* text;
        DrawOptions options;
        int32_t right;
        std::vector<DrawnImage> images;
    };
    const Case cases[] = {
        // 36 + 200 > 100: a new line ReferenceSize (16, no line-height factor) further down.
        {L"aaaa{img}p.bmp{/img}", kWrap, 104, {{L"p.bmp", 4, 20, 200, 50}}},
        {L"<size=40>aa</size>{img}p.bmp{/img}", kWrap, 104, {{L"p.bmp", 4, 44, 200, 50}}},
        // Not at the start of a line, not without word wrap, not with any align text.
        {L"{img}p.bmp{/img}", kWrap, 104, {{L"p.bmp", 4, 4, 200, 50}}},
        {L"aaaa{img}p.bmp{/img}", kPlain, 104, {{L"p.bmp", 36, 4, 200, 50}}},
        {L"aaaa{img align=left}p.bmp{/img}", kWrap, 104, {{L"p.bmp", 36, 4, 200, 50}}},
        // Centring takes no part: the second image passes the limit of 196 and wraps from
        // the centre line.
        {L"{img}q.bmp{/img}{img}q.bmp{/img}",
         kCentred,
         200,
         {{L"q.bmp", 100, 4, 60, 20}, {L"q.bmp", 100, 20, 60, 20}}},
        // A centred run puts the pen back on the centre line.
        {L"{img}q.bmp{/img}ab{img}q.bmp{/img}",
         kCentred,
         400,
         {{L"q.bmp", 200, 4, 60, 20}, {L"q.bmp", 200, 4, 60, 20}}},
    };
    for (const Case& c : cases) {
        const FakeCanvas canvas = Draw(c.text, {0, 0, c.right, 60}, c.options, Pictures());
        EXPECT_EQ(canvas.drawnImages, c.images) << c.text;
    }
}

TEST(LayoutImages, AnImageThatCannotBeLoadedLeavesNoGap) {
    const FakeCanvas canvas = Draw(L"ab{img width=50 align=center}missing.bmp{/img}cd",
                                   {0, 0, 400, 60}, kWrap, Pictures());
    EXPECT_TRUE(canvas.drawnImages.empty());
    EXPECT_EQ(canvas.imageRequests, std::vector<std::wstring>{L"missing.bmp"});
    EXPECT_EQ(Placements(canvas), (std::vector<Placed>{{L"ab", 4, 4}, {L"cd", 20, 4}}));
}

TEST(LayoutLimits, PositionsSaturateInsteadOfWrappingAround) {
    // The reference cell of 2^31 - 1 pixels: the wrap advance and the image wrap step leave
    // 32 bits and stop at the largest position.
    const int32_t shift = FakeMetrics(kMax).ascent - FakeMetrics(72).ascent;
    EXPECT_EQ(Placements(Draw(L"<size=2147483647>aaa bbb", {0, 0, 200, 60}, kWrap)),
              (std::vector<Placed>{{L"aaa ", 4, 4 + shift}, {L"bbb", 4, kMax}}));
    {
        const FakeCanvas canvas =
            Draw(L"<size=2147483647></size>a{img}p.bmp{/img}", {0, 0, 100, 60}, kWrap, Pictures());
        ASSERT_EQ(canvas.drawnImages.size(), 1u);
        EXPECT_EQ(canvas.drawnImages[0], (DrawnImage{L"p.bmp", 4, kMax, 200, 50}));
    }
    // The pen stops at the right end instead of jumping to the left.
    EXPECT_EQ(Placements(
                  Draw(L"{img width=2147483647}p.bmp{/img}x", {0, 0, 400, 60}, kPlain, Pictures())),
              (std::vector<Placed>{{L"x", kMax, 4}}));
    // Margins of a rectangle at the ends of the range.
    EXPECT_EQ(Placements(Draw(L"x", {kMax - 1, kMax - 1, kMax, 0}, kPlain)),
              (std::vector<Placed>{{L"x", kMax, kMax}}));
    {
        // Area from -2^31 + 4 to 2^31 - 5: the centred image starts at
        // -2147483644 + (4294967087 / 2) = -101.
        const FakeCanvas canvas =
            Draw(L"{img align=center}p.bmp{/img}", {kMin, kMin, kMax, 0}, kPlain, Pictures());
        ASSERT_EQ(canvas.drawnImages.size(), 1u);
        EXPECT_EQ(canvas.drawnImages[0], (DrawnImage{L"p.bmp", -101, kMin + 4, 200, 50}));
    }
    {
        const FakeCanvas canvas =
            Draw(L"a{img align=right}p.bmp{/img}", {0, 0, kMin, 0}, kPlain, Pictures());
        ASSERT_EQ(canvas.drawnImages.size(), 1u);
        EXPECT_EQ(canvas.drawnImages[0].x, kMin); // -2^31 - 4 - 200 would wrap around
    }
}

TEST(LayoutPen, StartsInsideTheMargins) {
    const LayoutPen plain = StartPen({10, 20, 211, 0}, false);
    EXPECT_EQ((std::vector<int32_t>{plain.x, plain.y, plain.lineLeft, plain.rightLimit,
                                    plain.areaLeft, plain.areaRight}),
              (std::vector<int32_t>{14, 24, 14, 207, 14, 207}));
    const LayoutPen centred = StartPen({10, 20, 211, 0}, true);
    EXPECT_EQ((std::vector<int32_t>{centred.x, centred.lineLeft, centred.centerX, centred.areaLeft,
                                    centred.areaRight}),
              (std::vector<int32_t>{110, 110, 110, 14, 207}));
}

} // namespace
} // namespace rivelle::layout
