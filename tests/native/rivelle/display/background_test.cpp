#include "rivelle/display/background.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace rivelle {
namespace {

// What the window is drawn in, and whether the command-line host's preview takes the text as
// written (it warns otherwise, naming the colour drawn).
TEST(ReadBackground, ReadsEachFormAndFallsBackToWhite) {
    constexpr uint32_t kWhite = 0xFFFFFF;
    struct Case {
        const wchar_t* text;
        uint32_t colour;
        bool transparent;
        bool understood;
    };
    const Case cases[] = {
        // Words: the colour words of <color=...>, any case, blanks around them ignored.
        {L"red", 0x0000FF, false, true},
        {L" Blue ", 0xFF0000, false, true},
        {L"GREY", 0x808080, false, true},
        {L"black", 0, false, true},
        {L"abc", kWhite, false, false},
        {L"red green", kWhite, false, false},
        // "transparent" in any case, also with blanks around it.
        {L"transparent", kWhite, true, true},
        {L"TransParent", kWhite, true, true},
        {L" transparent", kWhite, true, true},
        {L"TRANSPARENT  ", kWhite, true, true},
        {L"transparentx", kWhite, false, false},
        // "#" colours: six digits as the markup reads them, three digits doubled.
        {L"#FF0000", 0x0000FF, false, true},
        {L"#00ff7a", 0x7AFF00, false, true},
        {L"#0078D7", 0xD77800, false, true},
        {L"#FFGG00", 0x0000FF, false, false}, // a pair read up to its first non-digit
        {L"#F00", 0x0000FF, false, true},
        {L" #0f8 ", 0x88FF00, false, true},
        {L"#F0G", kWhite, false, false},
        {L"#", kWhite, false, false},
        {L"#FF00", kWhite, false, false},
        {L"#12345", kWhite, false, false},
        {L"#FF00000", kWhite, false, false},
        // Numbers: the COLORREF, red in the lowest byte; "0" stays black.
        {L"0", 0, false, true},
        {L"255", 0x0000FF, false, true},
        {L"16711680", 0xFF0000, false, true},
        {L" 255 ", 0x0000FF, false, true},
        {L" -1", 0xFFFFFFFF, false, true},
        {L"$FF00", 0x00FF00, false, true},
        {L"%11", 0x000003, false, true},
        {L"12px", 0x00000C, false, false},
        {L"%12", 0x000001, false, false},
        {L"$", kWhite, false, false},
        {L"-", kWhite, false, false},
        // Empty: white, as written.
        {L"", kWhite, false, true},
        {L"   ", kWhite, false, true},
    };
    for (const Case& c : cases) {
        const BackgroundReading reading = ReadBackground(c.text);
        const std::string name(c.text, c.text + std::wcslen(c.text));
        EXPECT_EQ(reading.colour, c.colour) << '"' << name << '"';
        EXPECT_EQ(reading.transparent, c.transparent) << '"' << name << '"';
        EXPECT_EQ(IsUnderstoodBackground(c.text), c.understood) << '"' << name << '"';
    }
}

} // namespace
} // namespace rivelle
