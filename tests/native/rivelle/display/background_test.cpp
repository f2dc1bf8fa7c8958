#include "rivelle/display/background.h"

#include <gtest/gtest.h>

namespace rivelle {
namespace {

TEST(ReadBackground, ReadsEachFormAndFallsBackToWhite) {
    constexpr uint32_t kWhite = 0xFFFFFF;
    const struct {
        const wchar_t* text;
        uint32_t color;
        bool transparent;
    } cases[] = {
        // Words: the colour words of <color=...>, any case, blanks around them ignored.
        {L"red", 0x0000FF, false},
        {L" Blue ", 0xFF0000, false},
        {L"GREY", 0x808080, false},
        {L"black", 0, false},
        {L"abc", kWhite, false},
        {L"red green", kWhite, false},
        // "transparent", also with blanks around it.
        {L"transparent", kWhite, true},
        {L" transparent", kWhite, true},
        {L"TRANSPARENT  ", kWhite, true},
        {L"transparentx", kWhite, false},
        // "#" colours: six digits as the markup reads them, three digits doubled.
        {L"#FF0000", 0x0000FF, false},
        {L"#0078D7", 0xD77800, false},
        {L"#FFGG00", 0x0000FF, false},
        {L"#F00", 0x0000FF, false},
        {L" #0f8 ", 0x88FF00, false},
        {L"#F0G", kWhite, false},
        {L"#", kWhite, false},
        {L"#FF00", kWhite, false},
        {L"#FF00000", kWhite, false},
        // Numbers: the COLORREF, red in the lowest byte.
        {L"0", 0, false},
        {L"255", 0x0000FF, false},
        {L"16711680", 0xFF0000, false},
        {L"$FF00", 0x00FF00, false},
        {L" 255 ", 0x0000FF, false},
        {L"-", kWhite, false},
        // Empty: white.
        {L"", kWhite, false},
        {L"   ", kWhite, false},
    };
    for (const auto& c : cases) {
        const Background background = ReadBackground(c.text);
        EXPECT_EQ(background.color, c.color) << '"' << testing::PrintToString(c.text) << '"';
        EXPECT_EQ(background.transparent, c.transparent) << testing::PrintToString(c.text);
    }
}

} // namespace
} // namespace rivelle
