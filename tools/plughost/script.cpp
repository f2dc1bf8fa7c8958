#include "tools/plughost/script.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <limits>

namespace plughost {
namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// Commands are matched without regard to case, but only ASCII letters fold: a script is
// read the same way on every code page.
wchar_t FoldAscii(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool SameCommand(TextView a, TextView b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return FoldAscii(x) == FoldAscii(y); });
}

constexpr std::array kCommandTable = {
    CommandRow{Command::Load, L"load", 1, 1, L"load DLL",
               L"Loads a plug-in DLL beside those loaded already and runs nbInitPlugIn and "
               L"nbRegisterPlugIn as the host does (the script exports too, when the DLL has "
               L"them)."},
    CommandRow{Command::Unload, L"unload", 0, 1, L"unload [NAME]",
               L"Frees the plug-in of that name (the only one, when one is loaded); the others "
               L"stay."},
    CommandRow{Command::Info, L"info", 0, 1, L"info [NAME]",
               L"Prints, for every loaded plug-in (or the one named), its identity texts and "
               L"every registered action with its id, hint and parameter count."},
    CommandRow{Command::Call, L"call", 1, -1, L"call ACTION [PARAM...]",
               L"Runs an action, named (found among the loaded plug-ins) or by id (with one "
               L"plug-in loaded), with the parameters; prints its result and every parameter "
               L"the action changed."},
    CommandRow{Command::Edit, L"edit", 1, -1, L"edit ACTION [PARAM...]",
               L"Sends the edit request of an action (its dialog is answered as `answer` "
               L"says); prints the result and the parameters as they came back."},
    CommandRow{Command::Answer, L"answer", 1, -1,
               L"answer ok|cancel|none|press LABEL...|type TEXT|save FILE.png ...",
               L"How the dialogs of later calls are answered: a queue of steps, one taken as "
               L"each dialog comes to the front. ok and cancel close it, press LABEL presses "
               L"its buttons, type TEXT fills its text box, save FILE.png saves a picture of "
               L"it, none leaves the rest to the user; "
               L"once the steps run out, further dialogs get the last of ok, cancel or none "
               L"(ok by default)."},
    CommandRow{Command::About, L"about", 0, 1, L"about [NAME]",
               L"Calls nbAbout of the plug-in that has one (or of the one named), prints the "
               L"texts of the box it shows and answers it as `answer` says."},
    CommandRow{Command::Message, L"message", 1, 2, L"message CODE [VALUE]",
               L"Sends a host message to every loaded plug-in, as the host does."},
    CommandRow{Command::Set, L"set", 2, 2, L"set NAME VALUE",
               L"Sets a host variable (the name may not be empty)."},
    CommandRow{Command::Print, L"print", 0, -1, L"print [TEXT...]",
               L"Prints the texts, separated by spaces, with [Name] references expanded."},
    CommandRow{Command::Vars, L"vars", 0, 0, L"vars",
               L"Prints the variables the plug-in set since the last `clear`, in order."},
    CommandRow{Command::Clear, L"clear", 0, 0, L"clear", L"Empties the log that `vars` prints."},
    CommandRow{Command::Resize, L"resize", 2, 2, L"resize WIDTH HEIGHT",
               L"Sets the client size of the host's main window and, as the host does, sends "
               L"host message 5 to every loaded plug-in."},
    CommandRow{Command::Create, L"create", 6, 7, L"create CLASS NAME X Y WIDTH HEIGHT [TEXT]",
               L"Makes a child object of the main window (CLASS: panel, the tool's own filled "
               L"box, or button, static, edit or any registered class) and stores its handle "
               L"in the variable NAME."},
    CommandRow{Command::Click, L"click", 2, 3, L"click X Y [right]",
               L"Moves the pointer to a point of the main window's page (its client area) and "
               L"presses and releases the mouse button there, through real input."},
    CommandRow{Command::Key, L"key", 1, 1, L"key KEY",
               L"Presses and releases a key through real input: a virtual-key number or one "
               L"of enter, escape, tab, space, left, right, up, down, or a letter or digit."},
    CommandRow{Command::Pump, L"pump", 1, 1, L"pump MILLISECONDS",
               L"Dispatches messages for that long."},
    CommandRow{Command::Screenshot, L"screenshot", 1, 2, L"screenshot FILE.png|FILE.bmp [HANDLE]",
               L"Saves a picture of the main window's client area, or of one object, as PNG "
               L"or BMP after the file's extension."},
    CommandRow{Command::Pixel, L"pixel", 2, 3, L"pixel X Y [HANDLE]",
               L"Prints the colour (#RRGGBB) the screen shows at a client point of the main "
               L"window, or of one object."},
    CommandRow{Command::PngPixel, L"pngpixel", 3, 3, L"pngpixel FILE.png X Y",
               L"Prints the colour (#RRGGBB) of one pixel of a PNG file, read back through "
               L"GDI+, to check a saved picture."},
    CommandRow{Command::Render, L"render", 4, 8,
               L"render MARKUP WIDTH HEIGHT FILE.png [BACKGROUND] [WRAP] [CENTER] [LINEHEIGHT]",
               L"With rivelle.dll loaded: shows the markup in a styled-text window at the top "
               L"left of the main window, draws it off the screen into a picture and destroys "
               L"it again (wrap and centring off unless given); warns for every picture of the "
               L"markup that cannot be shown and every colour that cannot be read. The host's "
               L"variables stay as they were."},
    CommandRow{Command::TitleBar, L"titlebar", 1, 2, L"titlebar FILE.png [HANDLE]",
               L"Draws the title bar of the main window (or of another window) from what "
               L"kestova published, its caption, text and border colour variables (the "
               L"system's caption where they are empty), labelled as a preview, and saves it; "
               L"dark mode and corners are drawn too where dwmapi.dll is the recording "
               L"stand-in of the tests."},
    CommandRow{Command::Expect, L"expect", 2, 5,
               L"expect result N | expect var NAME VALUE | expect pixel X Y \"#RRGGBB\" [HANDLE]",
               L"Checks the result of the last call, edit, message or about, a host variable, "
               L"or the colour at a point; one that does not hold is reported and makes the "
               L"exit status 1."},
};

