// libFuzzer target for the number rules: nothing may fault, what FormatDecimal writes must
// read back to the same double and agree with the C library's correctly rounded %f, and
// ParseDecimal must agree with the C library's strtod on the texts both read alike.
#include "frame/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    }
    frame::ParseInt(text);
    const double value = frame::ParseDecimal(text);

    // strtod reads the same longest number at the start; it also reads hexadecimal, names
    // and white space of its own, so only texts of digits, dots, signs and exponents count.
    const bool plain =
        !text.empty() && text.find_first_not_of(L"0123456789.eE+-") == std::wstring::npos;
    if (plain) {
        const std::string narrow(text.begin(), text.end());
        const double expected = std::strtod(narrow.c_str(), nullptr);
        if (std::memcmp(&expected, &value, sizeof value) != 0) {
            std::abort();
        }
    }

    if (size >= 8) {
        double bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        const int decimals = size > 8 ? data[8] % 40 : 4;
        if (std::isfinite(bits) && std::fabs(bits) < 1e30) {
            char expected[128];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, bits);
            const std::wstring written = frame::FormatDecimal(bits, decimals);
            const std::string narrow(written.begin(), written.end());
            if (narrow != expected && !(bits == 0 && std::signbit(bits))) {
                std::abort();
            }
        }
        if (std::isfinite(bits) && (bits == 0 || std::fabs(bits) > 1e-290)) {
            if (frame::ParseDecimal(frame::FormatDecimal(bits, 512)) != bits) {
                std::abort();
            }
        }
    }
    if (std::isfinite(value) && std::fabs(value) > 1e-290 && std::fabs(value) < 1e300) {
        if (frame::ParseDecimal(frame::FormatDecimal(value, 512)) != value) {
            std::abort();
        }
    }
    return 0;
}
