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
                std::map<std::wstring, FoundImage> images = {}, bool joinable = false) {
    FakeCanvas canvas;
    canvas.images = std::move(images);
    canvas.joinable = joinable;
    const markup::ParsedMarkup parsed = markup::ParseMarkup(text);
    canvas.Record(parsed, LayOut(parsed, rect, options, canvas));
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
    // Each piece has its run's colour.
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
        // A factor above 10 is 10: Int(24 x 10).
        {L"a<br>b", 1e30f, 4 + 240},
        {L"a<br>b", 1e10f, 4 + 240},
        {L"a<br>b", 10.5f, 4 + 240},
        {L"a<br>b", 9.5f, 4 + 228},
        // Hugely negative: the advance saturates instead of wrapping around.
        {L"a<br>b", -1e30f, kMin + 4},
    };
    for (const Case& c : cases) {
        const FakeCanvas lined = Draw(c.text, {0, 0, 400, 60}, {false, false, c.lineHeight});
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
        // A line ended in the editor (CR LF), a lone CR or LF and a tab are one space each.
        {L"aa\r\nbb cc", 60, {{L"aa ", 4, 4}, {L"bb ", 28, 4}, {L"cc", 4, 28}}},
        {L"a\rb\nc\td", 400, {{L"a ", 4, 4}, {L"b ", 20, 4}, {L"c ", 36, 4}, {L"d", 52, 4}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Placements(Draw(c.text, {0, 0, c.right, 60}, kWrap)), c.expected) << c.right;
    }
    // Without word wrap nothing is cut.
    EXPECT_EQ(Placements(Draw(L"aaaa bbbb cc", {0, 0, 44, 60}, kPlain)),
              (std::vector<Placed>{{L"aaaa bbbb cc", 4, 4}}));
}

TEST(LayoutCentre, CentresEachLineAsAWhole) {
    // Centre 200: 'Hello ' is 48 wide, the bold 'World' 45; the line's 93 (half 46, truncated).
    EXPECT_EQ(Placements(Draw(L"Hello <b>World</b>", {0, 0, 400, 60}, kCentred)),
              (std::vector<Placed>{{L"Hello ", 154, 4}, {L"World", 202, 4}}));
    // Without word wrap a line wider than the rectangle stays one line, centred; a break starts
    // a line of its own, centred too.
    EXPECT_EQ(Placements(Draw(L"aaaaaaaaaa bbbbbbbbbb<br>c", {0, 0, 100, 60}, {false, true, 1.2f})),
              (std::vector<Placed>{{L"aaaaaaaaaa bbbbbbbbbb", 50 - 84, 4}, {L"c", 46, 32}}));
    // A single run is where it was when each run was centred by itself.
    EXPECT_EQ(Placements(Draw(L"ab", {-9, 0, 0, 60}, {false, true, 1.2f})),
              (std::vector<Placed>{{L"ab", -12, 4}}));
}