constexpr bool InCommandOrder() {
    for (size_t i = 0; i < kCommandTable.size(); ++i) {
        if (static_cast<size_t>(kCommandTable[i].command) != i) {
            return false;
        }
    }
    return kCommandTable.size() == kCommandCount;
}
static_assert(InCommandOrder(), "one row per command, in the order of Command");

} // namespace

std::optional<std::vector<Text>> SplitWords(TextView line, Text& problem) {
    std::vector<Text> words;
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == L'#') {
            break; // a comment runs to the end of the line
        }
        Text word;
        if (line[i] == L'"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == L'"') {
                    if (i + 1 < line.size() && line[i + 1] == L'"') {
                        word.push_back(L'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                word.push_back(line[i++]);
            }
            if (!closed) {
                problem = L"unclosed quote";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) {
                word.push_back(line[i++]);
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

Script ReadScript(TextView text) {
    Script script;
    std::vector<ScriptLine>* target = &script.lines;
    int subroutineStart = 0;
    Text subroutineName;
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == TextView::npos) {
            end = text.size();
        }
        TextView raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == L'\r') {
            raw.remove_suffix(1);
        }
        ++number;
        start = end + 1;

        Text problem;
        auto words = SplitWords(raw, problem);
        if (!words) {
            script.problems.push_back({number, problem});
            continue;
        }
        if (words->empty()) {
            continue;
        }
        ScriptLine line{number, (*words)[0], {words->begin() + 1, words->end()}};
        if (SameCommand(line.command, L"sub")) {
            if (target != &script.lines) {
                script.problems.push_back({number, L"a sub cannot start inside another sub"});
                continue;
            }
            if (line.arguments.size() != 1 || line.arguments[0].empty()) {
                script.problems.push_back({number, L"usage: sub NAME"});
                continue;
            }
            subroutineName = line.arguments[0];
            if (script.subroutines.contains(subroutineName)) {
                script.problems.push_back(
                    {number, L"sub " + subroutineName + L" is defined twice"});
            }
            script.subroutines[subroutineName].clear();
            target = &script.subroutines[subroutineName];
            subroutineStart = number;
            continue;
        }
        if (SameCommand(line.command, L"end")) {
            if (target == &script.lines) {
                script.problems.push_back({number, L"end without sub"});
            } else if (!line.arguments.empty()) {
                script.problems.push_back({number, L"usage: end"});
            } else {
                target = &script.lines;
            }
            continue;
        }
        target->push_back(std::move(line));
    }
    if (target != &script.lines) {
        script.problems.push_back({subroutineStart, L"sub " + subroutineName + L" has no end"});
    }
    return script;
}

