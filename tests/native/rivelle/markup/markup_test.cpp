// The markup parser and the colour readers, from a table of texts and the items they give.
// Built natively under the sanitizers and, unchanged, as a 32-bit Windows test under Wine.
#include "rivelle/markup/markup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace rivelle::markup {

// Readable failure messages: the items as text.
void PrintTo(const LayoutItem& item, std::ostream* out) {
    auto narrow = [](const Text& text) {
        std::string bytes;
        for (const wchar_t unit : text) {
            if (unit >= 0x20 && unit < 0x7F) {
                bytes += static_cast<char>(unit);
            } else {
                bytes += "\\u" + std::to_string(static_cast<unsigned>(unit));
            }
        }
        return bytes;
    };
    if (const auto* run = std::get_if<TextRun>(&item)) {
        const RunStyle& s = run->style;
        *out << "run '" << narrow(run->text) << "' " << (s.bold ? "b" : "") << (s.italic ? "i" : "")
             << (s.underline ? "u" : "") << (s.strike ? "s" : "") << " color=" << std::hex
             << s.color << std::dec << " size=" << s.size << " font='" << narrow(s.font) << "'";
    } else if (const auto* image = std::get_if<ImageItem>(&item)) {
        *out << "image '" << narrow(image->file) << "' " << image->width << "x" << image->height
             << " align='" << narrow(image->align) << "'";
    } else {
        *out << "break size=" << std::get<LineBreak>(item).size;
    }
}

namespace {

constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kGreen = 0x00FF00;

RunStyle Plain() {
    return {};
}
RunStyle Bold() {
    RunStyle style;
    style.bold = true;
    return style;
}
RunStyle Colored(ColorRef color) {
    RunStyle style;
    style.color = color;
    return style;
}
RunStyle Sized(int32_t size) {
    RunStyle style;
    style.size = size;
    return style;
}
RunStyle WithFont(Text font) {
    RunStyle style;
    style.font = std::move(font);
    return style;
}

LayoutItem Run(Text text, RunStyle style = Plain()) {
    return TextRun{std::move(text), style};
}
LayoutItem Image(Text file, int32_t width = 0, int32_t height = 0, Text align = L"") {
    return ImageItem{std::move(file), width, height, std::move(align)};
}
LayoutItem Break(int32_t size = 16) {
    return LineBreak{size};
}

struct ParseCase {
    const wchar_t* markup;
    std::vector<LayoutItem> items;
    int32_t referenceSize = 16;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << testing::PrintToString(std::wstring(c.markup));
}

class ParseMarkupTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseMarkupTable, GivesTheItemsInTextOrder) {
    const ParseCase& c = GetParam();
    const ParsedMarkup parsed = ParseMarkup(c.markup);
    EXPECT_EQ(parsed.items, c.items);
    EXPECT_EQ(parsed.referenceSize, c.referenceSize);
}

RunStyle BoldItalicUnderStruck() {
    RunStyle style;
    style.bold = style.italic = style.underline = style.strike = true;
    return style;
}

RunStyle ItalicOnly() {
    RunStyle style;
    style.italic = true;
    return style;
}

