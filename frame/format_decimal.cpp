// FormatDecimal of numbers.h.
#include "numbers.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace frame {
namespace {

// Unsigned big integer in base 10^9, least significant limb first: just enough arithmetic
// to write a double's exact binary value in decimal.
class DecimalBig {
public:
    explicit DecimalBig(uint64_t value) {
        do {
            limbs_.push_back(static_cast<uint32_t>(value % kBase));
            value /= kBase;
        } while (value != 0);
    }

    void MultiplyBy(uint32_t factor) {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs_) {
            const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
            limb = static_cast<uint32_t>(product % kBase);
            carry = product / kBase;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    void MultiplyByPowerOfTwo(int exponent) {
        for (; exponent >= 29; exponent -= 29) {
            MultiplyBy(1u << 29);
        }
        if (exponent > 0) {
            MultiplyBy(1u << exponent);
        }
    }

    void MultiplyByPowerOfFive(int exponent) {
        for (; exponent >= 13; exponent -= 13) {
            MultiplyBy(1220703125u); // 5^13
        }
        uint32_t rest = 1;
        for (; exponent > 0; --exponent) {
            rest *= 5;
        }
        if (rest != 1) {
            MultiplyBy(rest);
        }
    }

    std::string Digits() const {
        std::string out = std::to_string(limbs_.back());
        char chunk[16];
        for (size_t i = limbs_.size() - 1; i-- > 0;) {
            const std::string part = std::to_string(limbs_[i]);
            std::memset(chunk, '0', 9);
            std::memcpy(chunk + 9 - part.size(), part.data(), part.size());
            out.append(chunk, 9);
        }
        return out;
    }

private:
    static constexpr uint32_t kBase = 1000000000u;
    std::vector<uint32_t> limbs_;
};

// Adds one unit in the last place of a string of decimal digits; may grow it by a digit.
void IncrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

Text Widen(const std::string& narrow) {
    return Text(narrow.begin(), narrow.end());
}

} // namespace

Text FormatDecimal(double value, int decimals) {
    if (decimals < 0) {
        decimals = 0;
    } else if (decimals > 512) {
        decimals = 512;
    }
    if (std::isnan(value)) {
        return L"NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? L"+Infinity" : L"-Infinity";
    }
    const bool negative = std::signbit(value) && value != 0.0;

    // value = mantissa * 2^exponent exactly, with an integer mantissa.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;

    DecimalBig big(mantissa);
    int fractionDigits = 0; // digits of `big` that lie after the decimal point
    if (exponent >= 0) {
        big.MultiplyByPowerOfTwo(exponent);
    } else {
        // m / 2^k == m * 5^k / 10^k
        big.MultiplyByPowerOfFive(-exponent);
        fractionDigits = -exponent;
    }
    std::string digits = big.Digits();
    if (static_cast<int>(digits.size()) <= fractionDigits) {
        digits.insert(0, static_cast<size_t>(fractionDigits) - digits.size() + 1, '0');
    }

    if (fractionDigits > decimals) {
        const size_t keep = digits.size() - static_cast<size_t>(fractionDigits - decimals);
        const char first = digits[keep];
        const bool restNonZero = digits.find_first_not_of('0', keep + 1) != std::string::npos;
        const bool lastOdd = ((digits[keep - 1] - '0') & 1) != 0;
        digits.erase(keep);
        if (first > '5' || (first == '5' && (restNonZero || lastOdd))) {
            IncrementDigits(digits);
        }
    } else {
        digits.append(static_cast<size_t>(decimals - fractionDigits), '0');
    }

    const size_t integerDigits = digits.size() - static_cast<size_t>(decimals);
    std::string out;
    out.reserve(digits.size() + 2);
    if (negative) {
        out += '-';
    }
    out.append(digits, 0, integerDigits);
    if (decimals > 0) {
        out += '.';
        out.append(digits, integerDigits, std::string::npos);
    }
    return Widen(out);
}

} // namespace frame
