#include "orvisa/rgb_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvisa {
namespace {

TEST(ParseRgbText, ReadsThreeClampedChannels) {
    const std::pair<const wchar_t*, Rgb> cases[] = {
        {L"255,0,0", {255, 0, 0}},
        {L"  10 , 20 ,  30  ", {10, 20, 30}},
        {L"300,-5,abc", {255, 0, 0}},
        {L"1,2,3,4", {1, 2, 3}},      // blue is "3,4", read up to the comma
        {L",,", {0, 0, 0}},           // empty parts read 0
        {L"$ff,%11,+7", {255, 3, 7}}, // the lenient integer rules
        {L"\t9,8x,7 7", {9, 8, 7}},   // tabs skipped by the integer rule; trailing junk ignored
        {L"- 5,4294967297,4294967295", {0, 1, 0}}, // low 32 bits: 1 and -1
        {L"12.9,0x40,1e3", {12, 0, 1}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseRgbText(text), std::optional<Rgb>(expected)) << std::wstring(text).c_str();
    }
}

TEST(ParseRgbText, NeedsTwoCommas) {
    for (const wchar_t* text : {L"", L"1,2", L"255 0 0", L"1;2;3", L","}) {
        EXPECT_EQ(ParseRgbText(text), std::nullopt) << std::wstring(text).c_str();
    }
}

} // namespace
} // namespace orvisa