const ParseCase kStyleCases[] = {
    {L"", {}},
    {L"Hello <b>World</b>!", {Run(L"Hello "), Run(L"World", Bold()), Run(L"!")}},
    {L"<B>x</B>", {Run(L"<B>x</B>")}},
    {L"<b><b>x</b>y</b>", {Run(L"x", Bold()), Run(L"y")}},
    {L"<b><i><u><s>x</s></u></i></b>", {Run(L"x", BoldItalicUnderStruck())}},
    {L"<i>a<b>b</b>c</i>d",
     {Run(L"a", ItalicOnly()),
      Run(L"b",
          [] {
              RunStyle s = ItalicOnly();
              s.bold = true;
              return s;
          }()),
      Run(L"c", ItalicOnly()), Run(L"d")}},
    {L"<color=red>a</color>b", {Run(L"a", Colored(kRed)), Run(L"b")}},
    {L"<color=Red>a", {Run(L"a", Colored(kRed))}},
    {L"<color= red>a", {Run(L"a", Colored(kRed))}},
    {L"<color=RED >a", {Run(L"a", Colored(kRed))}},
    {L"<color=#00FF00>a", {Run(L"a", Colored(kGreen))}},
    {L"<color=#0F0>a", {Run(L"a")}},
    {L"<color= #00FF00>a", {Run(L"a")}},
    {L"<color=#FFGG00>a", {Run(L"a", Colored(0x0000FF))}},
    {L"<color=#1G0000>a", {Run(L"a", Colored(0x000001))}},
    {L"<color=#123456>a", {Run(L"a", Colored(0x563412))}},
    {L"<color=blue>a<color=>b", {Run(L"a", Colored(0xFF0000)), Run(L"b")}},
    {L"<size=100>a", {Run(L"a", Sized(72))}, 100},
    {L"<size=2>a", {Run(L"a", Sized(8))}},
    {L"<size=abc>a", {Run(L"a", Sized(8))}},
    {L"<size=20>a</size>b", {Run(L"a", Sized(20)), Run(L"b")}, 20},
    {L"<size=$20>a", {Run(L"a", Sized(32))}, 32},
    {L"<size=-5>a", {Run(L"a", Sized(8))}},
    // The low 32 bits of 2^32 + 30 are 30.
    {L"<size=4294967326>a", {Run(L"a", Sized(30))}, 30},
    {L"<font=Courier New>a</font>b", {Run(L"a", WithFont(L"Courier New")), Run(L"b")}},
    {L"<font= Arial>a", {Run(L"a", WithFont(L" Arial"))}},
    {L"<font=>a", {Run(L"a", WithFont(L""))}},
    // A face name has at most 31 units; the system ignores the rest.
    {L"<font=Very Long Face Name Of Thirty-Two!>a",
     {Run(L"a", WithFont(L"Very Long Face Name Of Thirty-T"))}},
    {L"a<x>b", {Run(L"a<x>b")}},
    {L"<br/>", {Run(L"<br/>")}},
    {L"<>", {Run(L"<>")}},
    {L"x < y", {Run(L"x < y")}},
    {L"a > b } c", {Run(L"a > b } c")}},
    {L"<b", {Run(L"<b")}},
    {L"<x<b>y", {Run(L"<x"), Run(L"y", Bold())}},
    {L"<a<b>b>c", {Run(L"<a"), Run(L"b>c", Bold())}},
    {L"{b}x", {Run(L"{b}x")}},
    {L"{<b>x}", {Run(L"{"), Run(L"x}", Bold())}},
    // A line ended in the editor, a lone carriage return or line feed and a tab: one space.
    {L"one\r\ntwo\tthree\n", {Run(L"one two three ")}},
    {L"a\r\rb\n\nc\n\rd", {Run(L"a  b  c  d")}},
    {L"a<br>b", {Run(L"a"), Break(), Run(L"b")}},
    {L"<size=30>a<br></size><br>", {Run(L"a", Sized(30)), Break(30), Break(16)}, 30},
    {L"<br><br>", {Break(), Break()}},
    {L"<BR>", {Run(L"<BR>")}},
    {L"<b>\u00c9t\u00e9 \u4e2d</b>", {Run(L"\u00c9t\u00e9 \u4e2d", Bold())}},
};
INSTANTIATE_TEST_SUITE_P(Styles, ParseMarkupTable, testing::ValuesIn(kStyleCases));

