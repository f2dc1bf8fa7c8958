// plughost: tries a plug-in DLL without the authoring host. It loads the DLL the way the host
// does and runs a script of host steps against it; see --help and docs/plughost.md.
#include "tools/plughost/capture.h"
#include "tools/plughost/console.h"
#include "tools/plughost/interpreter.h"

#include <windows.h>

#include <shellapi.h>
#include <winver.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

using plughost::Text;

void PrintHelp() {
    using plughost::PrintLine;
    PrintLine(L"usage: plughost [--strict] [--answer STEP,STEP...] SCRIPT");
    PrintLine(L"       plughost --render MARKUP|@FILE OUT.png [--size WIDTHxHEIGHT] "
              L"[--background COLOUR] [--wrap] [--center] [--line-height N]");
    PrintLine(L"       plughost --help | --version");
    PrintLine(L"");
    PrintLine(L"Runs SCRIPT, a text file of host steps, one per line. Words are separated by "
              L"blanks; \"quoted words\" may hold blanks (\"\" inside stands for one quote); "
              L"a word starting with # begins a comment. Every argument has its [Name] "
              L"references replaced by host variables before the step runs. A block "
              L"\"sub NAME\" ... \"end\" defines a subroutine that the plug-in's GoSub "
              L"\"NAME\" lines run.");
    PrintLine(L"");
    PrintLine(L"Options:");
    PrintLine(L"  --strict   stop at the first script error");
    PrintLine(L"  --answer   how dialogs the plug-in opens are answered (default ok): the "
              L"steps of the answer command joined by commas, e.g. press:Color...,ok,ok");
    PrintLine(L"  --render   draws a markup text (or the text of FILE) with rivelle.dll into a "
              L"PNG or BMP picture, 400x100 unless --size says otherwise, without a script; "
              L"warns for every picture of the markup that cannot be shown");
    PrintLine(L"  --version  prints the version");
    PrintLine(L"");
    PrintLine(L"Commands:");
    for (const plughost::CommandRow& known : plughost::Commands()) {
        PrintLine(Text(L"  ") + known.usage);
        PrintLine(Text(L"      ") + known.summary);
    }
    PrintLine(L"");
    PrintLine(L"Exit status: 0 when every step went well, 1 after script errors (each reported "
              L"as FILE:LINE: message), 2 for a wrong command line or an unreadable script, 3 "
              L"when the plug-in faulted.");
}

// The words of `answer` joined by commas; "press:A,B" is also taken for "press,A,B".
std::optional<plughost::Answer> AnswerOption(Text text) {
    if (text.rfind(L"press:", 0) == 0) {
        text[5] = L',';
    }
    std::vector<Text> words;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(L',', start), text.size());
        words.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return plughost::ReadAnswer(words);
}

// The product version of the tool's own version resource, as Windows shows it.
Text OwnVersion() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeW(path, &ignored));
    wchar_t* value = nullptr;
    UINT length = 0;
    if (block.empty() ||
        !GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data()) ||
        !VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                        reinterpret_cast<void**>(&value), &length) ||
        value == nullptr) {
        return L"(no version resource)";
    }
    return value;
}

int RenderOnly(const std::vector<Text>& arguments) {
    Text problem;
    const auto request = plughost::ReadRenderRequest(arguments, problem);
    if (!request) {
        plughost::PrintError(L"plughost: " + problem + L" (see --help)");
        return plughost::kUsageError;
    }
    if (!plughost::KnownPictureName(request->output)) {
        plughost::PrintError(L"plughost: the picture's name must end in .png or .bmp: " +
                             request->output + L" (see --help)");
        return plughost::kUsageError;
    }
    plughost::Interpreter interpreter(L"plughost", {});
    return interpreter.RenderOnly(*request);
}

int Run(int argc, wchar_t** argv) {
    const std::vector<Text> all(argv + 1, argv + argc);
    if (std::find(all.begin(), all.end(), Text(L"--render")) != all.end()) {
        std::vector<Text> rest;
        std::copy_if(all.begin(), all.end(), std::back_inserter(rest),
                     [](const Text& argument) { return argument != L"--render"; });
        return RenderOnly(rest);
    }
    plughost::Options options;
    Text scriptPath;
    for (int i = 1; i < argc; ++i) {
        const Text argument = argv[i];
        if (argument == L"--help" || argument == L"-h") {
            PrintHelp();
            return plughost::kAllWell;
        }
        if (argument == L"--version") {
            plughost::PrintLine(L"plughost " + OwnVersion());
            return plughost::kAllWell;
        }
        if (argument == L"--strict") {
            options.strict = true;
        } else if (argument == L"--answer" && i + 1 < argc) {
            const auto answer = AnswerOption(argv[++i]);
            if (!answer) {
                plughost::PrintError(L"plughost: unknown answer \"" + Text(argv[i]) + L"\"");
                return plughost::kUsageError;
            }
            options.answer = *answer;
        } else if (argument == L"--answer") {
            plughost::PrintError(L"plughost: --answer needs the steps of an answer (see --help)");
            return plughost::kUsageError;
        } else if (argument.rfind(L"--", 0) == 0 || !scriptPath.empty()) {
            plughost::PrintError(L"plughost: unexpected argument \"" + argument +
                                 L"\" (see --help)");
            return plughost::kUsageError;
        } else {
            scriptPath = argument;
        }
    }
    if (scriptPath.empty()) {
        plughost::PrintError(L"plughost: no script given (see --help)");
        return plughost::kUsageError;
    }
    Text text;
    Text problem;
    if (!plughost::ReadScriptFile(scriptPath, text, problem)) {
        plughost::PrintError(L"plughost: cannot read " + scriptPath + L": " + problem);
        return plughost::kUsageError;
    }
    const plughost::Script script = plughost::ReadScript(text);
    plughost::Interpreter interpreter(scriptPath, options);
    return interpreter.Run(script);
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) {
        return plughost::kUsageError;
    }
    int status = plughost::kUsageError;
    try {
        status = Run(argc, argv);
    } catch (const std::exception&) {
        plughost::PrintError(L"plughost: out of memory or resources");
        status = plughost::kUsageError;
    }
    LocalFree(argv);
    return status;
}
