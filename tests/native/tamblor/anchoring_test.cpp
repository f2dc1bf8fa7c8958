#include "tamblor/anchoring.h"

#include "frame/fpu.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tamblor {

void PrintTo(const Bounds& bounds, std::ostream* out) {
    *out << "{" << bounds.x << ", " << bounds.y << ", " << bounds.width << ", " << bounds.height
         << "}";
}

namespace {

constexpr Page kOneAndAHalf{800, 600, 1200, 900, 1.5, 1.5};
constexpr Page kWider{1000, 600, 1036, 600, 1036.0 / 1000, 1.0};

struct PlaceCase {
    Fit fit;
    const wchar_t* anchor;
    Bounds original;
    Bounds expected;
    Page page = kOneAndAHalf;
};

const PlaceCase kPlaceCases[] = {
    // Default and unknown words: top-left, halves rounded to even.
    {Fit::Scale, L"topleft", {15, 10, 100, 50}, {22, 15, 150, 75}},
    {Fit::Scale, L"center", {15, 10, 100, 50}, {22, 15, 150, 75}},
    {Fit::Scale, L" top", {15, 10, 100, 50}, {22, 15, 150, 75}},
    {Fit::Scale, L"", {15, 10, 100, 50}, {22, 15, 150, 75}},
    // Corners measured from the object's near edge.
    {Fit::Scale, L"bottomright", {15, 10, 100, 50}, {22, 15, 150, 75}},
    {Fit::Scale, L"topright", {700, 10, 80, 30}, {1200 - 150, 15, 120, 45}},
    {Fit::Scale, L"bottomleft", {15, 500, 100, 50}, {22, 900 - 150, 150, 75}},
    // Centred horizontally: (x + w/2)*sx - nw/2.
    {Fit::Scale,
     L"top",
     {101, 10, 51, 50},
     {RoundHalfEven((101 + 25.5) * 1.5 - 76 / 2.0), 15, 76, 75}},
    // "bottom" measures from the object's bottom edge and subtracts the new height.
    {Fit::Scale, L"bottom", {100, 500, 100, 50}, {150, 900 - 75 - 75, 150, 75}},
    // Repositioning keeps the size.
    {Fit::Reposition, L"topright", {700, 10, 80, 30}, {1090, 15, 80, 30}},
    {Fit::Reposition, L"topleft", {15, 10, 100, 50}, {22, 15, 100, 50}},
    {Fit::Reposition, L"top", {100, 10, 100, 50}, {175, 15, 100, 50}},
    {Fit::Reposition, L"bottom", {100, 500, 100, 50}, {175, 900 - 75 - 50, 100, 50}},
    {Fit::Reposition, L"bottomleft", {15, 500, 100, 50}, {22, 775, 100, 50}},
    {Fit::Reposition, L"bottomright", {700, 500, 80, 50}, {1090, 775, 80, 50}},
    // 1036 - (1000 - 125) * 1.036: 875 * 1.036 rounds to 906.5 in double precision, so the
    // tie 129.5 goes to 130; kept in 80 bits the product is a little above 906.5 and the
    // result rounds to 129. The width 103.6 rounds to 104.
    {Fit::Scale, L"topright", {125, 10, 100, 50}, {130, 10, 104, 50}, kWider},
};

void ExpectEveryPlaceCase() {
    for (const auto& c : kPlaceCases) {
        EXPECT_EQ(PlaceObject(c.fit, c.anchor, c.original, c.page), c.expected)
            << (c.fit == Fit::Scale ? "scale " : "reposition ") << std::wstring(c.anchor).c_str()
            << " x " << c.original.x;
    }
}

TEST(PlaceObject, FollowsEveryAnchorOfTheTable) {
    ExpectEveryPlaceCase();
}

// Whatever precision a host leaves in the x87 control word, the results stay those of
// double arithmetic.
TEST(PlaceObject, IgnoresTheX87PrecisionControl) {
    const uint16_t before = frame::ReadX87ControlWord();
    for (const uint16_t precision : {0x0000, 0x0200, 0x0300}) { // 24, 53 and 64 bits
        SCOPED_TRACE(::testing::Message() << "precision control 0x" << std::hex << precision);
        std::vector<Bounds> placed;
        frame::WriteX87ControlWord(static_cast<uint16_t>((before & ~0x0300) | precision));
        for (const auto& c : kPlaceCases) {
            placed.push_back(PlaceObject(c.fit, c.anchor, c.original, c.page));
        }
        frame::WriteX87ControlWord(before);
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i], kPlaceCases[i].expected) << "row " << i;
        }
    }
}

TEST(PlaceObject, UnitScaleLeavesBoundsAsGiven) {
    const Page unit{800, 600, 800, 600, 1.0, 1.0};
    for (const wchar_t* anchor :
         {L"topleft", L"top", L"bottom", L"topright", L"bottomleft", L"bottomright"}) {
        EXPECT_EQ(PlaceObject(Fit::Scale, anchor, {33, 44, 55, 66}, unit), (Bounds{33, 44, 55, 66}))
            << std::wstring(anchor).c_str();
    }
}

TEST(RoundHalfEven, RoundsTiesToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(22.5), 22);
    EXPECT_EQ(RoundHalfEven(23.5), 24);
    EXPECT_EQ(RoundHalfEven(-22.5), -22);
    EXPECT_EQ(RoundHalfEven(0.49999999999999994), 0);
    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RoundHalfEven(-1e300), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}

} // namespace
} // namespace tamblor