const ParseCase kImageCases[] = {
    {L"{img}pic.bmp{/img}", {Image(L"pic.bmp")}},
    {L"{IMG}pic.bmp{/img}", {Image(L"pic.bmp")}},
    {L"<img>pic.bmp{/img}", {Image(L"pic.bmp")}},
    {L"{img}pic.bmp{/IMG}", {Run(L"{img}pic.bmp{/IMG}")}},
    {L"{img}pic.bmp", {Run(L"{img}pic.bmp")}},
    {L"{img width=100 align=center}a.bmp{/img}", {Image(L"a.bmp", 100, 0, L"center")}},
    {L"{img WIDTH=80}a.bmp{/img}", {Image(L"a.bmp", 80)}},
    {L"{img align=right width=50} x.bmp {/img}", {Image(L"x.bmp", 50, 0, L"right")}},
    {L"{img width=100 height=50}a.bmp{/img}", {Image(L"a.bmp", 100, 50)}},
    {L"{img HeIgHt=$10}a.bmp{/img}", {Image(L"a.bmp", 0, 16)}},
    // Align runs to the next space and keeps its case; an empty value is "".
    {L"{img align=Left height=7}a{/img}", {Image(L"a", 0, 7, L"Left")}},
    {L"{img ALIGN=Center}a{/img}", {Image(L"a", 0, 0, L"Center")}},
    {L"{img align= right}a{/img}", {Image(L"a")}},
    {L"{img align=}a{/img}", {Image(L"a")}},
    {L"{img\talign=a\tb}a{/img}", {Image(L"a", 0, 0, L"a\tb")}},
    {L"{imgwidth=9}a{/img}", {Image(L"a", 9)}},
    {L"{img width=x}a{/img}", {Image(L"a")}},
    {L"{imgfoo}a.bmp{/img}", {Image(L"a.bmp")}},
    // Only spaces are trimmed from the file text.
    {L"{img} a.bmp {/img}", {Image(L"a.bmp")}},
    // A file text that no path can hold, or that holds another element, makes no image: its
    // opener is literal, and what follows is read as text.
    {L"{img}\ta.bmp {/img}", {Run(L"{img} a.bmp {/img}")}},
    {L"{img}a\"b{/img}", {Run(L"{img}a\"b{/img}")}},
    {L"{img}a|b{/img}", {Run(L"{img}a|b{/img}")}},
    {L"{img}a*b{/img}", {Run(L"{img}a*b{/img}")}},
    {L"{img}a>b{/img}", {Run(L"{img}a>b{/img}")}},
    {L"{img}forgot the closer {IMG}b.bmp{/img}",
     {Run(L"{img}forgot the closer "), Image(L"b.bmp")}},
    {L"<img src=x> and <b>bold</b> {img}p.bmp{/img}",
     {Run(L"<img src=x> and "), Run(L"bold", Bold()), Run(L" "), Image(L"p.bmp")}},
    // A width or height of 0 or less is not given.
    {L"{img width=-5 height=-1}a{/img}", {Image(L"a")}},
    {L"{img width=0 height=-2147483648}a{/img}", {Image(L"a")}},
    {L"{img}   {/img}", {Image(L"")}},
    {L"{img}{/img}", {Image(L"")}},
    {L"{img}[Pics]\\logo.bmp{/img}", {Image(L"[Pics]\\logo.bmp")}},
    {L"text{img}a.bmp", {Run(L"text"), Run(L"{img}a.bmp")}},
    {L"<b>a{img}b.bmp{/img}c", {Run(L"a", Bold()), Image(L"b.bmp"), Run(L"c", Bold())}},
    {L"{img}a<br>b.bmp{/img}", {Run(L"{img}a"), Break(), Run(L"b.bmp{/img}")}},
    {L"{img}a<b>b.bmp{/img}x", {Run(L"{img}a"), Run(L"b.bmp{/img}x", Bold())}},
    // Scanning resumes right after the first "{/img}".
    {L"{img}a{/img}{/img}", {Image(L"a"), Run(L"{/img}")}},
    {L"{img}a{/img}{img}b{/img}", {Image(L"a"), Image(L"b")}},
    // The element's body ends at the first "}", even inside "{/img}".
    {L"{img width=5{/img}x", {Run(L"{img width=5{/img}x")}},
    // "<img>" without "{/img}" splits the run and stays literal.
    {L"a<img>b", {Run(L"a"), Run(L"<img>b")}},
    {L"a<imgx>b<b>c", {Run(L"a"), Run(L"<imgx>b"), Run(L"c", Bold())}},
    // A failed brace element: its body is scanned again, and a "<img>" inside it may finish.
    {L"x{img <img>p.bmp{/img}", {Run(L"x"), Run(L"{img "), Image(L"p.bmp")}},
    // Lowering works unit by unit with the system's table, which maps nothing else onto "i".
    {L"{\u0130MG}a{/img}", {Run(L"{\u0130MG}a{/img}")}},
    {L"{img W\u0130DTH=3 width=4}a{/img}", {Image(L"a", 4)}},
};
INSTANTIATE_TEST_SUITE_P(Images, ParseMarkupTable, testing::ValuesIn(kImageCases));