TEST(LayoutCentre, WrapsWhereLeftAlignedTextWrapsAndCentresEachLine) {
    const wchar_t* const text = L"one two <b>three four</b> five <i>six seven</i> eight nine ten";
    const FakeCanvas left = Draw(text, {0, 0, 120, 200}, kWrap);
    const FakeCanvas centred = Draw(text, {0, 0, 120, 200}, kCentred);
    ASSERT_EQ(left.texts.size(), centred.texts.size());
    ASSERT_EQ(left.placement.lines.size(), centred.placement.lines.size());
    EXPECT_GT(centred.placement.lines.size(), 3u);
    for (const Line& line : centred.placement.lines) {
        const Piece& first = centred.placement.pieces[line.firstPiece];
        const Piece& last = centred.placement.pieces[line.firstPiece + line.pieceCount - 1];
        const int32_t width = last.x + last.width - first.x;
        EXPECT_EQ(first.x, 60 - width / 2);
        EXPECT_EQ(left.placement.pieces[line.firstPiece].x, 4);
    }
    for (size_t k = 0; k < left.texts.size(); ++k) {
        EXPECT_EQ(centred.texts[k].text, left.texts[k].text);
        EXPECT_EQ(centred.texts[k].y, left.texts[k].y);
        EXPECT_EQ(centred.placement.pieces[k].line, left.placement.pieces[k].line);
    }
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
        // 0 or less is not given.
        {L"{img width=-20}p.bmp{/img}", 200, 50},
        {L"{img width=-20 height=-1}p.bmp{/img}", 200, 50},
        {L"{img width=0 height=25}p.bmp{/img}", 100, 25},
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
        // Inline: the text goes on after it on the same line; one taller than the line's step
        // makes the line taller, the next starting 5 pixels below it.
        {L"ab{img}p.bmp{/img}cd", kPlain, {L"p.bmp", 20, 4, 200, 50}, {L"cd", 220, 4}},
        {L"a{img}tall.bmp{/img}<br>b", kPlain, {L"tall.bmp", 12, 4, 20, 300}, {L"b", 4, 309}},
        {L"a{img}q.bmp{/img}<br>b", kPlain, {L"q.bmp", 12, 4, 60, 20}, {L"b", 4, 32}},
        {L"ab{img align=LEFT}p.bmp{/img}cd", kPlain, {L"p.bmp", 20, 4, 200, 50}, {L"cd", 220, 4}},
        // Right: flush with the right margin, and the pen does not move at all.
        {L"ab{img align=right}p.bmp{/img}cd", kPlain, {L"p.bmp", 196, 4, 200, 50}, {L"cd", 20, 4}},
        // Centre (any case) and every other word: between the margins, then a new line 5
        // pixels below the image.
        {L"ab{img align=Center}p.bmp{/img}cd", kPlain, {L"p.bmp", 100, 4, 200, 50}, {L"cd", 4, 59}},
        {L"ab{img align=middle}p.bmp{/img}cd", kPlain, {L"p.bmp", 20, 4, 200, 50}, {L"cd", 4, 59}},
        // An inline picture is a part of its centred line: 16 + 60 wide, from 200 - 38.
        {L"ab{img}q.bmp{/img}", kCentred, {L"q.bmp", 178, 4, 60, 20}, {L"", 0, 0}},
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
        // Centred lines wrap as left-aligned ones do, then are centred.
        {L"{img}q.bmp{/img}{img}q.bmp{/img}{img}q.bmp{/img}{img}q.bmp{/img}",
         kCentred,
         200,
         {{L"q.bmp", 10, 4, 60, 20},
          {L"q.bmp", 70, 4, 60, 20},
          {L"q.bmp", 130, 4, 60, 20},
          {L"q.bmp", 70, 4 + 20 + 5, 60, 20}}},
        {L"{img}q.bmp{/img}ab{img}q.bmp{/img}",
         kCentred,
         400,
         {{L"q.bmp", 132, 4, 60, 20}, {L"q.bmp", 208, 4, 60, 20}}},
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
    const LayoutPen pen = StartPen({10, 20, 211, 0});
    EXPECT_EQ((std::vector<int32_t>{pen.x, pen.y, pen.areaLeft, pen.areaRight, pen.centerX}),
              (std::vector<int32_t>{14, 24, 14, 207, 110}));
}

// ---- what the layout hands to painting, hit tests and previews

TEST(LayoutPlacement, EveryPieceNamesItsItemTextBoxAndLine) {
    const markup::ParsedMarkup parsed =
        markup::ParseMarkup(L"ab <color=red><b>cd ef</b></color>{img}q.bmp{/img}<br>gh");
    FakeCanvas canvas;
    canvas.images = Pictures();
    canvas.joinable = true;
    const Placement placed = LayOut(parsed, {0, 0, 400, 100}, kWrap, canvas);
    ASSERT_EQ(placed.pieces.size(), 4u);
    const Piece& bold = placed.pieces[1];
    EXPECT_EQ(bold.kind, PieceKind::Text);
    EXPECT_EQ(bold.item, 1u);                     // "ab ", "cd ef", the picture, the break, "gh"
    EXPECT_EQ(PieceText(parsed, bold), L"cd ef"); // joined: one piece per run per line
    EXPECT_EQ((std::vector<int32_t>{bold.x, bold.y, bold.width, bold.height, bold.baseline}),
              (std::vector<int32_t>{28, 4, 45, 18, 16}));
    EXPECT_EQ(bold.color, 0x0000FFu);
    EXPECT_EQ(bold.font, 1);
    EXPECT_EQ(bold.clipRight, kNotClipped);
    const Piece& picture = placed.pieces[2];
    EXPECT_EQ(picture.kind, PieceKind::Picture);
    EXPECT_EQ(picture.item, 2u);
    EXPECT_EQ((std::vector<int32_t>{picture.x, picture.y, picture.width, picture.height,
                                    picture.baseline, picture.image.width}),
              (std::vector<int32_t>{73, 4, 60, 20, 24, 60}));
    ASSERT_EQ(placed.lines.size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{placed.lines[0].firstPiece, placed.lines[0].pieceCount,
                                     placed.lines[1].firstPiece, placed.lines[1].pieceCount}),
              (std::vector<uint32_t>{0, 3, 3, 1}));
    EXPECT_EQ((std::vector<int32_t>{placed.lines[0].top, placed.lines[0].height,
                                    placed.lines[0].baseline, placed.lines[1].top}),
              (std::vector<int32_t>{4, 28, 16, 32}));
    EXPECT_EQ(placed.pieces[3].line, 1u);
}

