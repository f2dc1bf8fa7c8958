#pragma once
// Rounding to whole pixels, as every plug-in does it. Pure logic: no windows.h.
#include <cmath>
#include <cstdint>
#include <limits>

namespace frame {

// The nearest integer, halves to the even neighbour (the default rounding mode, which the
// entry points keep); beyond the int32 range the nearest end of it, NaN 0. Checked before
// converting: an out-of-range conversion would raise an invalid-operation exception where
// the host has unmasked it.
inline int32_t RoundHalfEven(double value) noexcept {
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::nearbyint(value);
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

} // namespace frame
