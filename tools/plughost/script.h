#pragma once
// The script language of the command-line host: one command per line, words separated by
// blanks, "quoted words" for texts with blanks (a doubled "" inside stands for one quote),
// "#" at the start of a word begins a comment, and "sub NAME" ... "end" blocks define the
// subroutines that a plug-in's GoSub lines run. Pure logic: no windows.h.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plughost {

using Text = std::wstring;
using TextView = std::wstring_view;

struct ScriptLine {
    int number = 0; // 1-based line of the script file
    Text command;   // as written; commands are matched without regard to case
    std::vector<Text> arguments;

    friend bool operator==(const ScriptLine&, const ScriptLine&) = default;
};

struct ScriptProblem {
    int line = 0;
    Text message;

    friend bool operator==(const ScriptProblem&, const ScriptProblem&) = default;
};

struct Script {
    std::vector<ScriptLine> lines;                       // the main body, in order
    std::map<Text, std::vector<ScriptLine>> subroutines; // by name, case kept
    std::vector<ScriptProblem> problems;                 // lines that could not be read
};

// The words of one line; a problem (an unclosed quote) gives nullopt and a message.
std::optional<std::vector<Text>> SplitWords(TextView line, Text& problem);

// Reads a whole script. Lines with problems are left out and reported; the rest stands.
Script ReadScript(TextView text);

// One command of the language: its name, how many arguments it takes, how it is written
// and what it does (the --help text is made from this table).
struct CommandRow {
    const wchar_t* name;
    int minArguments;
    int maxArguments; // -1: any number
    const wchar_t* usage;
    const wchar_t* summary;
};

std::span<const CommandRow> Commands();
const CommandRow* FindCommand(TextView name);

// Checks a line against its command's arity; an empty result means the line is well formed.
Text CheckArity(const ScriptLine& line);

// Replaces every "[Name]" whose variable `lookup` knows by its value; scanning goes on after
// the inserted value, and an unknown name is left as written.
Text ExpandReferences(TextView text, const std::function<std::optional<Text>(TextView)>& lookup);

// A whole decimal number of 32 bits (optional sign); anything else gives nullopt.
std::optional<int32_t> ReadInt32(TextView text);

} // namespace plughost
