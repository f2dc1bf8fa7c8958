#include "orvisa/rgb_text.h"

#include "frame/numbers.h"

namespace orvisa {
namespace {

// A channel is an integer parameter like any other: its low 32 bits, then clamped.
int32_t Channel(frame::TextView part) {
    return frame::ClampChannel(frame::Low32(frame::ParseInt(frame::TrimBlanks(part))));
}

} // namespace

std::optional<Rgb> ParseRgbText(frame::TextView text) {
    const size_t first = text.find(L',');
    if (first == frame::TextView::npos) {
        return std::nullopt;
    }
    const size_t second = text.find(L',', first + 1);
    if (second == frame::TextView::npos) {
        return std::nullopt;
    }
    return Rgb{Channel(text.substr(0, first)), Channel(text.substr(first + 1, second - first - 1)),
               Channel(text.substr(second + 1))};
}

} // namespace orvisa
