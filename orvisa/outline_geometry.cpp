#include "orvisa/outline_geometry.h"

#include <algorithm>
#include <cmath>

namespace orvisa {
namespace {

// Sizes wrap like the 32-bit arithmetic they stand for instead of overflowing.
int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

struct CornerRow {
    bool right;
    bool bottom;
    float startAngle;
};

constexpr std::array<CornerRow, 4> kCorners{{
    {false, false, 180.0f},
    {true, false, 270.0f},
    {true, true, 0.0f},
    {false, true, 90.0f},
}};

constexpr float kQuarterTurn = 90.0f;

} // namespace

std::array<CornerArc, 4> CornerArcs(const RoundedOutline& outline) {
    std::array<CornerArc, 4> arcs{};
    for (size_t i = 0; i < kCorners.size(); ++i) {
        const CornerRow& corner = kCorners[i];
        arcs[i] = {{corner.right ? outline.rightArcX : outline.left,
                    corner.bottom ? outline.bottomArcY : outline.top, outline.size},
                   corner.startAngle,
                   kQuarterTurn};
    }
    return arcs;
}

int32_t CornerDiameter(int32_t width, int32_t height, int32_t radius) {
    const int64_t diameter = int64_t{radius} * 2;
    if (radius <= 0) {
        return Wrap(diameter);
    }
    const int64_t smaller = std::max<int64_t>(std::min(width, height), 0);
    return static_cast<int32_t>(std::min(diameter, smaller));
}

RoundedOutline RegionOutline(int32_t width, int32_t height, int32_t radius) {
    const int32_t diameter = CornerDiameter(width, height, radius);
    return {0, 0, diameter, Wrap(int64_t{width} - diameter), Wrap(int64_t{height} - diameter)};
}

RoundedOutline BorderOutline(int32_t width, int32_t height, int32_t radius, int32_t borderWidth) {
    const int32_t diameter = CornerDiameter(width, height, radius);
    // One operation per statement, each rounded to single precision.
    const float e = -(static_cast<float>(borderWidth) * 0.05f);
    const float twoE = 2.0f * e;
    const float grownDiameter = static_cast<float>(diameter) - twoE;
    const int64_t nearEdge = RoundHalfEven(e);
    // The far edges mirror the near ones, so that the pen covers as many pixels inside the
    // right and bottom sides as inside the left and top ones. An odd width puts the pen's
    // edges on pixel centres, which the rasteriser takes on the near sides and leaves on the
    // far ones: there the outline lies on the last column and row.
    const int64_t inward = borderWidth & 1;
    const int64_t right = int64_t{width} - nearEdge - inward;
    const int64_t bottom = int64_t{height} - nearEdge - inward;
    // No larger than the outline itself, so that the arcs of a pill meet instead of crossing.
    const int64_t size = std::min<int64_t>(
        {RoundHalfEven(grownDiameter), std::max<int64_t>(std::min(right, bottom) - nearEdge, 0)});
    return {Wrap(nearEdge), Wrap(nearEdge), Wrap(size), Wrap(right - size), Wrap(bottom - size)};
}

int32_t DrawnBorderWidth(int32_t borderWidth, int32_t width, int32_t height) {
    const int64_t larger = std::max<int64_t>({width, height, 0});
    const int64_t limit = std::min<int64_t>(larger * 3, INT32_MAX);
    return borderWidth > limit ? static_cast<int32_t>(limit) : borderWidth;
}

uint32_t BorderArgb(const BorderParameters& border) {
    const auto channel = [](int32_t value) { return static_cast<uint32_t>(value) & 0xFFu; };
    return 0xFF000000u | channel(border.colour.red) << 16 | channel(border.colour.green) << 8 |
           channel(border.colour.blue);
}

} // namespace orvisa
