// The closer finders must answer every question as a plain search does, whatever order the
// questions come in.
#include "rivelle/markup/closers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace rivelle::markup {
namespace {

TEST(Closers, AnswerAsAPlainSearchForStartsInAnyOrder) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 300; ++round) {
        // Short texts over a few letters, so that "{/img}" and runs of closers occur often.
        static constexpr wchar_t kParts[][7] = {L">", L"}", L"{/img}", L"{/im", L"a", L"<"};
        std::wstring text;
        const int parts = static_cast<int>(random() % 40);
        for (int p = 0; p < parts; ++p) {
            text += kParts[random() % std::size(kParts)];
        }
        NextUnitFinder tags(text, L'>');
        NextTextFinder ends(text, L"{/img}");
        size_t from = 0;
        for (int question = 0; question < 60; ++question) {
            // Mostly growing starts, as the parser asks them, with jumps back now and then.
            from = random() % 4 == 0 ? random() % (text.size() + 2) : from + random() % 3;
            ASSERT_EQ(tags.From(from), text.find(L'>', from)) << round << " " << from;
            ASSERT_EQ(ends.From(from), text.find(L"{/img}", from)) << round << " " << from;
        }
    }
}

} // namespace
} // namespace rivelle::markup
