#include "kestova/colour.h"

#include "frame/numbers.h"

#include <algorithm>
#include <array>

namespace kestova {

uint32_t PackColour(Rgb colour) noexcept {
    return static_cast<uint32_t>(ClampChannel(colour.red)) |
           static_cast<uint32_t>(ClampChannel(colour.green)) << 8 |
           static_cast<uint32_t>(ClampChannel(colour.blue)) << 16;
}

Rgb SplitColour(uint32_t colour) noexcept {
    return {static_cast<int32_t>(colour & 0xFF), static_cast<int32_t>((colour >> 8) & 0xFF),
            static_cast<int32_t>((colour >> 16) & 0xFF)};
}

frame::Text ColourText(Rgb colour) {
    return frame::FormatInt(ClampChannel(colour.red)) + L"," +
           frame::FormatInt(ClampChannel(colour.green)) + L"," +
           frame::FormatInt(ClampChannel(colour.blue));
}

Rgb ParseColourFields(frame::TextView text) {
    std::array<int32_t, 3> channels{};
    for (int32_t& channel : channels) {
        const size_t comma = text.find(L',');
        channel = frame::Low32(frame::ParseInt(text.substr(0, comma)));
        if (comma == frame::TextView::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return {channels[0], channels[1], channels[2]};
}

} // namespace kestova
