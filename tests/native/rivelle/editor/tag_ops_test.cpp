// The editor's text operations, checked against a model of the control: its text comes back
// with CR LF while its positions count a line break as one character.
#include "rivelle/editor/tag_ops.h"
#include "rivelle/markup/markup.h"
#include "rivelle/markup/plain_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rivelle::Selection;
using rivelle::TagEdit;

// The control's text after replacing `selection` with the edit, and the text then selected.
struct Applied {
    std::wstring text;
    std::wstring selected;
};

Applied Apply(const std::wstring& text, Selection selection, const TagEdit& edit) {
    const size_t begin = rivelle::OffsetOfPosition(text, selection.start);
    const size_t end = rivelle::OffsetOfPosition(text, selection.end);
    Applied applied;
    applied.text = text.substr(0, begin) + edit.replacement + text.substr(end);
    applied.selected = std::wstring(rivelle::SelectedText(applied.text, edit.selectAfter));
    return applied;
}

TEST(EditorPositions, LineBreaksCountOnceAndSelectionsFollowThem) {
    const std::wstring text = L"one\r\ntwo\r\nthree words";
    EXPECT_EQ(rivelle::PositionLength(text), 19);
    EXPECT_EQ(rivelle::OffsetOfPosition(text, 4), 5u);  // the "t" after the first break
    EXPECT_EQ(rivelle::OffsetOfPosition(text, 8), 10u); // the "t" of "three"
    EXPECT_EQ(rivelle::OffsetOfPosition(text, 99), text.size());
    EXPECT_EQ(rivelle::SelectedText(text, {8, 13}), L"three");
    EXPECT_EQ(rivelle::SelectedText(text, {13, 8}), L"three");
    EXPECT_EQ(rivelle::SelectedText(text, {2, 5}), L"e\r\nt");
    // A lone CR or LF is a character of its own.
    EXPECT_EQ(rivelle::PositionLength(L"a\rb\nc"), 5);
    EXPECT_EQ(rivelle::SelectedText(L"a\n\r\nb", {1, 3}), L"\n\r\n");
}

TEST(EditorWrap, CaretGetsTheSelectedPlaceholder) {
    const TagEdit edit = rivelle::WrapSelection(L"", 5, L"<b>", L"</b>");
    EXPECT_EQ(edit.replacement, L"<b>text</b>");
    EXPECT_EQ(edit.selectAfter.start, 8);
    EXPECT_EQ(edit.selectAfter.end, 12);
}

TEST(EditorWrap, SelectionStaysSelectedInsideTheTagsAfterLineBreaks) {
    struct Case {
        std::wstring text;
        Selection selection;
        std::wstring opening, closing, expectedText;
    };
    const std::vector<Case> cases = {
        {L"first line\r\nsecond word",
         {18, 22},
         L"<i>",
         L"</i>",
         L"first line\r\nsecond <i>word</i>"},
        {L"a\r\n\r\nb c",
         {5, 6},
         L"<color=#FF0000>",
         L"</color>",
         L"a\r\n\r\nb <color=#FF0000>c</color>"},
        {L"x\r\ny", {0, 3}, L"<size=16>", L"</size>", L"<size=16>x\r\ny</size>"},
        {L"ab\r\n", {3, 3}, L"<font=Arial>", L"</font>", L"ab\r\n<font=Arial>text</font>"},
    };
    for (const Case& c : cases) {
        const std::wstring selected(rivelle::SelectedText(c.text, c.selection));
        const Applied applied =
            Apply(c.text, c.selection,
                  rivelle::WrapSelection(selected, c.selection.start, c.opening, c.closing));
        EXPECT_EQ(applied.text, c.expectedText);
        EXPECT_EQ(applied.selected, selected.empty() ? L"text" : selected) << applied.text;
    }
}

