#include "frame/numbers.h"
#include "frame/wide_division.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace frame {
namespace {

struct IntCase {
    const wchar_t* text;
    int64_t expected;
};

TEST(ParseInt, ReadsTheLeadingNumberOfEachForm) {
    const IntCase cases[] = {
        {L"12abc", 12},
        {L"  -7", -7},
        {L"$1F", 31},
        {L"$ff", 255},
        {L"%101", 5},
        {L"%102", 2},
        {L"0x1F", 0},
        {L"3.9", 3},
        {L"", 0},
        {L"abc", 0},
        {L"- 5", 0},
        {L"+12", 12},
        {L"$", 0},
        {L"%", 0},
        {L"+", 0},
        {L" \t-$ff", -255},
        {L"\n5", 0}, // only blanks and tabs are skipped
        {L"--5", 0},
        {L"4294967297", 4294967297LL},
        {L"-2147483648", -2147483648LL},
        {L"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {L"9223372036854775808", std::numeric_limits<int64_t>::min()}, // wraps
        {L"18446744073709551617", 1},                                  // 2^64 + 1 wraps
        {L"$FFFFFFFFFFFFFFFF", -1},
        {L"007", 7},
        {L"12 34", 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInt(c.text), c.expected) << "text: [" << std::wstring(c.text).c_str();
    }
}

TEST(ParseInt, ReadsAsIntWhenAnyDigitIsRead) {
    for (const wchar_t* text : {L"0", L"  12", L"-7", L"+$1F", L"%10", L"3abc", L"\t9"}) {
        EXPECT_TRUE(frame::ReadsAsInt(text)) << text;
    }
    for (const wchar_t* text : {L"", L" ", L"-", L"$", L"%2", L"abc", L"#0", L"- 1"}) {
        EXPECT_FALSE(frame::ReadsAsInt(text)) << text;
    }
}

TEST(ParseInt, CallersKeepingThirtyTwoBitsSeeTheLowWord) {
    EXPECT_EQ(Low32(ParseInt(L"4294967297")), 1);
    EXPECT_EQ(Low32(ParseInt(L"4294967295")), -1);
    EXPECT_EQ(Low32(ParseInt(L"-1")), -1);
    EXPECT_EQ(Low32(ParseInt(L"2147483648")), std::numeric_limits<int32_t>::min());
}

TEST(ParseInt, SurvivesAMegabyteOfDigits) {
    const std::wstring text(1 << 20, L'9');
    ParseInt(text); // wraps, must not fault
    EXPECT_EQ(ParseInt(std::wstring(1 << 20, L' ') + L"42"), 42);
}

struct DecimalCase {
    const wchar_t* text;
    double expected;
};

TEST(ParseDecimal, ReadsTheLongestNumberWithADot) {
    const DecimalCase cases[] = {
        {L"0.5", 0.5},
        {L"  -1.25", -1.25},
        {L"+2", 2.0},
        {L"3.", 3.0},
        {L".5", 0.5},
        {L"1e3", 1000.0},
        {L"1E-2", 0.01},
        {L"2e", 2.0},
        {L"2e+", 2.0},
        {L"2.5e1x", 25.0},
        {L"1,5", 1.0},
        {L"abc", 0.0},
        {L"", 0.0},
        {L".", 0.0},
        {L"-", 0.0},
        {L"inf", 0.0},
        {L"Infinity", 0.0},
        {L"0.1", 0.1},
        {L"\t\n 7", 7.0},
        {L"1.2.3", 1.2},
        {L"1e400", std::numeric_limits<double>::infinity()},
        {L"-1e400", -std::numeric_limits<double>::infinity()},
        {L"1e-400", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.expected) << std::wstring(c.text).c_str();
    }
}

TEST(ParseDecimal, NamesOfSpecialValuesIgnoreCase) {
    EXPECT_EQ(ParseDecimal(L"+Infinity"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseDecimal(L"-INFINITY"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(ParseDecimal(L"nan")));
    EXPECT_TRUE(std::isnan(ParseDecimal(L"NaN")));
    EXPECT_EQ(ParseDecimal(L" NaN"), 0.0); // the whole text must be the name
    EXPECT_TRUE(std::signbit(ParseDecimal(L"-0")));
}

TEST(ParseDecimal, IsCorrectlyRoundedLikeTheCLibrary) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        const double value =
            std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 100);
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value);
        const std::wstring wide(text, text + std::char_traits<char>::length(text));
        EXPECT_EQ(ParseDecimal(wide), value) << text;
    }
}

