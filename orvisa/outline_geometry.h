#pragma once
// The rounded outline of an object: four corner arcs joined by straight edges, once for the
// window region and once, slightly enlarged, for the border stroke. Pure logic.
#include "frame/rgb.h"
#include "frame/rounding.h"

#include <array>
#include <cstdint>

namespace orvisa {

// The integer bounding square of one corner arc (width = height = size).
struct ArcSquare {
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 0;
    bool operator==(const ArcSquare&) const = default;
};

// Angles in degrees, 0 on the positive x axis, clockwise on screen.
struct CornerArc {
    ArcSquare square;
    float startAngle = 0;
    float sweepAngle = 0;
    bool operator==(const CornerArc&) const = default;
};

struct RoundedOutline {
    int32_t left = 0;
    int32_t top = 0;
    int32_t size = 0; // of every arc square
    int32_t rightArcX = 0;
    int32_t bottomArcY = 0;
    bool operator==(const RoundedOutline&) const = default;
};

// Top left, top right, bottom right, bottom left: the order in which the path takes them.
std::array<CornerArc, 4> CornerArcs(const RoundedOutline& outline);

// The diameter of the corner arcs of an area `width` by `height`: twice the radius, but no
// more than the smaller side, so that a radius past half of it gives a pill instead of arcs
// that cross. A radius of 0 or below is doubled as it is.
int32_t CornerDiameter(int32_t width, int32_t height, int32_t radius);

// The region of an area `width` by `height` (its right and bottom edges).
RoundedOutline RegionOutline(int32_t width, int32_t height, int32_t radius);

// The border stroke on a client area `width` by `height`: the outline lies 5 % of the border
// width outside the top and left sides (computed in single precision, rounded half to even)
// and as far outside the right and bottom ones, one pixel further in for an odd width, so
// that the pen shows the same width on every side. Its arcs are no larger than the outline.
RoundedOutline BorderOutline(int32_t width, int32_t height, int32_t radius, int32_t borderWidth);

// The pen width a border is drawn with on a client area `width` by `height`: the stored
// width, but no more than three times the larger side. At that width the pen already covers
// the whole client area (its inner edge lies 45 % of the width inside every side), so a wider
// pen would show nothing more, and GDI+ takes time that grows with the width.
int32_t DrawnBorderWidth(int32_t borderWidth, int32_t width, int32_t height);

using frame::RoundHalfEven;

struct BorderParameters {
    int32_t radius = 0;
    int32_t borderWidth = 0;
    frame::Rgb colour; // channels 0..255
    bool operator==(const BorderParameters&) const = default;
};

// Opaque GDI+ ARGB colour of the border: 0xFF000000 | red << 16 | green << 8 | blue.
uint32_t BorderArgb(const BorderParameters& border);

} // namespace orvisa
