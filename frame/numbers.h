#pragma once
// Lenient number reading and exact number writing for parameters and host variables.
// Pure logic: no windows.h, so it is tested natively under the sanitizers and fuzzed.
#include "text.h"

#include <cstdint>

namespace frame {

// Leading blanks/tabs, one optional sign, then "$" hex, "%" binary or decimal digits.
// Stops at the first non-digit; no digits read as 0. Accumulates in 64 bits and wraps.
int64_t ParseInt(TextView text) noexcept;
// Whether ParseInt finds at least one digit: "0" and " -$1F" do, "", "-" and "abc" do not.
bool ReadsAsInt(TextView text) noexcept;

// Callers that store a parameter into a 32-bit field keep the low 32 bits.
inline int32_t Low32(int64_t value) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// "+Infinity", "-Infinity", "NaN" (any case) or the longest decimal number at the start
// after white space, always with "." as separator, as the nearest double (ties to even);
// 0 when there is none.
double ParseDecimal(TextView text) noexcept;

Text FormatInt(int64_t value);

// Fixed-point text with exactly `decimals` digits after "." (clamped to 0..512), correctly
// rounded (ties to even on the exact binary value); negative zero has no sign.
Text FormatDecimal(double value, int decimals);

} // namespace frame