// Halfway cases, the edges of the subnormals and of overflow, and digits far past what a
// double holds, where only whether they are zero decides.
TEST(ParseDecimal, RoundsToTheNearestDoubleTiesToEven) {
    const std::wstring farZeros(900, L'0');
    const DecimalCase cases[] = {
        {L"9007199254740993", 0x1p53},     // halfway: to the even neighbour
        {L"9007199254740995", 0x1p53 + 4}, // halfway: up to the even one
        {L"9007199254740993.00000000000000001", 0x1p53 + 2},
        {L"2.2250738585072011e-308", 0x0.fffffffffffffp-1022}, // largest subnormal
        {L"2.2250738585072014e-308", 0x1p-1022},
        {L"4.9406564584124654e-324", 0x1p-1074},
        {L"2.4703282292062327e-324", 0.0},       // just below half the smallest
        {L"2.4703282292062328e-324", 0x1p-1074}, // just above it
        {L"-2.4703282292062328e-324", -0x1p-1074},
        {L"1.7976931348623157e308", 0x1.fffffffffffffp1023},
        {L"1.7976931348623158e308", 0x1.fffffffffffffp1023}, // below the halfway point
        {L"1.7976931348623159e308", std::numeric_limits<double>::infinity()},
        {L"0.000000000000000000000000000000000001e36", 1.0},
        {L"100000000000000000000000000000000000000000e-41", 1.0},
        {L"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.expected) << std::wstring(c.text).c_str();
    }
    // Past the digits that can matter: a one far out still breaks the tie upwards.
    EXPECT_EQ(ParseDecimal(L"9007199254740993." + farZeros + L"1"), 0x1p53 + 2);
    EXPECT_EQ(ParseDecimal(L"9007199254740993." + farZeros), 0x1p53);
    EXPECT_EQ(ParseDecimal(L"1" + farZeros + L"e-900"), 1.0);
    EXPECT_EQ(ParseDecimal(L"0." + farZeros + L"1e901"), 1.0);
    EXPECT_TRUE(std::signbit(ParseDecimal(L"-1e-400")));
}

// The exact decimal text of mantissa * 2^exponent, written with plain digit-string arithmetic.
std::string ExactDecimal(uint64_t mantissa, int exponent) {
    std::string digits = std::to_string(mantissa); // most significant digit first
    const auto multiply = [&digits](int factor) {
        int carry = 0;
        for (size_t i = digits.size(); i-- > 0;) {
            const int product = (digits[i] - '0') * factor + carry;
            digits[i] = static_cast<char>('0' + product % 10);
            carry = product / 10;
        }
        for (; carry != 0; carry /= 10) {
            digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
        }
    };
    for (int i = 0; i < exponent; ++i) {
        multiply(2);
    }
    if (exponent >= 0) {
        return digits;
    }
    // m / 2^k = m * 5^k / 10^k
    const auto fraction = static_cast<size_t>(-exponent);
    for (size_t i = 0; i < fraction; ++i) {
        multiply(5);
    }
    if (digits.size() <= fraction) {
        digits.insert(0, fraction - digits.size() + 1, '0');
    }
    digits.insert(digits.size() - fraction, ".");
    return digits;
}

// Text just below an exact midpoint: its last digit lowered, or for a whole number one less,
// followed by nines.
std::string JustBelow(std::string exact) {
    if (exact.find('.') != std::string::npos) {
        exact.back() = static_cast<char>(exact.back() - 1); // a midpoint's last digit is 5
        return exact + std::string(30, '9');
    }
    size_t i = exact.size();
    while (exact[--i] == '0') {
        exact[i] = '9';
    }
    --exact[i];
    return exact + "." + std::string(30, '9');
}

// Halfway between two neighbouring doubles the even one wins; a hair above or below decides,
// even when the hair is hundreds of digits out. Subnormal, normal and huge neighbours.
TEST(ParseDecimal, DecidesEveryHalfwayPointByTheExactValue) {
    std::mt19937_64 random(11);
    const auto toText = [](const std::string& narrow) {
        return std::wstring(narrow.begin(), narrow.end());
    };
    for (int i = 0; i < 150; ++i) {
        uint64_t lower = 0; // bits of the lower neighbour
        switch (i % 3) {
        case 0:
            lower = random() % (uint64_t{1} << 52) + 1;
            break;
        case 1:
            lower = (uint64_t{1} << 52) + random() % (uint64_t{2045} << 52);
            break;
        default:
            lower = (uint64_t{2046} << 52) + random() % ((uint64_t{1} << 52) - 1);
            break;
        }
        const int biased = static_cast<int>(lower >> 52);
        const uint64_t fraction = lower & ((uint64_t{1} << 52) - 1);
        const uint64_t mantissa = biased == 0 ? fraction : fraction | uint64_t{1} << 52;
        const int exponent = (biased == 0 ? 1 : biased) - 1075;
        const std::string midpoint = ExactDecimal(2 * mantissa + 1, exponent - 1);
        const double below = std::bit_cast<double>(lower);
        const double above = std::bit_cast<double>(lower + 1);
        const double even = (lower & 1) == 0 ? below : above;
        const std::string point = midpoint.find('.') == std::string::npos ? "." : "";
        EXPECT_EQ(ParseDecimal(toText(midpoint)), even) << midpoint;
        EXPECT_EQ(ParseDecimal(toText(midpoint + point + std::string(900, '0') + "1")), above)
            << midpoint;
        EXPECT_EQ(ParseDecimal(toText(JustBelow(midpoint))), below) << midpoint;
    }
}

struct FormatCase {
    double value;
    int decimals;
    const wchar_t* expected;
};

TEST(FormatDecimal, WritesFixedPointWithExactRounding) {
    const FormatCase cases[] = {
        {1.25, 4, L"1.2500"},
        {-0.0, 4, L"0.0000"},
        {2.0 / 3.0, 4, L"0.6667"},
        {1.5, 4, L"1.5000"},
        {0.75, 4, L"0.7500"},
        {1.0, 0, L"1"},
        {2.5, 0, L"2"}, // tie to even
        {3.5, 0, L"4"},
        {0.125, 2, L"0.12"}, // exact tie in binary
        {0.375, 2, L"0.38"},
        {0.1, 20, L"0.10000000000000000555"},
        {-1.005, 2, L"-1.00"}, // 1.005 is slightly below in binary
        {9.9999, 2, L"10.00"},
        {-0.4, 0, L"-0"},
        {123456789.0, 1, L"123456789.0"},
        {1e21, 0, L"1000000000000000000000"},
        {std::numeric_limits<double>::infinity(), 4, L"+Infinity"},
        {-std::numeric_limits<double>::infinity(), 4, L"-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), 4, L"NaN"},
        {1.5, -3, L"2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDecimal(c.value, c.decimals), c.expected)
            << c.value << " with " << c.decimals;
    }
}

TEST(FormatDecimal, AgreesWithTheCLibraryAndClampsToFiveHundredTwelve) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 3000; ++i) {
        uint64_t bits = random();
        double value = 0;
        static_assert(sizeof value == sizeof bits);
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value) || value == 0.0) {
            continue;
        }
        // Keep the integer part printable in a buffer of reasonable size.
        int exponent = 0;
        value = std::ldexp(std::frexp(value, &exponent), static_cast<int>(random() % 120) - 60);
        const int decimals = static_cast<int>(random() % 40);
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
        const std::wstring wide(expected, expected + std::char_traits<char>::length(expected));
        EXPECT_EQ(FormatDecimal(value, decimals), wide) << expected;
    }
    const std::wstring tiny = FormatDecimal(std::numeric_limits<double>::denorm_min(), 600);
    EXPECT_EQ(tiny.size(), 2u + 512u);
    const std::wstring huge = FormatDecimal(std::numeric_limits<double>::max(), 0);
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.0f", std::numeric_limits<double>::max());
    EXPECT_EQ(huge, std::wstring(expected, expected + std::char_traits<char>::length(expected)));
}