TEST(EditorWrap, RepeatsNestWithTheWordStillSelected) {
    std::wstring text = L"line\r\nHello World";
    Selection selection{5, 10};
    for (int i = 0; i < 2; ++i) {
        const TagEdit edit = rivelle::WrapSelection(rivelle::SelectedText(text, selection),
                                                    selection.start, L"<b>", L"</b>");
        const Applied applied = Apply(text, selection, edit);
        text = applied.text;
        selection = edit.selectAfter;
        EXPECT_EQ(applied.selected, L"Hello");
    }
    EXPECT_EQ(text, L"line\r\n<b><b>Hello</b></b> World");
}

TEST(EditorRemoveTag, EveryChoiceStripsOnlyItsTags) {
    struct Case {
        const wchar_t* choice;
        std::wstring selected, expected;
    };
    const std::vector<Case> cases = {
        {L"Remove All Tags", L"Hello <b>World</b>!", L"Hello World!"},
        {L"Remove All Tags", L"a <b>x\r\n</b>y", L"a x\r\ny"},
        {L"Remove All Tags", L"{img width=10}C:\\pics\\a.bmp{/img}",
         L"{img width=10}C:\\pics\\a.bmp{/img}"},
        // Only the tags the parser takes: every other "<" and ">" is the author's text.
        {L"Remove All Tags", L"1 < 2 and more", L"1 < 2 and more"},
        {L"Remove All Tags", L"2 > 1", L"2 > 1"},
        {L"Remove All Tags", L"Price: a < b, <b>bold</b> text, and c > d",
         L"Price: a < b, bold text, and c > d"},
        {L"Remove All Tags", L"<unknown>x<B>y</b ><br><size=8>z</size><color=red>w</color>",
         L"<unknown>x<B>y</b >zw"},
        {L"Remove All Tags", L"<<b>b>", L"<b>"}, // one pass: what a removal joins stays
        {L"Remove All Tags", L"a{img}p.bmp{/img}<i>b</i><img>q.bmp{/img}",
         L"a{img}p.bmp{/img}b<img>q.bmp{/img}"},
        {L"Bold", L"<B>up</B> <b>low</b>", L"<B>up</B> low"},
        {L"Bold", L"<<b>b>", L"<b>"}, // one pass: what a deletion joins stays
        {L"Italic", L"<i>a</i><b>b</b>", L"a<b>b</b>"},
        {L"Underline", L"<u>a</u><i>b</i>", L"a<i>b</i>"},
        {L"Strike", L"<s>a</s><size=8>b</size>", L"a<size=8>b</size>"},
        {L"Color", L"<color=#FF0000>red</color> <color=#0000FF>blue</color>", L"red blue"},
        {L"Color", L"<COLOR=#FF0000>x</color>", L"<COLOR=#FF0000>x"},
        {L"Color", L"a</color><color=#FF0000 b<color=red", L"a<color=#FF0000 b<color=red"},
        {L"Font", L"<font=Times New Roman>t</font><b>", L"t<b>"},
        {L"Size", L"<size=16>a</size><size=18 b", L"a<size=18 b"},
        {L"Size", L"<size=16>a<size=18 b</size>", L"a"},
        {L"Size", L"<size=<size=8>>x</size>", L">x"},
        {L"Line Break", L"a<br>b<BR>c<br>", L"ab<BR>c"},
    };
    for (const Case& c : cases) {
        const rivelle::RemoveChoice* choice = rivelle::FindRemoveChoice(c.choice);
        ASSERT_NE(choice, nullptr) << c.choice;
        EXPECT_EQ(rivelle::StripTags(c.selected, *choice), c.expected) << c.choice;
    }
}

TEST(EditorRemoveTag, ResultIsSelectedAndAnEmptySelectionIsLeftAlone) {
    const rivelle::RemoveChoice* lineBreak = rivelle::FindRemoveChoice(L"Line Break");
    ASSERT_NE(lineBreak, nullptr);
    const std::wstring text = L"ab\r\nx<br>\r\ny<br>z tail";
    const Selection selection{3, 15};
    const auto edit = rivelle::RemoveTag(rivelle::SelectedText(text, selection), 3, *lineBreak);
    ASSERT_TRUE(edit.has_value());
    const Applied applied = Apply(text, selection, *edit);
    EXPECT_EQ(applied.text, L"ab\r\nx\r\nyz tail");
    EXPECT_EQ(applied.selected, L"x\r\nyz");
    EXPECT_FALSE(rivelle::RemoveTag(L"", 3, *lineBreak).has_value());
}

