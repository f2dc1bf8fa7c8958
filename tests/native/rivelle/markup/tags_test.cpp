// The one table of tags (rivelle/markup/tags.h): the parser takes exactly its tags, TagSpans
// finds exactly those, and the fuzz dictionary holds every one of them.
#include "rivelle/markup/markup.h"
#include "rivelle/markup/tags.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <variant>

namespace rivelle::markup {
namespace {

std::string Narrow(TextView text) {
    return std::string(text.begin(), text.end());
}

// What an author writes for the tag: "<b>", "<color=red>", "</b>".
Text Opening(const TagSpec& tag) {
    return L"<" + Text(tag.opening) + (tag.takesValue ? L"red>" : L">");
}

TEST(TagTable, EveryTagIsTakenByTheParserAndFoundByTagSpans) {
    for (const TagSpec& tag : kTags) {
        for (const bool closing : {false, true}) {
            if (closing && tag.closing.empty()) {
                continue;
            }
            const Text written = closing ? L"<" + Text(tag.closing) + L">" : Opening(tag);
            const Text text = L"x" + written + L"y";
            const ParsedMarkup parsed = ParseMarkup(text);
            for (const LayoutItem& item : parsed.items) {
                if (const auto* run = std::get_if<TextRun>(&item)) {
                    EXPECT_EQ(run->text.find(L'<'), Text::npos) << Narrow(text);
                }
            }
            EXPECT_EQ(TagSpans(text), (std::vector<TagSpan>{{1, 1 + written.size()}}))
                << Narrow(text);
        }
    }
}

TEST(TagTable, TagSpansLeaveEverythingElseAlone) {
    const Text text =
        L"Price: a < b, <b>bold</b> text, and c > d <B> <bx> {img align=<i>}p.bmp{/img} "
        L"<img width=3>p.bmp{/img}<br>";
    const std::vector<TagSpan> spans = TagSpans(text);
    std::vector<Text> found;
    for (const TagSpan& span : spans) {
        found.emplace_back(text.substr(span.begin, span.end - span.begin));
    }
    EXPECT_EQ(found, (std::vector<Text>{L"<b>", L"</b>", L"<br>"}));
}

TEST(TagTable, TheFuzzDictionaryHoldsEveryTag) {
    std::ifstream dictionary(MARKUP_FUZZ_DICTIONARY);
    ASSERT_TRUE(dictionary.is_open()) << MARKUP_FUZZ_DICTIONARY;
    std::set<std::string> words;
    for (std::string line; std::getline(dictionary, line);) {
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
            words.insert(line.substr(1, line.size() - 2));
        }
    }
    for (const TagSpec& tag : kTags) {
        const std::string opening =
            "<" + Narrow(tag.opening) + (tag.takesValue ? std::string() : std::string(">"));
        EXPECT_TRUE(words.count(opening)) << opening;
        if (!tag.closing.empty()) {
            const std::string closing = "<" + Narrow(tag.closing) + ">";
            EXPECT_TRUE(words.count(closing)) << closing;
        }
    }
}

} // namespace
} // namespace rivelle::markup
