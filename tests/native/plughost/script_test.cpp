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

namespace plughost {
namespace {

AnswerStep Step(AnswerStep::Kind kind, const wchar_t* text = L"") {
    return {kind, text};
}

TEST(ReadAnswer, ReadsAQueueOfStepsForDialogsAsTheyCome) {
    using Kind = AnswerStep::Kind;
    struct Case {
        std::vector<Text> words;
        std::vector<AnswerStep> steps;
        Kind afterwards;
    };
    const Case cases[] = {
        {{L"ok"}, {Step(Kind::Ok)}, Kind::Ok},
        {{L"CANCEL"}, {Step(Kind::Cancel)}, Kind::Cancel},
        {{L"none"}, {Step(Kind::None)}, Kind::None},
        // Labels run to the next keyword; once the steps run out, OK.
        {{L"press", L"Bold", L"Italic"},
         {Step(Kind::Press, L"Bold"), Step(Kind::Press, L"Italic")},
         Kind::Ok},
        {{L"press", L"Color...", L"ok", L"ok"},
         {Step(Kind::Press, L"Color..."), Step(Kind::Ok), Step(Kind::Ok)},
         Kind::Ok},
        {{L"press", L"Insert Image", L"type", L"C:\\a b.bmp", L"ok", L"cancel"},
         {Step(Kind::Press, L"Insert Image"), Step(Kind::Type, L"C:\\a b.bmp"), Step(Kind::Ok),
          Step(Kind::Cancel)},
         Kind::Cancel},
        {{L"save", L"editor.png", L"ok"},
         {Step(Kind::Save, L"editor.png"), Step(Kind::Ok)},
         Kind::Ok},
        // "type" takes the next word whatever it is.
        {{L"type", L"ok"}, {Step(Kind::Type, L"ok")}, Kind::Ok},
        {{L"cancel", L"press", L"A"}, {Step(Kind::Cancel), Step(Kind::Press, L"A")}, Kind::Cancel},
    };
    for (const Case& c : cases) {
        const auto answer = ReadAnswer(c.words);
        ASSERT_TRUE(answer.has_value()) << Narrow(c.words[0]);
        EXPECT_EQ(answer->steps, c.steps) << Narrow(c.words[0]);
        EXPECT_EQ(answer->Afterwards(), c.afterwards) << Narrow(c.words[0]);
    }
}

TEST(ReadAnswer, RefusesWhatFormsNoQueue) {
    const std::vector<Text> refused[] = {
        {},
        {L"maybe"},
        {L"press"},
        {L"press", L"ok"}, // a press needs a label before the next step
        {L"type"},         // and a type its text
        {L"none", L"ok"},  // nothing is answered after none
        {L"ok", L"Bold"},  // a label outside press
    };
    for (const auto& words : refused) {
        EXPECT_FALSE(ReadAnswer(words).has_value()) << (words.empty() ? "" : Narrow(words[0]));
    }
}

TEST(EscapeControls, WritesControlCharactersAsHexAndKeepsTheRest) {
    EXPECT_EQ(EscapeControls(L"a\x01z\x1b[31m\x7f\t\u00e9"), L"a\\x01z\\x1B[31m\\x7F\\x09\u00e9");
    EXPECT_EQ(EscapeControls(L"plain \"text\""), L"plain \"text\"");
}

TEST(DetectEncoding, RefusesTextThatIsNotUtf8AndNamesItsLine) {
    struct Case {
        std::string bytes;
        const wchar_t* line; // in the hint; null when the text is read
    };
    const Case cases[] = {
        {"print \"Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC \xF0\x9F\x98\x80\"\n", nullptr},
        {"load x.dll\nprint \"Caf\xE9 cr\xE8me\"\n", L"line 2 "}, // Windows-1252
        {"\xEF\xBB\xBF"
         "a\nb\nc \xFF\n",
         L"line 3 "},                         // after a byte-order mark
        {"\xC0\xAF", L"line 1 "},             // an overlong "/"
        {"a\n\xED\xA0\x80", L"line 2 "},      // a surrogate
        {"\xF4\x90\x80\x80", L"line 1 "},     // past U+10FFFF
        {"ok\n\n\nend \xE2\x82", L"line 4 "}, // cut short at the end
        {"\x80 alone", L"line 1 "},           // a continuation byte first
    };
    for (const Case& c : cases) {
        const ScriptEncoding encoding = DetectEncoding(c.bytes);
        if (c.line == nullptr) {
            EXPECT_EQ(encoding.kind, ScriptEncoding::Kind::Utf8) << c.bytes;
            continue;
        }
        EXPECT_EQ(encoding.kind, ScriptEncoding::Kind::Refused) << c.bytes;
        EXPECT_TRUE(encoding.problem.starts_with(c.line)) << Narrow(encoding.problem);
        EXPECT_NE(encoding.problem.find(L"UTF-8"), Text::npos);
    }
}

TEST(DetectEncoding, FollowsTheByteOrderMarkAndRefusesUnmarkedUtf16) {
    using Kind = ScriptEncoding::Kind;
    struct Case {
        std::string bytes;
        Kind kind;
        size_t skip;
    };
    const Case cases[] = {
        {"load x.dll\n", Kind::Utf8, 0},
        {"\xEF\xBB\xBFload", Kind::Utf8, 3},
        {std::string("\xFF\xFEl\0o\0", 6), Kind::Utf16LittleEndian, 2},
        {std::string("\xFE\xFF\0l\0o", 6), Kind::Utf16BigEndian, 2},
        {std::string("l\0o\0a\0d\0", 8), Kind::Refused, 0},
        {"", Kind::Utf8, 0},
    };
    for (const Case& c : cases) {
        const ScriptEncoding encoding = DetectEncoding(c.bytes);
        EXPECT_EQ(encoding.kind, c.kind) << c.bytes.size();
        EXPECT_EQ(encoding.skip, c.skip) << c.bytes.size();
        EXPECT_EQ(encoding.problem.empty(), c.kind != Kind::Refused);
    }
}

TEST(ReadRenderRequest, TakesItsOptionsInAnyOrder) {
    Text problem;
    const auto request =
        ReadRenderRequest({L"--size", L"300x100", L"<b>Hi</b> there", L"--wrap", L"out.png",
                           L"--line-height", L"1.5", L"--center", L"--background", L"#FFFFFF"},
                          problem);
    ASSERT_TRUE(request.has_value()) << Narrow(problem);
    RenderRequest expected;
    expected.markup = L"<b>Hi</b> there";
    expected.output = L"out.png";
    expected.width = 300;
    expected.height = 100;
    expected.background = L"#FFFFFF";
    expected.wrap = true;
    expected.center = true;
    expected.lineHeight = L"1.5";
    EXPECT_EQ(*request, expected);

    const auto fromFile = ReadRenderRequest({L"--wrap", L"@text.txt", L"out.bmp"}, problem);
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_TRUE(fromFile->markupFile);
    EXPECT_EQ(fromFile->markup, L"text.txt");
    EXPECT_EQ(fromFile->output, L"out.bmp");
}

TEST(ReadRenderRequest, RefusesAWrongCommandLine) {
    const std::vector<Text> refused[] = {
        {L"only-markup"},
        {L"a", L"b", L"c"},
        {L"a", L"b.png", L"--size"},
        {L"a", L"b.png", L"--size", L"300"},
        {L"a", L"b.png", L"--size", L"0x100"},
        {L"a", L"b.png", L"--size", L"9000x100"},
        {L"a", L"b.png", L"--size", L"5000x5000"}, // over the pixels a preview may have
        {L"a", L"b.png", L"--size", L"300x"},
        {L"a", L"b.png", L"--bold"},
    };
    for (const auto& arguments : refused) {
        Text problem;
        EXPECT_FALSE(ReadRenderRequest(arguments, problem).has_value()) << Narrow(arguments.back());
        EXPECT_FALSE(problem.empty());
    }
}

TEST(PreviewSizeProblem, NamesTheLimitOfWhatIsTooLarge) {
    struct Case {
        int32_t width;
        int32_t height;
        bool drawn;
    };
    const Case cases[] = {
        {1, 1, true},        {8192, 2048, true}, {4096, 4096, true},
        {4097, 4096, false}, {8193, 1, false},   {1, 8193, false},
        {0, 10, false},      {10, -1, false},    {8192, 8192, false},
    };
    for (const Case& c : cases) {
        const Text problem = PreviewSizeProblem(c.width, c.height);
        EXPECT_EQ(problem.empty(), c.drawn) << c.width << "x" << c.height;
        if (!c.drawn) {
            EXPECT_NE(problem.find(L"8192"), Text::npos);
            EXPECT_NE(problem.find(L"16777216"), Text::npos);
        }
    }
}

TEST(FillInserts, PutsTheSubjectInPlaceOfTheFirstInsert) {
    EXPECT_EQ(FillInserts(L"Bad EXE format for %1.", L"a.txt"), L"Bad EXE format for a.txt.");
    EXPECT_EQ(FillInserts(L"%1 is not a valid Win32 application.", L"C:\\x.dll"),
              L"C:\\x.dll is not a valid Win32 application.");
    EXPECT_EQ(FillInserts(L"Module not found", L"a.dll"), L"Module not found");
    EXPECT_EQ(FillInserts(L"%10 and %2 stay, 100%", L"a"), L"%10 and %2 stay, 100%");
}

TEST(IsHashColour, TakesHashAndSixHexDigitsOnly) {
    for (const wchar_t* good : {L"#FF0000", L"#00ff7a", L"#000000"}) {
        EXPECT_TRUE(IsHashColour(good)) << Narrow(good);
    }
    for (const wchar_t* bad : {L"red", L"FF0000", L"#FF000", L"#FF00000", L"#GG0000", L"", L"#"}) {
        EXPECT_FALSE(IsHashColour(bad)) << Narrow(bad);
    }
}

} // namespace
} // namespace plughost
