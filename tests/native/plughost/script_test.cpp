#include "tools/plughost/script.h"

#include <gtest/gtest.h>

#include <string>

namespace plughost {
namespace {

std::string Narrow(const Text& text) {
    return std::string(text.begin(), text.end());
}

TEST(SplitWords, ReadsBareAndQuotedWordsAndStopsAtComments) {
    struct Case {
        const wchar_t* line;
        std::vector<Text> words;
    };
    const Case cases[] = {
        {L"call Rivelle_Show  \"<b>Hi</b> there\"\t10",
         {L"call", L"Rivelle_Show", L"<b>Hi</b> there", L"10"}},
        {L"print \"say \"\"hi\"\"\"", {L"print", L"say \"hi\""}},
        {L"set Empty \"\"", {L"set", L"Empty", L""}},
        {L"  # only a comment", {}},
        {L"print a # the rest is a comment", {L"print", L"a"}},
        {L"print a#b", {L"print", L"a#b"}}, // "#" inside a word is text
        {L"print \"# not a comment\"", {L"print", L"# not a comment"}},
        {L"set Path C:\\pics\\logo.bmp", {L"set", L"Path", L"C:\\pics\\logo.bmp"}},
        {L"print \"a\"b", {L"print", L"a", L"b"}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        Text problem;
        const auto words = SplitWords(c.line, problem);
        ASSERT_TRUE(words.has_value()) << Narrow(c.line);
        EXPECT_EQ(*words, c.words) << Narrow(c.line);
    }
}

TEST(SplitWords, AnUnclosedQuoteIsAProblem) {
    Text problem;
    EXPECT_FALSE(SplitWords(L"print \"open", problem).has_value());
    EXPECT_EQ(problem, L"unclosed quote");
    EXPECT_FALSE(SplitWords(L"print \"a\"\"", problem).has_value());
}

TEST(ReadScript, KeepsLineNumbersAndCollectsSubroutines) {
    const Script script = ReadScript(L"load rivelle.dll\r\n"
                                     L"\r\n"
                                     L"SUB Clicked\n"
                                     L"  print \"clicked\"\n"
                                     L"END\n"
                                     L"call 1 x\n");
    EXPECT_TRUE(script.problems.empty());
    ASSERT_EQ(script.lines.size(), 2u);
    EXPECT_EQ(script.lines[0], (ScriptLine{1, L"load", {L"rivelle.dll"}}));
    EXPECT_EQ(script.lines[1], (ScriptLine{6, L"call", {L"1", L"x"}}));
    ASSERT_TRUE(script.subroutines.contains(L"Clicked"));
    EXPECT_EQ(script.subroutines.at(L"Clicked"),
              (std::vector<ScriptLine>{{4, L"print", {L"clicked"}}}));
}

TEST(ReadScript, ReportsEachBrokenLineAndKeepsTheRest) {
    const Script script = ReadScript(L"print \"open\n"  // 1
                                     L"end\n"           // 2
                                     L"sub\n"           // 3
                                     L"sub A\n"         // 4
                                     L"sub B\n"         // 5: nested
                                     L"print in-A\n"    // 6
                                     L"end extra\n"     // 7
                                     L"end\n"           // 8
                                     L"sub A\n"         // 9: twice
                                     L"end\n"           // 10
                                     L"sub Open\n"      // 11: no end
                                     L"print never\n"); // 12
    const std::vector<ScriptProblem> expected = {
        {1, L"unclosed quote"},       {2, L"end without sub"},
        {3, L"usage: sub NAME"},      {5, L"a sub cannot start inside another sub"},
        {7, L"usage: end"},           {9, L"sub A is defined twice"},
        {11, L"sub Open has no end"},
    };
    EXPECT_EQ(script.problems, expected);
    EXPECT_TRUE(script.lines.empty());
    EXPECT_TRUE(script.subroutines.at(L"A").empty()); // the second definition replaced the first
}

TEST(CheckArity, FollowsTheCommandTable) {
    struct Case {
        ScriptLine line;
        const wchar_t* problem;
    };
    const Case cases[] = {
        {{1, L"LOAD", {L"x.dll"}}, L""},
        {{1, L"load", {}}, L"usage: load DLL"},
        {{1, L"load", {L"a", L"b"}}, L"usage: load DLL"},
        {{1, L"call", {L"A", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"}}, L""},
        {{1, L"print", {}}, L""},
        {{1, L"create", {L"button", L"B", L"1", L"2", L"3"}},
         L"usage: create CLASS NAME X Y WIDTH HEIGHT [TEXT]"},
        {{1, L"frobnicate", {}}, L"unknown command \"frobnicate\""},
        {{1, L"end", {}}, L"unknown command \"end\""}, // only meaningful after a sub
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckArity(c.line), c.problem) << Narrow(c.line.command);
    }
}

TEST(Commands, EveryCommandHasAUsageStartingWithItsNameAndASummary) {
    for (const CommandRow& known : Commands()) {
        const Text usage = known.usage;
        EXPECT_EQ(usage.substr(0, Text(known.name).size()), known.name);
        EXPECT_FALSE(Text(known.summary).empty()) << Narrow(known.name);
        EXPECT_EQ(FindCommand(known.name), &known);
    }
}

TEST(ExpandReferences, ReplacesKnownNamesOnly) {
    const auto lookup = [](TextView name) -> std::optional<Text> {
        if (name == L"Pics") {
            return L"C:\\pics";
        }
        if (name == L"Loop") {
            return L"[Loop]";
        }
        if (name.empty()) {
            return L"<empty>";
        }
        return std::nullopt;
    };
    struct Case {
        const wchar_t* text;
        const wchar_t* expanded;
    };
    const Case cases[] = {
        {L"[Pics]\\logo.bmp", L"C:\\pics\\logo.bmp"},
        {L"[Nope] and [Pics]", L"[Nope] and C:\\pics"},
        {L"[Loop][Loop]", L"[Loop][Loop]"}, // an inserted value is not scanned again
        {L"[]", L"<empty>"},
        {L"a [Pics", L"a [Pics"},
        {L"no references", L"no references"},
        {L"]x[Pics]", L"]xC:\\pics"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandReferences(c.text, lookup), c.expanded) << Narrow(c.text);
    }
}

TEST(ReadInt32, AcceptsOnlyWholeThirtyTwoBitNumbers) {
    EXPECT_EQ(ReadInt32(L"42"), 42);
    EXPECT_EQ(ReadInt32(L"-2147483648"), INT32_MIN);
    EXPECT_EQ(ReadInt32(L"+2147483647"), INT32_MAX);
    EXPECT_EQ(ReadInt32(L"2147483648"), std::nullopt);
    EXPECT_EQ(ReadInt32(L"-2147483649"), std::nullopt);
    EXPECT_EQ(ReadInt32(L"99999999999999999999"), std::nullopt);
    EXPECT_EQ(ReadInt32(L"12a"), std::nullopt);
    EXPECT_EQ(ReadInt32(L""), std::nullopt);
    EXPECT_EQ(ReadInt32(L"-"), std::nullopt);
    EXPECT_EQ(ReadInt32(L" 1"), std::nullopt);
}

} // namespace
} // namespace plughost
