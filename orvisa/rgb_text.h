#pragma once
// The "R,G,B" colour text of the border action. Pure logic.
#include "frame/rgb.h"
#include "frame/text.h"

#include <optional>

namespace orvisa {

using frame::Rgb;

// Red before the first comma, green up to the next, blue after it (further commas
// included). Each part is trimmed of spaces, read leniently and clamped to 0..255.
// Nothing when the text has fewer than two commas.
std::optional<Rgb> ParseRgbText(frame::TextView text);

} // namespace orvisa
