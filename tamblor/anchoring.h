#pragma once
// New bounds of an object from its original bounds, the page's original and current size
// and the scale factors, for each anchor. Pure logic.
#include "frame/rounding.h"
#include "frame/text.h"

#include <cstdint>

namespace tamblor {

struct Bounds {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Bounds&) const = default;
};

struct Page {
    int32_t originalWidth;
    int32_t originalHeight;
    int32_t currentWidth;
    int32_t currentHeight;
    double scaleX;
    double scaleY;
};

enum class Fit {
    Scale,      // size scaled with the page
    Reposition, // original size kept
};

// `anchor` is already lower-cased; words that match no anchor place the object top-left.
Bounds PlaceObject(Fit fit, frame::TextView anchor, const Bounds& original, const Page& page);

// Nearest integer, halves to even, as an int32 (saturating outside its range).
using frame::RoundHalfEven;

} // namespace tamblor