TEST(LayoutLines, ATallPictureMakesItsLineTallEnough) {
    // Wrapped: the picture's line steps 300 + 5, the lines after it the usual 24.
    const FakeCanvas canvas =
        Draw(L"aa {img}tall.bmp{/img} bb cc dd ee", {0, 0, 80, 400}, kWrap, Pictures());
    EXPECT_EQ(Placements(canvas), (std::vector<Placed>{{L"aa ", 4, 4},
                                                       {L" ", 48, 4},
                                                       {L"bb ", 4, 309},
                                                       {L"cc ", 28, 309},
                                                       {L"dd ", 52, 309},
                                                       {L"ee", 4, 333}}));
    EXPECT_EQ(canvas.placement.lines[0].height, 305);
    // No taller than the step: the step stays.
    EXPECT_EQ(Placements(Draw(L"a{img height=24}q.bmp{/img} bbbbbbbbbb", {0, 0, 120, 400}, kWrap,
                              Pictures())),
              (std::vector<Placed>{{L"a", 4, 4}, {L" ", 84, 4}, {L"bbbbbbbbbb", 4, 28}}));
    // A left-aligned one too; the picture's top stays at the line's top.
    const FakeCanvas left =
        Draw(L"a{img align=left}tall.bmp{/img}<br>b", {0, 0, 400, 400}, kPlain, Pictures());
    EXPECT_EQ(left.drawnImages, (std::vector<DrawnImage>{{L"tall.bmp", 12, 4, 20, 300}}));
    EXPECT_EQ(Placements(left).back(), (Placed{L"b", 4, 309}));
}

TEST(LayoutImages, ARightAlignedPictureKeepsTheTextBesideItShortOfIt) {
    // The picture takes 396 - 60 = 336 to 396 from the line's top for 20 pixels: the text
    // after it wraps at 336 - 5 = 331 while beside it, at 396 below it.
    const std::wstring words = L"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj";
    const FakeCanvas wrapped =
        Draw(L"{img align=right}q.bmp{/img}" + words, {0, 0, 400, 200}, kWrap, Pictures());
    ASSERT_EQ(wrapped.drawnImages, (std::vector<DrawnImage>{{L"q.bmp", 336, 4, 60, 20}}));
    for (size_t k = 0; k < wrapped.texts.size(); ++k) {
        const Piece& piece = wrapped.placement.pieces[k + 1];
        if (piece.y < 24) {
            EXPECT_LE(piece.x + piece.width, 331) << k;
            EXPECT_EQ(piece.clipRight, 336) << k;
        } else {
            EXPECT_EQ(piece.clipRight, kNotClipped) << k;
        }
    }
    // Eight words of 40 end at 324; the ninth would end at 364. Without the picture all ten
    // fit on one line (392 <= 396).
    const std::vector<Placed> placed = Placements(wrapped);
    ASSERT_EQ(placed.size(), 10u);
    EXPECT_EQ(placed[7], (Placed{L"hhhh ", 284, 4}));
    EXPECT_EQ(placed[8], (Placed{L"iiii ", 4, 28}));
    EXPECT_EQ(placed[9], (Placed{L"jjjj", 44, 28}));
    EXPECT_EQ(Placements(Draw(words, {0, 0, 400, 200}, kWrap)).back(), (Placed{L"jjjj", 364, 4}));
    // Without word wrap the line runs on, clipped at the picture's left edge.
    const FakeCanvas unwrapped =
        Draw(L"{img align=right}q.bmp{/img}" + words, {0, 0, 400, 200}, kPlain, Pictures());
    ASSERT_EQ(unwrapped.placement.pieces.size(), 2u);
    EXPECT_EQ(unwrapped.placement.pieces[1].clipRight, 336);
    // Two right-aligned pictures sit side by side, the second left of the first.
    const FakeCanvas two = Draw(L"{img align=right}q.bmp{/img}{img align=right}q.bmp{/img}x",
                                {0, 0, 400, 200}, kWrap, Pictures());
    EXPECT_EQ(two.drawnImages,
              (std::vector<DrawnImage>{{L"q.bmp", 336, 4, 60, 20}, {L"q.bmp", 271, 4, 60, 20}}));
    // Centred lines beside it are centred between the left margin and its gap.
    const FakeCanvas centred =
        Draw(L"{img align=right}q.bmp{/img}ab", {0, 0, 400, 200}, kCentred, Pictures());
    EXPECT_EQ(Placements(centred), (std::vector<Placed>{{L"ab", (4 + 331) / 2 - 8, 4}}));
}

