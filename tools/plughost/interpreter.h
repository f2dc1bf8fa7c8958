#pragma once
// Runs a script of host steps against plug-in DLLs through the stand-in host.
#include "tools/plughost/answerer.h"
#include "tools/plughost/script.h"

#include "host/standin_host.h"

#include <list>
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
    // loads rivelle.dll, and warns for every picture of the markup it will not show.
    ExitStatus RenderOnly(const RenderRequest& request);

private:
    using Handler = void (Interpreter::*)(const ScriptLine&, const std::vector<Text>&);
    // The handler of each command, in the order of Command.
    static constexpr Handler HandlerOf(Command command);
    static constexpr bool EveryCommandHandled();

    // A plug-in the script loaded, under the name it was loaded by.
    struct Loaded {
        Text name;
        std::unique_ptr<standin::Plugin> plugin;
        int callsRunning = 0; // its entry points on the stack: it cannot be freed meanwhile
    };
    // An action of one of the loaded plug-ins.
    struct FoundAction {
        Loaded* owner;
        standin::RegisteredAction action;
    };

    void RunLines(const std::vector<ScriptLine>& lines);
    void RunLine(const ScriptLine& line);
    void Fail(const ScriptLine& line, const Text& message);
    void Warn(const ScriptLine& line, const Text& message);
    void CheckScriptLines(const ScriptLine& line);
    Text Expand(const Text& text) const;
    // A relative file is looked for beside the script first.
    Text BesideScript(const Text& path) const;

    // The plug-in the script names, or the only one loaded when it names none; null after a
    // script error.
    Loaded* PluginArgument(const ScriptLine& line, const std::vector<Text>& arguments,
                           size_t index);
    Text LoadedNames() const;
    // Runs `body`, a call into the plug-in, counted as one of its calls.
    template <typename Body>
    auto Calling(Loaded& loaded, Body&& body);
    // Every loaded plug-in's action of this name (any case), one per plug-in.
    std::vector<FoundAction> ActionsNamed(const Text& name);
    // The registered action a script names, by name among the loaded plug-ins or by id with
    // one loaded.
    std::optional<FoundAction> FindAction(const ScriptLine& line, const Text& name);
    std::vector<std::optional<Text>> ActionParameters(const ScriptLine& line,
                                                      const standin::RegisteredAction& action,
                                                      const std::vector<Text>& arguments, bool& ok);
    // An action call as the host makes it: the action and all its parameters.
    struct PreparedCall {
        FoundAction found;
        standin::ParamBlock parameters;
    };
    std::optional<PreparedCall> PrepareCall(const ScriptLine& line,
                                            const std::vector<Text>& arguments);
    void SendMessageToAll(const ScriptLine& line, int32_t code, int32_t value, bool print);

    // The colour at a point of the page or of an object, or nothing after a script error.
    std::optional<COLORREF> ReadPixel(const ScriptLine& line, const Text& x, const Text& y,
                                      const Text* handle);
    void Expectation(const ScriptLine& line, bool held, const Text& problem);
    // Warnings for the pictures of the markup that rivelle will not show and for colours it
    // cannot read.
    void WarnForAuthoring(const ScriptLine& line, const Text& markup, const Text& background);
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
    // In load order; a list, so that unloading one leaves the others where a running call
    // holds them. Declared after the host, so freed before it.
    std::list<Loaded> plugins_;
    bool quietLoad_ = false; // the command line's render loads rivelle without a word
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
