// The integer half of the number rules. The decimal functions have files of their own, so
// that a DLL that never reads or writes a decimal does not carry the library's floating-point
// parser or the big-number arithmetic.
#include "numbers.h"
#include "wide_division.h"

#include <iterator>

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

struct IntReading {
    int64_t value = 0;
    bool anyDigit = false;
};

IntReading ReadInt(TextView text) noexcept {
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
    const size_t firstDigit = i;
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
    return {static_cast<int64_t>(value), i > firstDigit};
}

} // namespace

int64_t ParseInt(TextView text) noexcept {
    return ReadInt(text).value;
}

bool ReadsAsInt(TextView text) noexcept {
    return ReadInt(text).anyDigit;
}

// Written digit by digit instead of through std::to_string, which would bring the narrow
// string's code into every DLL. The magnitude is unsigned, so that the most negative value fits.
// Each digit comes from DivideWide: `%` and `/` of 64 bits would bring the runtime's division.
Text FormatInt(int64_t value) {
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    wchar_t digits[20];
    size_t first = std::size(digits);
    do {
        const WideQuotient step = DivideWide(magnitude, 10);
        digits[--first] = static_cast<wchar_t>(L'0' + step.remainder);
        magnitude = step.quotient;
    } while (magnitude != 0);
    Text text(value < 0 ? 1 : 0, L'-');
    text.append(digits + first, std::size(digits) - first);
    return text;
}

} // namespace frame
