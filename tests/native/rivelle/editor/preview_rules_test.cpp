#include "rivelle/editor/preview_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>

namespace rivelle {
namespace {

std::string Narrow(const frame::Text& text) {
    return std::string(text.begin(), text.end());
}

// The preview's box at 96 DPI is 400 by 460.
TEST(FitPreview, AWindowShowsAtItsSizeOrScaledDownToFitWithRoomBelowForItsOverflow) {
    struct Case {
        int32_t width, height;
        int32_t shownWidth, shownHeight, percent, rows;
    };
    const Case cases[] = {
        {400, 60, 400, 60, 100, 460},   // fits: the rest of the box is room below
        {400, 460, 400, 460, 100, 460}, // fits exactly: no room
        {1, 1, 1, 1, 100, 460},         //
        {1600, 300, 400, 75, 25, 1840}, // too wide: a quarter; 385 rows below are 1540
        // The side that fits keeps its last pixel (539 * (400 / 539) is 399.99...).
        {539, 100, 400, 74, 74, 620},
        {100, 543, 84, 460, 84, 543},
        {300, 1380, 100, 460, 33, 1380}, // too high: a third, and no room below
        {401, 460, 400, 458, 99, 462},   // a hair too wide
        {4096, 2048, 400, 200, 9, 2048}, // as many pixels as are drawn: no overflow shown
        {8000000, 1, 400, 1, 1, 1},      // a scale under 1 % shows as 1 %
    };
    for (const Case& c : cases) {
        const PreviewFit fit = FitPreview(c.width, c.height, 400, 460);
        EXPECT_FALSE(fit.tooLarge) << c.width << "x" << c.height;
        EXPECT_EQ(fit.shownWidth, c.shownWidth) << c.width << "x" << c.height;
        EXPECT_EQ(fit.shownHeight, c.shownHeight) << c.width << "x" << c.height;
        EXPECT_EQ(fit.percent, c.percent) << c.width << "x" << c.height;
        EXPECT_EQ(fit.rows, c.rows) << c.width << "x" << c.height;
        EXPECT_EQ(fit.scale < 1, c.percent < 100) << c.width << "x" << c.height;
        // What the box shows of the rows drawn never runs past the box.
        EXPECT_LE(fit.Shown(fit.rows), 460) << c.width << "x" << c.height;
    }
    // Over 2^23 pixels: nothing is drawn.
    EXPECT_TRUE(FitPreview(4096, 2049, 400, 460).tooLarge);
    EXPECT_TRUE(FitPreview(5000, 5000, 400, 460).tooLarge);
    EXPECT_TRUE(FitPreview(INT32_MAX, INT32_MAX, 400, 460).tooLarge);
}

// Whatever the sizes (the box too, even empty), the window shown stays inside the box, the
// rows drawn stay within the pixels drawn, and nothing overflows on the way (UBSan).
TEST(FitPreview, StaysInsideTheBoxAndThePixelsDrawn) {
    const int32_t sides[] = {1,   2,   7,    399,  400,  401,   459,     460,
                             461, 539, 1000, 2896, 2897, 65536, 8388608, INT32_MAX};
    for (const int32_t box : {0, 1, 400, 460}) {
        for (const int32_t width : sides) {
            for (const int32_t height : sides) {
                const PreviewFit fit = FitPreview(width, height, box, box + 60);
                if (fit.tooLarge) {
                    EXPECT_GT(double(width) * height, kMostPreviewPixels);
                    continue;
                }
                EXPECT_LE(fit.shownWidth, std::max(box, 1)) << width << "x" << height;
                EXPECT_LE(fit.shownHeight, std::max(box + 60, 1)) << width << "x" << height;
                EXPECT_GE(fit.rows, height) << width << "x" << height;
                EXPECT_LE(double(width) * fit.rows, kMostPreviewPixels) << width << "x" << height;
                EXPECT_LE(fit.Shown(fit.rows), box + 60) << width << "x" << height;
                EXPECT_GE(fit.percent, 1);
                EXPECT_LE(fit.percent, 100);
            }
        }
    }
}

TEST(PreviewLabel, SaysTheSizeAndTheScale) {
    const auto label = [](int32_t width, int32_t height) {
        wchar_t text[80];
        const PreviewFit fit = FitPreview(width, height, 400, 460);
        std::swprintf(text, 80, PreviewLabelFormat(fit), width, height, fit.percent);
        return frame::Text(text);
    };
    EXPECT_EQ(label(400, 60), L"Preview: 400 x 60");
    EXPECT_EQ(label(1600, 300), L"Preview: 1600 x 300, shown at 25%");
    EXPECT_EQ(label(5000, 5000), L"Preview: 5000 x 5000 is too large to show");
}

TEST(WarningLine, CountsEachWarningOnceInOrder) {
    WarningLine none;
    EXPECT_EQ(none.Text(), L"");

    WarningLine one;
    one.Add(Warning::Picture, L"a.bmp", L"missing");
    EXPECT_EQ(one.Text(), L"1 warning: picture \"a.bmp\" will not show: missing");

    WarningLine line;
    line.Add(Warning::Character, L"\u2605", L"?");
    line.Add(Warning::Colour, L"orange", L"#000000");
    line.Add(Warning::Character, L"\u2605", L"?");
    line.Add(Warning::Background, L"abc", L"#FFFFFF");
    EXPECT_EQ(line.Text(), L"3 warnings: \"\u2605\" is stored as \"?\"; <color=orange> is drawn in "
                           L"#000000; background \"abc\" is drawn in #FFFFFF");
}

TEST(WarningLine, ColoursAreTheFindingsOfTheMarkupAndTheBackground) {
    WarningLine line;
    line.AddColours(L"<color=orange>a</color> <color=#FFGG00>b <color=red>c <COLOR=pink>d "
                    L"<color=orange>e",
                    L"12px");
    EXPECT_EQ(Narrow(line.Text()),
              "3 warnings: <color=orange> is drawn in #000000; <color=#FFGG00> is drawn in "
              "#FF0000; background \"12px\" is drawn in #0C0000");
    WarningLine read;
    read.AddColours(L"<color=Black>x <color= Blue >y <color=#00ff7a>z", L"transparent");
    EXPECT_EQ(read.Text(), L"");
}

} // namespace
} // namespace rivelle