// A link is where its placed words and pictures are: their boxes, right column and bottom row
// outside, and nothing between them that is not its own.
TEST(LayoutLinks, APointIsOnALinkOnlyInsideTheBoxOfOneOfItsPieces) {
    const markup::ParsedMarkup parsed =
        markup::ParseMarkup(L"ab <link=A>cd</link> <link=B>{img}q.bmp{/img}</link><br><link=C>gh");
    FakeCanvas canvas;
    canvas.images = Pictures();
    const Placement placed = LayOut(parsed, {0, 0, 400, 100}, kPlain, canvas);
    // "ab " 4..28, "cd" 28..44, " " 44..52, the picture 52..112 (60 x 20), all from y 4 (text
    // 18 high); "gh" at 4..20 on the next line, from y 32.
    const struct {
        int32_t x;
        int32_t y;
        markup::LinkNumber link;
    } points[] = {
        {28, 4, 1},  {43, 21, 1},  {44, 10, 0},  {27, 10, 0}, {30, 22, 0},
        {52, 4, 2},  {111, 23, 2}, {112, 10, 0}, {60, 24, 0}, {4, 32, 3},
        {19, 49, 3}, {20, 40, 0},  {10, 26, 0},  {-5, 40, 0}, {4, 50, 0},
    };
    for (const auto& p : points) {
        EXPECT_EQ(LinkAt(parsed, placed, p.x, p.y), p.link) << p.x << "," << p.y;
    }
    const auto corners = [&](markup::LinkNumber link) {
        const Rect r = LinkBounds(parsed, placed, link);
        return std::vector<int32_t>{r.left, r.top, r.right, r.bottom};
    };
    EXPECT_EQ(corners(1), (std::vector<int32_t>{28, 4, 44, 22}));
    EXPECT_EQ(corners(2), (std::vector<int32_t>{52, 4, 112, 24}));
    EXPECT_EQ(corners(3), (std::vector<int32_t>{4, 32, 20, 50}));
    EXPECT_EQ(corners(4), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(corners(0), (std::vector<int32_t>{0, 0, 0, 0}));
}

// Text beside a right-aligned picture is a link only as far as it is drawn.
TEST(LayoutLinks, ClippedWordsAreALinkOnlyWhereTheyShow) {
    const markup::ParsedMarkup parsed =
        markup::ParseMarkup(L"{img align=right}p.bmp{/img}<link=L>a long link beside it</link>");
    FakeCanvas canvas;
    canvas.images = Pictures();
    const Placement placed = LayOut(parsed, {0, 0, 300, 100}, kPlain, canvas);
    // The picture, 200 wide, stands at 96..296; the words are cut off at its left edge.
    EXPECT_EQ(LinkAt(parsed, placed, 95, 10), 1u);
    EXPECT_EQ(LinkAt(parsed, placed, 96, 10), 0u);
    EXPECT_EQ(LinkBounds(parsed, placed, 1).right, 96);
}

} // namespace
} // namespace rivelle::layout
