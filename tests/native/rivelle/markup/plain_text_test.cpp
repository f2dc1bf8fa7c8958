// The plain text of a markup: what a display window shows, for screen readers.
#include "rivelle/markup/plain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace rivelle::markup {
namespace {

std::string Narrow(const Text& text) {
    std::string bytes;
    for (const wchar_t unit : text) {
        bytes += unit >= 0x20 && unit < 0x7F ? std::string(1, static_cast<char>(unit))
                                             : "\\u" + std::to_string(static_cast<unsigned>(unit));
    }
    return bytes;
}

TEST(PlainText, KeepsWhatTheWindowShows) {
    const struct {
        const wchar_t* markup;
        const wchar_t* plain;
    } cases[] = {
        {L"", L""},
        {L"Hello <b>World</b>!", L"Hello World!"},
        {L"<color=red>a</color><size=30>b</size><font=Courier New>c</font><i><u><s>d</s></u></i>",
         L"abcd"},
        // Line breaks, written as tags or as the editor stores them, are one space each.
        {L"one<br>two", L"one two"},
        {L"one<br><br>two", L"one  two"},
        {L"one\r\ntwo\nthree\rfour", L"one two three four"},
        {L"one<br>\r\ntwo", L"one  two"},
        {L"\n\r", L"  "},
        {L"tab\there", L"tab here"},
        // Pictures are left out, with whatever their element holds.
        {L"Picture {img width=48}pic.bmp{/img} here", L"Picture  here"},
        {L"<img>a<br><b>.bmp{/img}b", L"<img>a .bmp{/img}b"},
        {L"{img}x.bmp{/img}", L""},
        // What stays literal in the window stays in the text.
        {L"Unknown <x> and <B>upper</B>", L"Unknown <x> and <B>upper</B>"},
        {L"a < b > c", L"a < b > c"},
        {L"text{img}a.bmp", L"text{img}a.bmp"},
        {L"<x<b>y", L"<xy"},
        {L"{b}not a tag{/b}", L"{b}not a tag{/b}"},
        {L"Caf\x00E9 <b>cr\x00E8me</b> \x20AC", L"Caf\x00E9 cr\x00E8me \x20AC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Narrow(PlainText(ParseMarkup(c.markup))), Narrow(c.plain)) << Narrow(c.markup);
    }
}

// A link's name for screen readers: its words as the window text holds them.
TEST(LinkWords, AreTheLinksTextWithoutBlanksAtItsEnds) {
    const ParsedMarkup parsed =
        ParseMarkup(L"Go <link=A> <b>Start</b> now </link>| <link=B>two<br>lines</link> "
                    L"<link=C>{img}p.bmp{/img}</link><link=D>x{img}p.bmp{/img}y");
    ASSERT_EQ(parsed.links.size(), 4u);
    EXPECT_EQ(Narrow(LinkWords(parsed, 1)), "Start now");
    EXPECT_EQ(Narrow(LinkWords(parsed, 2)), "two lines");
    EXPECT_EQ(Narrow(LinkWords(parsed, 3)), ""); // only a picture
    EXPECT_EQ(Narrow(LinkWords(parsed, 4)), "xy");
    EXPECT_EQ(Narrow(LinkWords(parsed, 5)), "");
    // The window text holds every link's words where they stand.
    EXPECT_EQ(Narrow(PlainText(parsed)), "Go  Start now | two lines xy");
}

} // namespace
} // namespace rivelle::markup
