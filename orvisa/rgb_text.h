#pragma once
// The "R,G,B" colour text of the border action. Pure logic.
#include "frame/text.h"

#include <cstdint>
#include <optional>

namespace orvisa {

struct Rgb {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Red before the first comma, green up to the next, blue after it (further commas
// included). Each part is trimmed of spaces, read leniently and clamped to 0..255.
// Nothing when the text has fewer than two commas.
std::optional<Rgb> ParseRgbText(frame::TextView text);

} // namespace orvisa