TEST(EditorRemoveTag, ChoicesAreTheBoxEntriesInOrder) {
    std::vector<std::wstring> names;
    for (const rivelle::RemoveChoice& choice : rivelle::RemoveChoices()) {
        names.emplace_back(choice.name);
    }
    const std::vector<std::wstring> expected = {
        L"Remove All Tags", L"Bold", L"Italic", L"Underline",  L"Strike",
        L"Color",           L"Font", L"Size",   L"Line Break", L"Link"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(rivelle::FindRemoveChoice(L"bold"), nullptr);
}

TEST(EditorTexts, ColourLineHeightAndImagePaths) {
    EXPECT_EQ(rivelle::ColorToHex(0x0000FFu), L"#FF0000");
    EXPECT_EQ(rivelle::ColorToHex(0xFF0000u), L"#0000FF");
    EXPECT_EQ(rivelle::ColorToHex(0x0A0B0Cu), L"#0C0B0A");
    EXPECT_EQ(rivelle::ColorToHex(0xFF00FF00u), L"#00FF00");

    struct LineHeight {
        const wchar_t* box;
        const wchar_t* stored;
    };
    for (const LineHeight& c : {LineHeight{L"2.5 - Very Loose", L"2.5"},
                                {L"1.35", L"1.35"},
                                {L"", L"1.2"},
                                {L" - Tight", L"1.2"},
                                {L"word", L"word"},
                                {L"1-2", L"1-2"},
                                {L"a - b - c", L"a"},
                                {L"1.5 -", L"1.5"}}) {
        EXPECT_EQ(rivelle::LineHeightToStore(c.box), c.stored) << c.box;
    }

    EXPECT_EQ(rivelle::ImageTag(L"C:\\p\\a.bmp"), L"{img}C:\\p\\a.bmp{/img}");
    EXPECT_EQ(rivelle::FolderOfPath(L"C:\\pics\\a.bmp"), L"C:\\pics\\");
    EXPECT_EQ(rivelle::FolderOfPath(L"C:\\a/b\\c/d.bmp"), L"C:\\a/b\\c/");
    EXPECT_EQ(rivelle::FolderOfPath(L"a.bmp"), L"");
}

// "Link..." writes a link the window reads back with the very name, or refuses the name: a
// double quote or a line break, which the window would not run, and a ">", which would end
// the tag early.
TEST(EditorLink, TheWrittenLinkCarriesTheNameOrTheNameIsRefused) {
    struct Case {
        const wchar_t* name;
        bool refused;
    };
    for (const Case& c : {Case{L"Start", false},
                          {L" Main Menu ", false},
                          {L"a<b", false},
                          {L"x=1 'q' {y} (z) /link", false},
                          {L"</link>", true},
                          {L"say \"hi\"", true},
                          {L"\"", true},
                          {L"two\r\nlines", true},
                          {L"cr\r", true},
                          {L"lf\n", true},
                          {L"a>b", true}}) {
        const bool refused = rivelle::LinkNameRefusal(c.name) != nullptr;
        EXPECT_EQ(refused, c.refused) << testing::PrintToString(std::wstring(c.name));
        if (!refused) {
            const frame::Text markup = rivelle::LinkOpening(c.name) + L"words" +
                                       frame::Text(rivelle::kLinkClosing) + L" after";
            const rivelle::markup::ParsedMarkup parsed = rivelle::markup::ParseMarkup(markup);
            ASSERT_EQ(parsed.links.size(), 1u) << testing::PrintToString(markup);
            EXPECT_EQ(parsed.links[0], c.name);
            EXPECT_EQ(rivelle::markup::PlainText(parsed), L"words after");
        }
    }
    EXPECT_EQ(rivelle::LinkOpening(L"Go"), L"<link=Go>");
}

} // namespace
