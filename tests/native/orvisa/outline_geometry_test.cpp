#include "orvisa/outline_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace orvisa {
namespace {

std::array<ArcSquare, 4> Squares(const RoundedOutline& outline) {
    std::array<ArcSquare, 4> squares{};
    const auto arcs = CornerArcs(outline);
    for (size_t i = 0; i < arcs.size(); ++i) {
        squares[i] = arcs[i].square;
    }
    return squares;
}

std::array<ArcSquare, 4> SquaresAt(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   int32_t size) {
    return {{{left, top, size}, {right, top, size}, {right, bottom, size}, {left, bottom, size}}};
}

TEST(CornerArcs, RunClockwiseFromTheTopLeftInQuarterTurns) {
    const auto arcs = CornerArcs({1, 2, 3, 40, 50});
    const std::array<CornerArc, 4> expected{{{{1, 2, 3}, 180.0f, 90.0f},
                                             {{40, 2, 3}, 270.0f, 90.0f},
                                             {{40, 50, 3}, 0.0f, 90.0f},
                                             {{1, 50, 3}, 90.0f, 90.0f}}};
    EXPECT_EQ(arcs, expected);
}

TEST(RegionOutline, PlacesTheCornerSquaresInsideTheClientArea) {
    EXPECT_EQ(Squares(RegionOutline(200, 100, 20)), SquaresAt(0, 0, 160, 60, 40));
    // Radius 0: degenerate arcs at the four corners, a plain rectangle.
    EXPECT_EQ(Squares(RegionOutline(200, 100, 0)), SquaresAt(0, 0, 200, 100, 0));
    // A radius past half the smaller side: a pill.
    EXPECT_EQ(RegionOutline(30, 20, 25), (RoundedOutline{0, 0, 20, 10, 0}));
    EXPECT_EQ(RegionOutline(20, 30, 11), (RoundedOutline{0, 0, 20, 0, 10}));
}

TEST(CornerDiameter, StopsAtTheSmallerSide) {
    struct Case {
        int32_t width;
        int32_t height;
        int32_t radius;
        int32_t diameter;
    };
    const int32_t big = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {140, 80, 20, 40},
        {140, 80, 40, 80},
        {140, 80, 41, 80},
        {140, 80, 60, 80},
        {140, 80, 75, 80},
        {140, 80, 200, 80},
        {81, 140, 41, 81},
        {140, 80, big, 80},
        {big, big, big, big},
        {0, 80, 20, 0},
        {-5, 80, 20, 0}, // no area: nothing to round
        {140, 80, 0, 0},
        {140, 80, -5, -10},                 // as they were: the caller's rectangle
        {140, 80, -1073741825, 2147483646}, // wrapped as 32-bit arithmetic would
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CornerDiameter(c.width, c.height, c.radius), c.diameter)
            << c.width << "x" << c.height << " radius " << c.radius;
    }
}

struct BorderCase {
    int32_t borderWidth;
    std::array<ArcSquare, 4> squares;
};

// The near edges lie round(e) from the top and left sides, e = -(width * 0.05); the far
// edges as far from the right and bottom sides, one pixel further in for an odd width.
TEST(BorderOutline, GrowsByATenthOfTheBorderWidthOnEverySideAlike) {
    const BorderCase cases[] = {
        {0, SquaresAt(0, 0, 160, 60, 40)},    // outline of the region itself
        {1, SquaresAt(0, 0, 159, 59, 40)},    // e = -0.05; odd: far edges at 199 and 99
        {3, SquaresAt(0, 0, 159, 59, 40)},    // D = 40.3 -> 40
        {10, SquaresAt(0, 0, 159, 59, 41)},   // e = -0.5 -> 0; far edges at 200 and 100
        {11, SquaresAt(-1, -1, 159, 59, 41)}, // e = -0.55 -> -1; odd: 200 and 100
        {20, SquaresAt(-1, -1, 159, 59, 42)}, // e = -1: 201 and 101
        {30, SquaresAt(-2, -2, 159, 59, 43)}, // e = -1.5 -> -2: 202 and 102
        {50, SquaresAt(-2, -2, 157, 57, 45)}, // e = -2.5 -> -2; D = 45
        {70, SquaresAt(-4, -4, 157, 57, 47)}, // e = -3.5 -> -4; D = 47
        {-10, SquaresAt(0, 0, 161, 61, 39)},  // e = +0.5 -> 0; D = 39
        {-3, SquaresAt(0, 0, 159, 59, 40)},   // e = +0.15; odd
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Squares(BorderOutline(200, 100, 20, c.borderWidth)), c.squares)
            << "border width " << c.borderWidth;
    }
}

