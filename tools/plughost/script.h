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

// The commands of the language. The interpreter's handlers are an array in this order, and
// each side checks at compile time that it covers every command exactly once, so a command
// without a handler (or a handler without a command) does not build.
enum class Command : uint8_t {
    Load,
    Unload,
    Info,
    Call,
    Edit,
    Answer,
    About,
    Message,
    Set,
    Print,
    Vars,
    Clear,
    Resize,
    Create,
    Click,
    Key,
    Pump,
    Screenshot,
    Pixel,
    PngPixel,
    Render,
    TitleBar,
    Expect, // the last
};
inline constexpr size_t kCommandCount = static_cast<size_t>(Command::Expect) + 1;

// One row of the command table: which command, its name, how many arguments it takes, how it
// is written and what it does (the --help text is made from this table).
struct CommandRow {
    Command command;
    const wchar_t* name;
    int minArguments;
    int maxArguments; // -1: any number
    const wchar_t* usage;
    const wchar_t* summary;
};

// In the order of Command.
std::span<const CommandRow> Commands();
const CommandRow* FindCommand(TextView name);

// Checks a line against its command's arity; an empty result means the line is well formed.
Text CheckArity(const ScriptLine& line);

// Replaces every "[Name]" whose variable `lookup` knows by its value; scanning goes on after
// the inserted value, and an unknown name is left as written.
Text ExpandReferences(TextView text, const std::function<std::optional<Text>(TextView)>& lookup);

// A whole decimal number of 32 bits (optional sign); anything else gives nullopt.
std::optional<int32_t> ReadInt32(TextView text);

// How the dialogs that open during one call are answered: a queue of steps, each given to the
// dialog in front when its turn comes (the newest open one that takes input). `ok` and
// `cancel` close that dialog, so the next step goes to whichever dialog is in front then;
// `press` and `type` act on it and leave it open. When the steps run out, every further
// dialog gets the last of ok, cancel or none in the queue (ok when there is none). `save`
// saves a picture of the dialog, frame and all, and leaves it open.
struct AnswerStep {
    enum class Kind { Ok, Cancel, None, Press, Type, Save } kind = Kind::Ok;
    Text text; // Press: the button's label; Type: what is typed into the dialog's text box;
               // Save: the picture's file

    friend bool operator==(const AnswerStep&, const AnswerStep&) = default;
};

struct Answer {
    std::vector<AnswerStep> steps;

    // What every dialog gets once the steps have run out.
    AnswerStep::Kind Afterwards() const;
    friend bool operator==(const Answer&, const Answer&) = default;
};

// Reads the words of an answer: ok, cancel, none, "press LABEL..." (every following word
// that is not one of these is a label), "type TEXT", "save FILE". nullopt when they do not form
// one; `none` can only come last, as nothing is answered after it.
std::optional<Answer> ReadAnswer(const std::vector<Text>& words);

// The text with every control character written as \xNN, so that a message that quotes a
// broken line shows what is in it.
Text EscapeControls(TextView text);

// How a script file's bytes are read: UTF-8 (a byte-order mark is skipped), or UTF-16 when it
// starts with a UTF-16 byte-order mark. UTF-16 without one, and bytes that are not UTF-8
// (a script saved in an ANSI code page), are refused with a hint that names the line.
struct ScriptEncoding {
    enum class Kind { Utf8, Utf16LittleEndian, Utf16BigEndian, Refused } kind = Kind::Utf8;
    size_t skip = 0; // bytes of the byte-order mark
    Text problem;    // Refused: why, and what to do
};
ScriptEncoding DetectEncoding(std::string_view bytes);

// A markup preview from the command line: plughost --render MARKUP|@FILE OUT.png
// [--size WxH] [--background COLOUR] [--wrap] [--center] [--line-height N], options in any
// order.
struct RenderRequest {
    Text markup; // the text, or the file's name when it is read from a file
    bool markupFile = false;
    Text output;
    int32_t width = 400;
    int32_t height = 100;
    Text background; // empty: the window's own default
    bool wrap = false;
    bool center = false;
    Text lineHeight = L"1.2";

    friend bool operator==(const RenderRequest&, const RenderRequest&) = default;
};
std::optional<RenderRequest> ReadRenderRequest(const std::vector<Text>& arguments, Text& problem);

// The largest preview `render` and --render draw: the bitmap it is drawn into must fit a
// 32-bit process beside the host and its plug-ins.
inline constexpr int32_t kLargestPreviewSide = 8192;
inline constexpr int64_t kLargestPreviewPixels = int64_t{4096} * 4096;
// Empty when a preview of this size can be drawn, else why not, naming the limit.
Text PreviewSizeProblem(int32_t width, int32_t height);

// A system message with every "%1" replaced by `subject` (FormatMessage's insert).
Text FillInserts(TextView message, TextView subject);

// "#" and six hexadecimal digits, as `pixel` prints colours.
bool IsHashColour(TextView text);

} // namespace plughost
