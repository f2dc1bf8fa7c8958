#pragma once
// Runs a script of host steps against a plug-in DLL through the stand-in host.
#include "tools/plughost/answerer.h"
#include "tools/plughost/script.h"

#include "host/standin_host.h"

#include <memory>
#include <set>
#include <string>

namespace plughost {

struct Options {
    bool strict = false; // stop at the first error
    Answer answer;       // how dialogs are answered until a script says otherwise
};

// Exit statuses of the tool.
enum ExitStatus : int {
    kAllWell = 0,
    kScriptErrors = 1,
    kUsageError = 2,
    kPluginFault = 3,
};

class Interpreter {
public:
    Interpreter(std::wstring scriptName, Options options);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Runs the script's main lines; the status says whether every line went well.
    ExitStatus Run(const Script& script);

    // Renders a markup text into a picture, as `render` does, for the --render command line:
    // loads rivelle.dll, and warns for every picture of the markup it could not load.
    ExitStatus RenderOnly(const RenderRequest& request);

private:
    using Handler = void (Interpreter::*)(const ScriptLine&, const std::vector<Text>&);
    struct HandlerRow {
        const wchar_t* command;
        Handler handle;
    };
    static const HandlerRow kHandlers[];

    void RunLines(const std::vector<ScriptLine>& lines);
    void RunLine(const ScriptLine& line);
    void Fail(const ScriptLine& line, const Text& message);
    void CheckScriptLines(const ScriptLine& line);
    Text Expand(const Text& text) const;
    bool NeedPlugin(const ScriptLine& line);
    // False, with the script error, when a call into the plug-in is running (a sub that the
    // plug-in ran): freeing it then would pull its code from under the call.
    bool NoCallRunning(const ScriptLine& line, const wchar_t* what);
    // A relative file is looked for beside the script first.
    Text BesideScript(const Text& path) const;
    std::optional<standin::RegisteredAction> Registered(const Text& name) const;
    // The colour at a point of the page or of an object, or nothing after a script error.
    std::optional<COLORREF> ReadPixel(const ScriptLine& line, const Text& x, const Text& y,
                                      const Text* handle);
    void Expectation(const ScriptLine& line, bool held, const Text& problem);
    void WarnForPictures(const Text& markup);
    // The registered action a script names, by name (any case) or by id.
    std::optional<standin::RegisteredAction> FindAction(const ScriptLine& line, const Text& name);
    std::vector<std::optional<Text>> ActionParameters(const ScriptLine& line,
                                                      const standin::RegisteredAction& action,
                                                      const std::vector<Text>& arguments, bool& ok);
    // An action call as the host makes it: the action and all its parameters.
    struct PreparedCall {
        standin::RegisteredAction action;
        standin::ParamBlock parameters;
    };
    std::optional<PreparedCall> PrepareCall(const ScriptLine& line,
                                            const std::vector<Text>& arguments);
    std::optional<int32_t> Number(const ScriptLine& line, const Text& text, const wchar_t* what);
    HWND WindowArgument(const ScriptLine& line, const Text& text);
    // The window named by the argument at `index`, or the main window when there is none;
    // null after a script error.
    HWND WindowOrPage(const ScriptLine& line, const std::vector<Text>& arguments, size_t index);

    void Load(const ScriptLine&, const std::vector<Text>&);
    void Unload(const ScriptLine&, const std::vector<Text>&);
    void Info(const ScriptLine&, const std::vector<Text>&);
    void Call(const ScriptLine&, const std::vector<Text>&);
    void Edit(const ScriptLine&, const std::vector<Text>&);
    void SetAnswer(const ScriptLine&, const std::vector<Text>&);
    void About(const ScriptLine&, const std::vector<Text>&);
    void Message(const ScriptLine&, const std::vector<Text>&);
    void Set(const ScriptLine&, const std::vector<Text>&);
    void Print(const ScriptLine&, const std::vector<Text>&);
    void Vars(const ScriptLine&, const std::vector<Text>&);
    void Clear(const ScriptLine&, const std::vector<Text>&);
    void Resize(const ScriptLine&, const std::vector<Text>&);
    void Create(const ScriptLine&, const std::vector<Text>&);
    void Click(const ScriptLine&, const std::vector<Text>&);
    void Key(const ScriptLine&, const std::vector<Text>&);
    void Pump(const ScriptLine&, const std::vector<Text>&);
    void Screenshot(const ScriptLine&, const std::vector<Text>&);
    void Pixel(const ScriptLine&, const std::vector<Text>&);
    void PngPixel(const ScriptLine&, const std::vector<Text>&);
    void Render(const ScriptLine&, const std::vector<Text>&);
    void Expect(const ScriptLine&, const std::vector<Text>&);
    void TitleBar(const ScriptLine&, const std::vector<Text>&);

    std::wstring scriptName_;
    std::wstring scriptFolder_; // with its final separator; empty for the current folder
    Options options_;
    std::unique_ptr<standin::Host> host_;
    bool loaded_ = false;
    bool quietLoad_ = false; // the command line's render loads rivelle without a word
    std::wstring pluginName_;
    size_t firstAction_ = 0; // the host's action list holds the rows of every load
    size_t logShown_ = 0;    // the variable log as far as `clear` has emptied it
    std::set<Text> subroutines_;
    size_t scriptLinesSeen_ = 0;
    int depth_ = 0;
    bool stopped_ = false;
    int errors_ = 0;
    std::optional<int32_t> lastResult_; // of the last call, edit, message or about
    int expectations_ = 0;
    int expectationsHeld_ = 0;
};

} // namespace plughost