TEST(BorderOutline, APillsArcsMeetWithinTheOutline) {
    // Radius 40 on 140 by 80: the outline of an odd width is 79 high, of an even one 80.
    EXPECT_EQ(BorderOutline(140, 80, 40, 3), (RoundedOutline{0, 0, 79, 60, 0}));
    EXPECT_EQ(BorderOutline(140, 80, 40, 10), (RoundedOutline{0, 0, 80, 60, 0}));
    EXPECT_EQ(BorderOutline(140, 80, 200, 10), BorderOutline(140, 80, 40, 10));
    EXPECT_EQ(BorderOutline(80, 140, 40, 20), (RoundedOutline{-1, -1, 82, -1, 59}));
    // Nothing to draw on: no arcs.
    EXPECT_EQ(BorderOutline(0, 0, 5, 1).size, 0);
    // Negative radii are left as they are.
    EXPECT_EQ(BorderOutline(200, 100, -5, 0), (RoundedOutline{0, 0, -10, 210, 110}));
}

TEST(BorderOutline, UsesSinglePrecision) {
    // In double precision 10 * 0.05 is a little above 0.5 and e would round to -1.
    EXPECT_EQ(BorderOutline(200, 100, 20, 10).left, 0);
    EXPECT_EQ(BorderOutline(200, 100, 20, 30).left, -2);
    // Radius 0 with a border: only the pen's growth remains.
    EXPECT_EQ(BorderOutline(200, 100, 0, 20), (RoundedOutline{-1, -1, 2, 199, 99}));
}

TEST(Outlines, WrapLikeThirtyTwoBitArithmeticForHugeValues) {
    const int32_t big = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(RegionOutline(200, 100, big), (RoundedOutline{0, 0, 100, 100, 0}));
    EXPECT_EQ(RegionOutline(big, 0, -1).rightArcX, std::numeric_limits<int32_t>::min() + 1);
    // The grown diameter lies beyond the int32 range: rounded to its upper end.
    EXPECT_EQ(BorderOutline(big, big, big / 2, big).size, std::numeric_limits<int32_t>::max());
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    const std::pair<float, int32_t> cases[] = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {0.49f, 0},
        {0.51f, 1},
        {-0.51f, -1},
        {159.5f, 160},
        {158.5f, 158},
        {1e9f, 1000000000},
        {-2147483648.0f, std::numeric_limits<int32_t>::min()},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
    }
    // Beyond the int32 range: its nearest end; NaN: 0.
    EXPECT_EQ(RoundHalfEven(2147483648.0f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(RoundHalfEven(-std::numeric_limits<float>::infinity()),
              std::numeric_limits<int32_t>::min());
}

TEST(DrawnBorderWidth, StopsAtThreeTimesTheLargerSide) {
    struct Case {
        int32_t stored;
        int32_t width;
        int32_t height;
        int32_t drawn;
    };
    const Case cases[] = {
        {10, 200, 100, 10},
        {600, 200, 100, 600},
        {601, 200, 100, 600},
        {1'000'000, 200, 100, 600},
        {1'000'000, 100, 300, 900},
        {0, 200, 100, 0},
        {-40, 200, 100, -40},
        {1'000'000, 0, 0, 0},
        {1'000'000, -5, -5, 0},
        {INT32_MAX, INT32_MAX, 1, INT32_MAX},
        {INT32_MAX, 1'000'000'000, 7, INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawnBorderWidth(c.stored, c.width, c.height), c.drawn)
            << c.stored << " on " << c.width << "x" << c.height;
    }
}

TEST(BorderArgb, IsOpaqueRedGreenBlue) {
    EXPECT_EQ(BorderArgb({0, 0, {0, 0, 0}}), 0xFF000000u);
    EXPECT_EQ(BorderArgb({5, 6, {255, 0, 0}}), 0xFFFF0000u);
    EXPECT_EQ(BorderArgb({5, 6, {0x12, 0x34, 0x56}}), 0xFF123456u);
}

} // namespace
} // namespace orvisa