std::span<const CommandRow> Commands() {
    return kCommandTable;
}

const CommandRow* FindCommand(TextView name) {
    for (const CommandRow& known : kCommandTable) {
        if (SameCommand(known.name, name)) {
            return &known;
        }
    }
    return nullptr;
}

Text CheckArity(const ScriptLine& line) {
    const CommandRow* known = FindCommand(line.command);
    if (!known) {
        return L"unknown command \"" + line.command + L"\"";
    }
    const auto count = static_cast<int>(std::min<size_t>(line.arguments.size(), 1'000'000));
    if (count < known->minArguments || (known->maxArguments >= 0 && count > known->maxArguments)) {
        return Text(L"usage: ") + known->usage;
    }
    return {};
}

Text ExpandReferences(TextView text, const std::function<std::optional<Text>(TextView)>& lookup) {
    Text result;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find(L'[', i);
        if (open == TextView::npos) {
            break;
        }
        const size_t close = text.find(L']', open + 1);
        if (close == TextView::npos) {
            break;
        }
        result.append(text.substr(i, open - i));
        const TextView name = text.substr(open + 1, close - open - 1);
        if (auto value = lookup(name)) {
            result.append(*value);
        } else {
            result.append(text.substr(open, close - open + 1));
        }
        i = close + 1;
    }
    result.append(text.substr(std::min(i, text.size())));
    return result;
}

std::optional<int32_t> ReadInt32(TextView text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        negative = text[i] == L'-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - L'0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

AnswerStep::Kind Answer::Afterwards() const {
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (step->kind == AnswerStep::Kind::Ok || step->kind == AnswerStep::Kind::Cancel ||
            step->kind == AnswerStep::Kind::None) {
            return step->kind;
        }
    }
    return AnswerStep::Kind::Ok;
}

std::optional<Answer> ReadAnswer(const std::vector<Text>& words) {
    struct Keyword {
        const wchar_t* word;
        AnswerStep::Kind kind;
    };
    constexpr Keyword kKeywords[] = {
        {L"ok", AnswerStep::Kind::Ok},     {L"cancel", AnswerStep::Kind::Cancel},
        {L"none", AnswerStep::Kind::None}, {L"press", AnswerStep::Kind::Press},
        {L"type", AnswerStep::Kind::Type}, {L"save", AnswerStep::Kind::Save},
    };
    auto keyword = [&](const Text& word) -> std::optional<AnswerStep::Kind> {
        for (const Keyword& known : kKeywords) {
            if (SameCommand(word, known.word)) {
                return known.kind;
            }
        }
        return std::nullopt;
    };
    Answer answer;
    for (size_t i = 0; i < words.size();) {
        const auto kind = keyword(words[i++]);
        if (!kind) {
            return std::nullopt;
        }
        if (*kind == AnswerStep::Kind::Press) {
            const size_t first = i;
            for (; i < words.size() && !keyword(words[i]); ++i) {
                answer.steps.push_back({*kind, words[i]});
            }
            if (i == first) {
                return std::nullopt; // press needs a label
            }
        } else if (*kind == AnswerStep::Kind::Type || *kind == AnswerStep::Kind::Save) {
            if (i == words.size()) {
                return std::nullopt;
            }
            answer.steps.push_back({*kind, words[i++]});
        } else {
            if (*kind == AnswerStep::Kind::None && i != words.size()) {
                return std::nullopt;
            }
            answer.steps.push_back({*kind, {}});
        }
    }
    if (answer.steps.empty()) {
        return std::nullopt;
    }
    return answer;
}