TEST(FormatInt, WritesPlainSignedDecimal) {
    EXPECT_EQ(FormatInt(0), L"0");
    EXPECT_EQ(FormatInt(-2147483648LL), L"-2147483648");
    EXPECT_EQ(FormatInt(std::numeric_limits<int64_t>::min()), L"-9223372036854775808");
    EXPECT_EQ(FormatInt(800), L"800");
    EXPECT_EQ(FormatInt(10), L"10");
    EXPECT_EQ(FormatInt(-7), L"-7");
    EXPECT_EQ(FormatInt(std::numeric_limits<int64_t>::max()), L"9223372036854775807");
}

// The native target divides 64-bit numbers in hardware: the reference for the 32-bit steps.
TEST(DivideWide, AgreesWithTheOperatorsAtTheEdgesAndAtRandom) {
    const uint64_t values[] = {0,
                               1,
                               9,
                               10,
                               0xFFFFFFFF,
                               0x100000000,
                               0x1FFFFFFFF,
                               0x8000000000000000,
                               0xFFFFFFFFFFFFFFFF,
                               12345678901234567890u};
    const uint32_t divisors[] = {1, 2, 3, 10, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    std::mt19937_64 random(27);
    for (int round = 0; round < 20000; ++round) {
        const uint64_t value = round < 80 ? values[round % 10] : random() >> (round % 64);
        const uint32_t divisor = round < 80 ? divisors[round / 10]
                                            : std::max<uint32_t>(1, random() >> (32 + round % 32));
        const WideQuotient got = DivideWide(value, divisor);
        ASSERT_EQ(got.quotient, value / divisor) << value << " / " << divisor;
        ASSERT_EQ(got.remainder, value % divisor) << value << " % " << divisor;
    }
}

TEST(DivideWide, SignedTruncatesTowardZeroAsTheOperatorDoes) {
    const int64_t values[] = {0,
                              7,
                              -7,
                              4611686014132420609,
                              -4611686014132420609,
                              std::numeric_limits<int64_t>::max(),
                              std::numeric_limits<int64_t>::min() + 1};
    const int32_t divisors[] = {1,
                                -1,
                                2,
                                -2,
                                3,
                                -3,
                                std::numeric_limits<int32_t>::max(),
                                std::numeric_limits<int32_t>::min()};
    for (const int64_t value : values) {
        for (const int32_t divisor : divisors) {
            EXPECT_EQ(DivideWideSigned(value, divisor), value / divisor)
                << value << " / " << divisor;
        }
    }
    // The most negative value, by a divisor other than -1.
    EXPECT_EQ(DivideWideSigned(std::numeric_limits<int64_t>::min(), 2),
              std::numeric_limits<int64_t>::min() / 2);
    EXPECT_EQ(
        DivideWideSigned(std::numeric_limits<int64_t>::min(), std::numeric_limits<int32_t>::min()),
        int64_t{1} << 32);
}

} // namespace
} // namespace frame
