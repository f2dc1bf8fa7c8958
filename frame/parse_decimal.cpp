// ParseDecimal of numbers.h, with a conversion of its own to the nearest double: the C++
// library's std::from_chars for doubles would add some 40 KB to every DLL that reads one.
#include "numbers.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace frame {
namespace {

bool IsDecimalDigit(wchar_t c) noexcept {
    return c >= L'0' && c <= L'9';
}

bool IsCSpace(wchar_t c) noexcept {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

bool EqualsIgnoringAsciiCase(TextView text, std::string_view word) noexcept {
    if (text.size() != word.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
        char w = word[i];
        if (w >= 'A' && w <= 'Z') {
            w = static_cast<char>(w - 'A' + 'a');
        }
        if (c != static_cast<wchar_t>(w)) {
            return false;
        }
    }
    return true;
}

// Unsigned big integer in base 2^32, least significant limb first, no leading zero limbs:
// just enough arithmetic to divide one decimal-built number by another exactly.
class BigInt {
public:
    explicit BigInt(uint32_t value) {
        if (value != 0) {
            limbs_.push_back(value);
        }
    }

    void MultiplyAdd(uint32_t factor, uint32_t addend) {
        uint64_t carry = addend;
        for (uint32_t& limb : limbs_) {
            const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
            limb = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<uint32_t>(carry));
        }
    }

    void MultiplyByPowerOfTen(int64_t exponent) {
        for (; exponent >= 9; exponent -= 9) {
            MultiplyAdd(1000000000u, 0);
        }
        uint32_t rest = 1;
        for (; exponent > 0; --exponent) {
            rest *= 10;
        }
        MultiplyAdd(rest, 0);
    }

    void ShiftLeft(int64_t bits) {
        if (limbs_.empty() || bits <= 0) {
            return;
        }
        const auto wholeLimbs = static_cast<size_t>(bits / 32);
        const auto rest = static_cast<unsigned>(bits % 32);
        if (rest != 0) {
            uint32_t carry = 0;
            for (uint32_t& limb : limbs_) {
                const uint32_t next = limb >> (32 - rest);
                limb = limb << rest | carry;
                carry = next;
            }
            if (carry != 0) {
                limbs_.push_back(carry);
            }
        }
        limbs_.insert(limbs_.begin(), wholeLimbs, 0u);
    }

    void ShiftRightOne() {
        for (size_t i = 0; i < limbs_.size(); ++i) {
            const uint32_t next = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
            limbs_[i] = limbs_[i] >> 1 | next << 31;
        }
        if (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

    int64_t BitLength() const {
        if (limbs_.empty()) {
            return 0;
        }
        return static_cast<int64_t>(limbs_.size() - 1) * 32 + std::bit_width(limbs_.back());
    }

    bool IsZero() const { return limbs_.empty(); }

    // *this < other
    bool Less(const BigInt& other) const {
        if (limbs_.size() != other.limbs_.size()) {
            return limbs_.size() < other.limbs_.size();
        }
        for (size_t i = limbs_.size(); i-- > 0;) {
            if (limbs_[i] != other.limbs_[i]) {
                return limbs_[i] < other.limbs_[i];
            }
        }
        return false;
    }

    // *this -= other, where other <= *this.
    void Subtract(const BigInt& other) {
        int64_t borrow = 0;
        for (size_t i = 0; i < limbs_.size(); ++i) {
            int64_t difference = static_cast<int64_t>(limbs_[i]) - borrow -
                                 (i < other.limbs_.size() ? other.limbs_[i] : 0);
            borrow = difference < 0 ? 1 : 0;
            limbs_[i] = static_cast<uint32_t>(difference + (borrow << 32));
        }
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

private:
    std::vector<uint32_t> limbs_;
};

// Enough significant digits to decide the rounding of any double (the exact decimal value of
// a midpoint between two doubles has at most 767); later digits only count as non-zero.
constexpr size_t kSignificantDigits = 800;

// The double nearest to digits * 10^exponent10 (ties to even), with the sign applied.
// `digits` holds decimal digits without leading zeros: a wide text, as the DLLs' other texts
// are, so that no second kind of string is built into them.
double NearestDouble(Text digits, int64_t exponent10, bool negative) {
    while (!digits.empty() && digits.back() == L'0') {
        digits.pop_back();
        ++exponent10;
    }
    const double zero = negative ? -0.0 : 0.0;
    if (digits.empty()) {
        return zero;
    }
    if (digits.size() > kSignificantDigits) {
        // What was cut is not zero (trailing zeros are gone): a final 1 keeps it sticky.
        exponent10 += static_cast<int64_t>(digits.size() - kSignificantDigits - 1);
        digits.resize(kSignificantDigits);
        digits += L'1';
    }
    // The value lies in [10^(magnitude - 1), 10^magnitude).
    const int64_t magnitude = static_cast<int64_t>(digits.size()) + exponent10;
    if (magnitude > 310) {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    if (magnitude < -330) {
        return zero; // below half the smallest subnormal
    }

    // value = numerator / denominator * 2^binaryExponent
    BigInt numerator(0);
    for (const wchar_t digit : digits) {
        numerator.MultiplyAdd(10, static_cast<uint32_t>(digit - L'0'));
    }
    BigInt denominator(1);
    if (exponent10 >= 0) {
        numerator.MultiplyByPowerOfTen(exponent10);
    } else {
        denominator.MultiplyByPowerOfTen(-exponent10);
    }
    // Scale so that the quotient has 63 or 64 bits.
    int64_t binaryExponent = 0;
    const int64_t spread = numerator.BitLength() - denominator.BitLength();
    if (spread < 63) {
        numerator.ShiftLeft(63 - spread);
        binaryExponent -= 63 - spread;
    } else {
        denominator.ShiftLeft(spread - 63);
        binaryExponent += spread - 63;
    }
    uint64_t quotient = 0;
    BigInt step = denominator;
    step.ShiftLeft(63);
    for (int bit = 63; bit >= 0; --bit, step.ShiftRightOne()) {
        if (!numerator.Less(step)) {
            numerator.Subtract(step);
            quotient |= uint64_t{1} << bit;
        }
    }
    const bool sticky = !numerator.IsZero();

    // Keep 53 bits, fewer for a subnormal result, rounding the rest half to even.
    const int length = std::bit_width(quotient);
    const int64_t leadingExponent = length - 1 + binaryExponent;
    const int64_t keep = leadingExponent >= -1022 ? 53 : leadingExponent + 1075;
    if (keep < 0) {
        return zero;
    }
    const auto drop = static_cast<int>(length - keep); // 10 to 64
    uint64_t kept = drop >= 64 ? 0 : quotient >> drop;
    const bool half = ((quotient >> (drop - 1)) & 1) != 0;
    const uint64_t belowHalf = drop - 1 == 0 ? 0 : quotient & ((uint64_t{1} << (drop - 1)) - 1);
    if (half && (belowHalf != 0 || sticky || (kept & 1) != 0)) {
        ++kept;
    }
    // Built as bits, so that no floating-point operation can overflow or trap.
    uint64_t bits = kept; // a subnormal, or the smallest normal when rounding carried
    if (keep == 53) {
        if (leadingExponent > 1023) {
            bits = 0x7ff0000000000000u;
        } else {
            // The implicit bit of `kept` adds the last 1 to the biased exponent.
            bits = (static_cast<uint64_t>(leadingExponent + 1022) << 52) + kept;
        }
    }
    if (bits >= 0x7ff0000000000000u) {
        bits = 0x7ff0000000000000u;
    }
    const double magnitudeValue = std::bit_cast<double>(bits);
    return negative ? -magnitudeValue : magnitudeValue;
}

} // namespace

double ParseDecimal(TextView text) noexcept {
    if (EqualsIgnoringAsciiCase(text, "+Infinity")) {
        return std::numeric_limits<double>::infinity();
    }
    if (EqualsIgnoringAsciiCase(text, "-Infinity")) {
        return -std::numeric_limits<double>::infinity();
    }
    if (EqualsIgnoringAsciiCase(text, "NaN")) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    try {
        size_t i = 0;
        while (i < text.size() && IsCSpace(text[i])) {
            ++i;
        }
        bool negative = false;
        if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
            negative = text[i] == L'-';
            ++i;
        }
        Text digits; // without leading zeros
        size_t mantissaDigits = 0;
        int64_t fractionDigits = 0;
        bool inFraction = false;
        for (; i < text.size(); ++i) {
            const wchar_t c = text[i];
            if (IsDecimalDigit(c)) {
                ++mantissaDigits;
                if (inFraction) {
                    ++fractionDigits;
                }
                if (c != L'0' || !digits.empty()) {
                    digits += c;
                }
            } else if (c == L'.' && !inFraction) {
                inFraction = true;
            } else {
                break;
            }
        }
        if (mantissaDigits == 0) {
            return 0.0;
        }
        // An exponent counts only when at least one digit follows the "e" and its sign.
        int64_t exponent = 0;
        if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
            size_t j = i + 1;
            bool negativeExponent = false;
            if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) {
                negativeExponent = text[j] == L'-';
                ++j;
            }
            for (; j < text.size() && IsDecimalDigit(text[j]); ++j) {
                if (exponent < 100000000) { // far beyond any double either way
                    exponent = exponent * 10 + (text[j] - L'0');
                }
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
        }
        return NearestDouble(std::move(digits), exponent - fractionDigits, negative);
    } catch (...) {
        return 0.0;
    }
}

} // namespace frame