Text EscapeControls(TextView text) {
    Text escaped;
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7F) {
            constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
            escaped += L"\\x";
            escaped.push_back(kDigits[(c >> 4) & 0xF]);
            escaped.push_back(kDigits[c & 0xF]);
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

std::optional<RenderRequest> ReadRenderRequest(const std::vector<Text>& arguments, Text& problem) {
    RenderRequest request;
    std::vector<Text> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const Text& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == L"--wrap") {
            request.wrap = true;
        } else if (argument == L"--center") {
            request.center = true;
        } else if (argument == L"--size" || argument == L"--background" ||
                   argument == L"--line-height") {
            if (!hasValue) {
                problem = argument + L" needs a value";
                return std::nullopt;
            }
            const Text& value = arguments[++i];
            if (argument == L"--background") {
                request.background = value;
            } else if (argument == L"--line-height") {
                request.lineHeight = value;
            } else {
                const size_t by = std::min(value.find_first_of(L"xX"), value.size());
                const auto width = ReadInt32(value.substr(0, by));
                const auto height = ReadInt32(value.substr(std::min(by + 1, value.size())));
                if (by == value.size() || !width || !height) {
                    problem = L"--size takes WIDTHxHEIGHT: \"" + value + L"\"";
                    return std::nullopt;
                }
                if (Text limit = PreviewSizeProblem(*width, *height); !limit.empty()) {
                    problem = L"--size: " + std::move(limit);
                    return std::nullopt;
                }
                request.width = *width;
                request.height = *height;
            }
        } else if (argument.starts_with(L"--")) {
            problem = L"unknown option \"" + argument + L"\"";
            return std::nullopt;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) {
        problem = L"--render takes a markup text (or @FILE) and a picture's name";
        return std::nullopt;
    }
    request.markupFile = positional[0].starts_with(L"@");
    request.markup = request.markupFile ? positional[0].substr(1) : positional[0];
    request.output = positional[1];
    return request;
}

Text PreviewSizeProblem(int32_t width, int32_t height) {
    if (width >= 1 && height >= 1 && width <= kLargestPreviewSide &&
        height <= kLargestPreviewSide && int64_t{width} * height <= kLargestPreviewPixels) {
        return {};
    }
    return L"a preview has 1 to " + std::to_wstring(kLargestPreviewSide) +
           L" pixels a side and at most " + std::to_wstring(kLargestPreviewPixels) +
           L" pixels in all (4096 x 4096), not " + std::to_wstring(width) + L" x " +
           std::to_wstring(height);
}

Text FillInserts(TextView message, TextView subject) {
    Text filled;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] == L'%' && i + 1 < message.size() && message[i + 1] == L'1' &&
            (i + 2 == message.size() || message[i + 2] < L'0' || message[i + 2] > L'9')) {
            filled.append(subject);
            ++i;
        } else {
            filled.push_back(message[i]);
        }
    }
    return filled;
}

bool IsHashColour(TextView text) {
    const auto hex = [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
    };
    return text.size() == 7 && text[0] == L'#' && std::all_of(text.begin() + 1, text.end(), hex);
}

namespace {

// Where the first byte that does not belong to a well-formed UTF-8 sequence stands (overlong
// forms, surrogates and code points past U+10FFFF included), or npos.
size_t FirstInvalidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        unsigned char low = 0x80; // the range of the second byte
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        for (size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size()) {
                return i;
            }
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (k == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) {
                return i;
            }
        }
        i += length;
    }
    return TextView::npos;
}

} // namespace

ScriptEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) {
        return {ScriptEncoding::Kind::Utf16LittleEndian, 2, {}};
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return {ScriptEncoding::Kind::Utf16BigEndian, 2, {}};
    }
    const size_t skip = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (skip == 0 && bytes.find('\0') != std::string_view::npos) {
        return {ScriptEncoding::Kind::Refused, 0,
                L"it holds zero bytes, as UTF-16 text without a byte-order mark does: save it "
                L"as UTF-8 (or as UTF-16 with a byte-order mark)"};
    }
    const std::string_view body = bytes.substr(skip);
    if (const size_t bad = FirstInvalidUtf8(body); bad != TextView::npos) {
        const auto line =
            1 + std::count(body.begin(), body.begin() + static_cast<ptrdiff_t>(bad), '\n');
        constexpr char kDigits[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(body[bad]);
        return {ScriptEncoding::Kind::Refused, 0,
                L"line " + std::to_wstring(line) + L" is not UTF-8 (byte 0x" +
                    wchar_t(kDigits[byte >> 4]) + wchar_t(kDigits[byte & 0xF]) +
                    L"; a script saved in an ANSI code page is not): save it as UTF-8 (or as "
                    L"UTF-16 with a byte-order mark)"};
    }
    return {ScriptEncoding::Kind::Utf8, skip, {}};
}

} // namespace plughost