const ParseCase kReferenceSizeCases[] = {
    {L"<size=10>a", {Run(L"a", Sized(10))}, 16},
    {L"<size=40>a<size=30>b", {Run(L"a", Sized(40)), Run(L"b", Sized(30))}, 40},
    {L"<size=200>", {}, 200},
    // The pre-scan is case-sensitive and skips the body of every tag it reads.
    {L"<Size=40>", {Run(L"<Size=40>")}, 16},
    {L"<x<size=40>", {Run(L"<x")}, 16},
    {L"<size=40<size=50>a", {Run(L"a", Sized(40))}, 40},
    // Braces mean nothing to it: a "size=" between "{" and "}" is not a tag ...
    {L"{size=40}", {Run(L"{size=40}")}, 16},
    // ... but a tag between them is one, also inside an image element.
    {L"{<size=40>}", {Run(L"{"), Run(L"}", Sized(40))}, 40},
    {L"{img}<size=50>a.bmp{/img}", {Run(L"{img}"), Run(L"a.bmp{/img}", Sized(50))}, 50},
    {L"<size=2147483647>", {}, 2147483647},
    {L"<size=-100>", {}, 16},
};
INSTANTIATE_TEST_SUITE_P(ReferenceSize, ParseMarkupTable, testing::ValuesIn(kReferenceSizeCases));

TEST(ParseMarkup, StaysLinearOnOpenersWithoutClosers) {
    // The output of a long run of unclosed openers is the text itself; the benchmark measures
    // the cost, this checks that skipping the repeated searches changed nothing.
    for (const Text& text : {Text(65536, L'<'), Text(65536, L'{'), [] {
                                 Text img;
                                 while (img.size() < 65536) {
                                     img += L"{img<";
                                 }
                                 return img;
                             }()}) {
        const ParsedMarkup parsed = ParseMarkup(text);
        ASSERT_FALSE(parsed.items.empty());
        Text joined;
        for (const LayoutItem& item : parsed.items) {
            joined += std::get<TextRun>(item).text;
        }
        EXPECT_EQ(joined, text);
    }
}

// Each item as "text:link" or "[file]:link", a line break as "|".
std::vector<std::wstring> LinkOfEachItem(const ParsedMarkup& parsed) {
    std::vector<std::wstring> out;
    for (const LayoutItem& item : parsed.items) {
        if (const auto* run = std::get_if<TextRun>(&item)) {
            out.push_back(run->text + L":" + std::to_wstring(run->link));
        } else if (const auto* image = std::get_if<ImageItem>(&item)) {
            out.push_back(L"[" + image->file + L"]:" + std::to_wstring(image->link));
        } else {
            out.push_back(L"|");
        }
    }
    return out;
}

