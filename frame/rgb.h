#pragma once
// A colour as authors give it: three integer channels. Pure logic: no windows.h.
#include <algorithm>
#include <cstdint>

namespace frame {

// Channels as they arrive from parameters; each use decides whether to clamp them.
struct Rgb {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

inline int32_t ClampChannel(int32_t value) noexcept {
    return std::clamp<int32_t>(value, 0, 255);
}

} // namespace frame
