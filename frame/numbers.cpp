#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace frame {
namespace {

int DigitValue(wchar_t c, unsigned base) noexcept {
    int value = -1;
    if (c >= L'0' && c <= L'9') {
        value = c - L'0';
    } else if (c >= L'a' && c <= L'f') {
        value = c - L'a' + 10;
    } else if (c >= L'A' && c <= L'F') {
        value = c - L'A' + 10;
    }
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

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

int64_t ParseInt(TextView text) noexcept {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == L'$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == L'%') {
        base = 2;
        ++i;
    }
    uint64_t value = 0; // unsigned, so that overflow wraps without undefined behaviour
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) {
            break;
        }
        value = value * base + static_cast<unsigned>(digit);
    }
    if (negative) {
        value = 0 - value;
    }
    return static_cast<int64_t>(value);
}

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
        std::string number;
        if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
            if (text[i] == L'-') {
                number += '-';
            }
            ++i;
        }
        size_t mantissaDigits = 0;
        long long magnitude = 0; // decimal exponent of the leading non-zero digit, plus one
        bool seenNonZero = false;
        bool inFraction = false;
        for (; i < text.size(); ++i) {
            const wchar_t c = text[i];
            if (IsDecimalDigit(c)) {
                ++mantissaDigits;
                if (c != L'0') {
                    seenNonZero = true;
                }
                if (!inFraction && seenNonZero) {
                    ++magnitude;
                } else if (inFraction && !seenNonZero) {
                    --magnitude;
                }
                number += static_cast<char>(c);
            } else if (c == L'.' && !inFraction) {
                inFraction = true;
                number += '.';
            } else {
                break;
            }
        }
        if (mantissaDigits == 0) {
            return 0.0;
        }
        // An exponent counts only when at least one digit follows the "e" and its sign.
        if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
            size_t j = i + 1;
            bool negativeExponent = false;
            if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) {
                negativeExponent = text[j] == L'-';
                ++j;
            }
            if (j < text.size() && IsDecimalDigit(text[j])) {
                number += negativeExponent ? "e-" : "e";
                long long exponent = 0;
                for (; j < text.size() && IsDecimalDigit(text[j]); ++j) {
                    number += static_cast<char>(text[j]);
                    if (exponent < 100000000) {
                        exponent = exponent * 10 + (text[j] - L'0');
                    }
                }
                magnitude += negativeExponent ? -exponent : exponent;
            }
        }
        double value = 0.0;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
        if (result.ec == std::errc::result_out_of_range) {
            const bool negative = !number.empty() && number[0] == '-';
            const double limit = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
            return negative ? -limit : limit;
        }
        return result.ec == std::errc() ? value : 0.0;
    } catch (...) {
        return 0.0;
    }
}

Text FormatInt(int64_t value) {
    return Widen(std::to_string(value));
}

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
