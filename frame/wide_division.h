#pragma once
// 64-bit division by a 32-bit divisor in 32-bit steps. Pure logic: no windows.h.
// On the 32-bit target, `/` and `%` of 64-bit values call the runtime's general 64-by-64-bit
// division, about 1 KB of code in each DLL that uses it once; these few steps cost a tenth of
// that and are exact.
#include <cstdint>

namespace frame {

struct WideQuotient {
    uint64_t quotient;
    uint32_t remainder;
};

// `value / divisor` and `value % divisor`; `divisor` is not 0.
constexpr WideQuotient DivideWide(uint64_t value, uint32_t divisor) noexcept {
    // The high word by an ordinary division, then the low word's bits one at a time: the
    // remainder stays below the divisor, so it fits in 33 bits after each shift.
    const auto high = static_cast<uint32_t>(value >> 32);
    uint64_t quotient = uint64_t{high / divisor} << 32;
    uint64_t remainder = high % divisor;
    const auto low = static_cast<uint32_t>(value);
    for (int bit = 31; bit >= 0; --bit) {
        remainder = remainder << 1 | (low >> bit & 1);
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= uint64_t{1} << bit;
        }
    }
    return {quotient, static_cast<uint32_t>(remainder)};
}

// `value / divisor` as C++ divides signed numbers: truncated toward zero. `divisor` is not 0,
// and the quotient fits (not INT64_MIN / -1).
constexpr int64_t DivideWideSigned(int64_t value, int32_t divisor) noexcept {
    const uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const uint32_t by =
        divisor < 0 ? 0 - static_cast<uint32_t>(divisor) : static_cast<uint32_t>(divisor);
    const uint64_t quotient = DivideWide(magnitude, by).quotient;
    return (value < 0) != (divisor < 0) ? static_cast<int64_t>(0 - quotient)
                                        : static_cast<int64_t>(quotient);
}

} // namespace frame