TEST(ParseMarkup, LinksNumberTheirWordsAndPicturesInTextOrder) {
    const struct {
        const wchar_t* markup;
        std::vector<std::wstring> items;
        std::vector<std::wstring> links;
    } cases[] = {
        {L"<link=Start>Start</link> | <link=Quit>Quit</link>",
         {L"Start:1", L" | :0", L"Quit:2"},
         {L"Start", L"Quit"}},
        // Styles inside and around a link are its own business; a link changes no style.
        {L"<b>a<link=Go>b</b>c</link>d", {L"a:0", L"b:1", L"c:1", L"d:0"}, {L"Go"}},
        // The inner of two nested links counts; "</link>" ends whichever is open.
        {L"<link=A>x<link=B>y</link>z</link>w", {L"x:1", L"y:2", L"z:0", L"w:0"}, {L"A", L"B"}},
        // Unterminated: to the end of the text, across line breaks.
        {L"<link=A>x<br>y", {L"x:1", L"|", L"y:1"}, {L"A"}},
        // Pictures belong to the link they lie in.
        {L"<link=P>{img}p.bmp{/img}</link>{img}q.bmp{/img}", {L"[p.bmp]:1", L"[q.bmp]:0"}, {L"P"}},
        // A link with nothing in it is none, and takes no number.
        {L"<link=A></link><link=B><br></link><link=C>c", {L"|", L"c:1"}, {L"C"}},
        // The name as written, blanks and all; an empty one is kept for the window to refuse.
        {L"<link= Go Now >x<link=>y", {L"x:1", L"y:2"}, {L" Go Now ", L""}},
        // Lower case only, and a tag needs its ">".
        {L"<Link=A>x</Link>", {L"<Link=A>x</Link>:0"}, {}},
        {L"<link=A x", {L"<link=A x:0"}, {}},
    };
    for (const auto& c : cases) {
        const ParsedMarkup parsed = ParseMarkup(c.markup);
        EXPECT_EQ(LinkOfEachItem(parsed), c.items)
            << testing::PrintToString(std::wstring(c.markup));
        EXPECT_EQ(parsed.links, c.links) << testing::PrintToString(std::wstring(c.markup));
    }
}

struct ColorCase {
    const wchar_t* text;
    ColorRef color;
};

class ParseHexColorTable : public testing::TestWithParam<ColorCase> {};

TEST_P(ParseHexColorTable, ReadsPairsUpToTheirFirstNonDigit) {
    EXPECT_EQ(ParseHexColor(GetParam().text), GetParam().color)
        << testing::PrintToString(std::wstring(GetParam().text));
}

const ColorCase kHexCases[] = {
    {L"#FF0000", 0x0000FF},
    {L"#00ff00", 0x00FF00},
    {L"0000FF", 0xFF0000},
    {L"  #123456  ", 0x563412},
    {L"#1G0000", 0x000001},
    {L"#G10000", 0x000000},
    {L"#FFGG00", 0x0000FF},
    {L"#aBcDeF", 0xEFCDAB},
    {L"#0F0", 0},
    {L"#1234567", 0},
    {L"", 0},
    {L"#", 0},
    {L"##12345", 0x452300},
    {L"\t#FF0000", 0},
    {L"#FF0000\t", 0},
    {L"# FF FF", 0xFF0F00},
    {L"#-1-1-1", 0},
    {L"#FFFFFF", 0xFFFFFF},
};
INSTANTIATE_TEST_SUITE_P(Hex, ParseHexColorTable, testing::ValuesIn(kHexCases));

class ColorFromNameTable : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorFromNameTable, KnowsTenWords) {
    EXPECT_EQ(ColorFromName(GetParam().text), GetParam().color);
}

const ColorCase kNameCases[] = {
    {L"red", 0x0000FF},    {L"green", 0x00FF00},
    {L"blue", 0xFF0000},   {L"yellow", 0x00FFFF},
    {L"cyan", 0xFFFF00},   {L"magenta", 0xFF00FF},
    {L"black", 0},         {L"white", 0xFFFFFF},
    {L"gray", 0x808080},   {L"grey", 0x808080},
    {L" GrEy ", 0x808080}, {L"\tred", 0},
    {L"reds", 0},          {L"", 0},
    {L"#FF0000", 0},       {L"r ed", 0},
};
INSTANTIATE_TEST_SUITE_P(Names, ColorFromNameTable, testing::ValuesIn(kNameCases));

} // namespace
} // namespace rivelle::markup
