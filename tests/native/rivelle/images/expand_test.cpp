#include "rivelle/images/expand.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

struct ExpandCase {
    const wchar_t* text;
    const wchar_t* expanded;
    std::vector<std::wstring> asked; // the bare names the lookup received, in order
};

class ExpandHostVariablesTest : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandHostVariablesTest, ReplacesResolvableReferencesOnce) {
    const std::map<std::wstring, std::wstring, std::less<>> variables{
        {L"Pics", L"C:\\img"}, {L"", L"E"}, {L"Nested", L"[Pics]"}, {L"Empty", L""}};
    std::vector<std::wstring> asked;
    const auto lookup = [&](frame::TextView name) -> std::optional<frame::Text> {
        asked.emplace_back(name);
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
    EXPECT_EQ(rivelle::ExpandHostVariables(GetParam().text, lookup), GetParam().expanded);
    EXPECT_EQ(asked, GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExpandHostVariablesTest,
    testing::Values(
        ExpandCase{L"[Pics]\\logo.bmp", L"C:\\img\\logo.bmp", {L"Pics"}},
        ExpandCase{L"plain.bmp", L"plain.bmp", {}}, ExpandCase{L"", L"", {}},
        // An unresolved reference stays, brackets and all; scanning goes on after it.
        ExpandCase{L"[Unknown]\\a[Pics]", L"[Unknown]\\aC:\\img", {L"Unknown", L"Pics"}},
        ExpandCase{L"[]x[]", L"ExE", {L"", L""}},
        // An inserted value is never expanded again, and scanning resumes right after it.
        ExpandCase{L"[Nested]", L"[Pics]", {L"Nested"}},
        ExpandCase{L"[Nested][Pics]", L"[Pics]C:\\img", {L"Nested", L"Pics"}},
        ExpandCase{L"[Empty][Pics]", L"C:\\img", {L"Empty", L"Pics"}},
        // The name runs to the first "]" after the "[", whatever it holds.
        ExpandCase{L"[[Pics]]", L"[[Pics]]", {L"[Pics"}},
        ExpandCase{L"[Pics]]x", L"C:\\img]x", {L"Pics"}},
        ExpandCase{L"]a[Pics]", L"]aC:\\img", {L"Pics"}},
        // A "[" without a later "]" ends the scan, leaving the rest as written.
        ExpandCase{L"[Pics", L"[Pics", {}},
        ExpandCase{L"[Pics]\\[Pics", L"C:\\img\\[Pics", {L"Pics"}},
        ExpandCase{L"[Unknown]b]c[Pics]", L"[Unknown]b]cC:\\img", {L"Unknown", L"Pics"}}));

} // namespace
