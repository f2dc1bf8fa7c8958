#include "rivelle/display/background.h"

#include <gtest/gtest.h>

#include <string>

namespace rivelle {
namespace {

TEST(ReadBackground, ReadsTransparentHashColoursAndNumbers) {
    struct Case {
        const wchar_t* text;
        uint32_t colour;
        bool transparent;
        bool understood;
    };
    const Case cases[] = {
        {L"", 0xFFFFFF, false, true},
        {L"transparent", 0xFFFFFF, true, true},
        {L"TransParent", 0xFFFFFF, true, true},
        {L" transparent", 0x000000, false, false}, // a number, and no digits
        {L"#FF0000", 0x0000FF, false, true},
        {L"#00ff7a", 0x7AFF00, false, true},
        {L"#12345", 0x000000, false, false},
        {L"#FFGG00", 0x0000FF, false, false}, // a pair read up to its first non-digit
        {L"255", 0x0000FF, false, true},
        {L"16711680", 0xFF0000, false, true},
        {L" -1", 0xFFFFFFFF, false, true},
        {L"$FF00", 0x00FF00, false, true},
        {L"%11", 0x000003, false, true},
        {L"red", 0x000000, false, false},
        {L"12px", 0x00000C, false, false},
        {L"$", 0x000000, false, false},
        {L"%12", 0x000001, false, false},
    };
    for (const Case& c : cases) {
        const BackgroundReading reading = ReadBackground(c.text);
        const std::string name(c.text, c.text + std::wcslen(c.text));
        EXPECT_EQ(reading.colour, c.colour) << name;
        EXPECT_EQ(reading.transparent, c.transparent) << name;
        EXPECT_EQ(IsUnderstoodBackground(c.text), c.understood) << name;
    }
}

} // namespace
} // namespace rivelle
