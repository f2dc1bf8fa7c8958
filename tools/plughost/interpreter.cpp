#include "tools/plughost/interpreter.h"

#include "tools/plughost/authoring.h"
#include "tools/plughost/capture.h"
#include "tools/plughost/console.h"
#include "tools/plughost/picture_check.h"
#include "tools/plughost/titlebar.h"

#include "frame/handles.h"
#include "rivelle/images/expand.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>

namespace plughost {
namespace {

// What the tool is doing right now, for the report of a plug-in that faults.
struct CurrentStep {
    const std::wstring* script = nullptr;
    int line = 0;
    std::wstring what;
};
CurrentStep currentStep;

LONG WINAPI ReportFault(EXCEPTION_POINTERS* exception) {
    wchar_t code[16] = {};
    wsprintfW(code, L"0x%08X", static_cast<unsigned>(exception->ExceptionRecord->ExceptionCode));
    std::wstring where = currentStep.script ? *currentStep.script : std::wstring(L"plughost");
    if (currentStep.line > 0) {
        where += L":" + std::to_wstring(currentStep.line);
    }
    PrintError(where + L": the plug-in faulted with exception " + code +
               (currentStep.what.empty() ? L"" : L" during " + currentStep.what));
    TerminateProcess(GetCurrentProcess(), kPluginFault);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Marks a call into the plug-in for the fault report.
class StepScope {
public:
    StepScope(const std::wstring& script, const ScriptLine& line, std::wstring what)
        : saved_(currentStep) {
        currentStep = {&script, line.number, std::move(what)};
    }
    ~StepScope() { currentStep = saved_; }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    CurrentStep saved_;
};

bool SameName(const Text& a, const Text& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

Text Quoted(const std::optional<Text>& value) {
    if (!value) {
        return L"(null)";
    }
    Text quoted = L"\"";
    for (wchar_t c : *value) {
        if (c == L'"') {
            quoted += L"\"\"";
        } else if (c == L'\r') {
            quoted += L"\\r";
        } else if (c == L'\n') {
            quoted += L"\\n";
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + L"\"";
}

void PumpFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                continue; // the tool has no loop to end
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) {
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
}

struct KeyName {
    const wchar_t* name;
    WORD key;
};
constexpr std::array kKeyNames = {
    KeyName{L"enter", VK_RETURN}, KeyName{L"escape", VK_ESCAPE}, KeyName{L"tab", VK_TAB},
    KeyName{L"space", VK_SPACE},  KeyName{L"left", VK_LEFT},     KeyName{L"right", VK_RIGHT},
    KeyName{L"up", VK_UP},        KeyName{L"down", VK_DOWN},
};

std::optional<WORD> ReadKey(const Text& text) {
    for (const KeyName& key : kKeyNames) {
        if (SameName(text, key.name)) {
            return key.key;
        }
    }
    if (text.size() == 1 && std::iswalnum(text[0]) && text[0] < 0x80) {
        return static_cast<WORD>(std::towupper(text[0]));
    }
    if (auto number = ReadInt32(text); number && *number > 0 && *number < 256) {
        return static_cast<WORD>(*number);
    }
    return std::nullopt;
}

Text ColourText(COLORREF colour) {
    wchar_t text[8] = {};
    wsprintfW(text, L"#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

// The host message that reports a change of the main window's size.
constexpr int32_t kSizeMessage = 5;
// "panel": an object class of the tool's own, a filled rectangle with its text in the middle.
// Unlike the system's controls it has no CS_PARENTDC, whose shared DC Wine does not clip to a
// window region, so a rounded panel looks rounded under Wine as on Windows.
constexpr wchar_t kPanelClass[] = L"PlughostPanel";

LRESULT CALLBACK PanelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    PAINTSTRUCT paint{};
    if (HDC dc = BeginPaint(window, &paint)) {
        RECT client{};
        GetClientRect(window, &client);
        wchar_t text[512] = {};
        GetWindowTextW(window, text, static_cast<int>(std::size(text)));
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
    }
    return 0;
}

void RegisterPanelClass() {
    WNDCLASSEXW panel{};
    panel.cbSize = sizeof(panel);
    panel.lpfnWndProc = &PanelProcedure;
    panel.hInstance = GetModuleHandleW(nullptr);
    panel.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    panel.lpszClassName = kPanelClass;
    RegisterClassExW(&panel);
}

// The entry points every plug-in exports.
constexpr const char* kPluginExports[] = {
    frame::boundary::kInitPlugIn, frame::boundary::kRegisterPlugIn, frame::boundary::kExecAction,
    frame::boundary::kEditAction, frame::boundary::kMessage};

// "error 126: The specified module could not be found": the code and the system's text, with
// `subject` (the file that was loaded) in place of its insert.
Text SystemError(DWORD code, const Text& subject) {
    Text text = L"error " + std::to_wstring(code);
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (length > 0 && message != nullptr) {
        Text described = FillInserts(Text(message, length), subject);
        while (!described.empty() &&
               (std::iswspace(described.back()) || described.back() == L'.')) {
            described.pop_back();
        }
        if (!described.empty()) {
            text += L": " + described;
        }
    }
    LocalFree(message);
    return text;
}

// "a.dll", "a.dll and b.dll", "a.dll, b.dll and c.dll".
Text JoinNames(const std::vector<Text>& names) {
    Text joined;
    for (size_t i = 0; i < names.size(); ++i) {
        joined += (i == 0 ? L"" : i + 1 == names.size() ? L" and " : L", ") + names[i];
    }
    return joined;
}

// A plug-in is named by its file name, with or without its folder and ".dll", in any case.
Text PluginKey(const Text& name) {
    const size_t folder = name.find_last_of(L"\\/:");
    Text key = folder == Text::npos ? name : name.substr(folder + 1);
    if (key.size() > 4 && SameName(key.substr(key.size() - 4), L".dll")) {
        key.resize(key.size() - 4);
    }
    return key;
}

bool SamePluginName(const Text& loadedAs, const Text& given) {
    return SameName(PluginKey(loadedAs), PluginKey(given));
}

// The plug-in's first action of this name, any case.
std::optional<standin::RegisteredAction> ActionOf(const standin::Plugin& plugin, const Text& name) {
    for (const standin::RegisteredAction& action : plugin.Actions()) {
        if (SameName(action.name, name)) {
            return action;
        }
    }
    return std::nullopt;
}

// The point as the script wrote it, for messages.
Text PointText(const Text& x, const Text& y) {
    return x + L"," + y;
}

Text SizeText(const RECT& client) {
    return L"(" + std::to_wstring(client.right) + L" x " + std::to_wstring(client.bottom) + L")";
}

constexpr int32_t kLargestPump = 10 * 60 * 1000;
constexpr int kDeepestNesting = 16;

} // namespace

constexpr Interpreter::Handler Interpreter::HandlerOf(Command command) {
    // No default: a command of the table without a handler here does not compile.
    switch (command) {
    case Command::Load:
        return &Interpreter::Load;
    case Command::Unload:
        return &Interpreter::Unload;
    case Command::Info:
        return &Interpreter::Info;
    case Command::Call:
        return &Interpreter::Call;
    case Command::Edit:
        return &Interpreter::Edit;
    case Command::Answer:
        return &Interpreter::SetAnswer;
    case Command::About:
        return &Interpreter::About;
    case Command::Message:
        return &Interpreter::Message;
    case Command::Set:
        return &Interpreter::Set;
    case Command::Print:
        return &Interpreter::Print;
    case Command::Vars:
        return &Interpreter::Vars;
    case Command::Clear:
        return &Interpreter::Clear;
    case Command::Resize:
        return &Interpreter::Resize;
    case Command::Create:
        return &Interpreter::Create;
    case Command::Click:
        return &Interpreter::Click;
    case Command::Key:
        return &Interpreter::Key;
    case Command::Pump:
        return &Interpreter::Pump;
    case Command::Screenshot:
        return &Interpreter::Screenshot;
    case Command::Pixel:
        return &Interpreter::Pixel;
    case Command::PngPixel:
        return &Interpreter::PngPixel;
    case Command::Render:
        return &Interpreter::Render;
    case Command::TitleBar:
        return &Interpreter::TitleBar;
    case Command::Expect:
        return &Interpreter::Expect;
    }
    return nullptr;
}

constexpr bool Interpreter::EveryCommandHandled() {
    for (size_t i = 0; i < kCommandCount; ++i) {
        if (HandlerOf(static_cast<Command>(i)) == nullptr) {
            return false;
        }
    }
    return true;
}

Interpreter::Interpreter(std::wstring scriptName, Options options)
    : scriptName_(std::move(scriptName)), options_(std::move(options)),
      host_(std::make_unique<standin::Host>()) {
    static_assert(EveryCommandHandled(), "every command of the table has a handler");
    if (const size_t separator = scriptName_.find_last_of(L"\\/:"); separator != Text::npos) {
        scriptFolder_ = scriptName_.substr(0, separator + 1);
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(&ReportFault);
    RegisterPanelClass();
}

Interpreter::~Interpreter() {
    plugins_.clear(); // every plug-in freed while the host's window still stands
}

ExitStatus Interpreter::Run(const Script& script) {
    for (const ScriptProblem& problem : script.problems) {
        PrintError(scriptName_ + L":" + std::to_wstring(problem.line) + L": " + problem.message);
        ++errors_;
    }
    if (errors_ > 0 && options_.strict) {
        return kScriptErrors;
    }
    for (const auto& [name, lines] : script.subroutines) {
        subroutines_.insert(name);
        const std::vector<ScriptLine>* body = &lines;
        host_->Subroutine(name, [this, body] {
            if (depth_ >= kDeepestNesting) {
                Fail(body->empty() ? ScriptLine{} : body->front(),
                     L"subroutines nested more than " + std::to_wstring(kDeepestNesting) +
                         L" deep");
                return;
            }
            ++depth_;
            RunLines(*body);
            --depth_;
        });
    }
    RunLines(script.lines);
    if (expectations_ > 0) {
        PrintLine(std::to_wstring(expectationsHeld_) + L" of " + std::to_wstring(expectations_) +
                  L" expectations held");
    }
    return errors_ > 0 ? kScriptErrors : kAllWell;
}

ExitStatus Interpreter::RenderOnly(const RenderRequest& request) {
    const ScriptLine line{0, L"render", {}};
    Text markup = request.markup;
    if (request.markupFile) {
        Text problem;
        if (!ReadScriptFile(request.markup, markup, problem)) {
            Fail(line, L"cannot read " + request.markup + L": " + problem);
            return kUsageError;
        }
        while (!markup.empty() && (markup.back() == L'\n' || markup.back() == L'\r')) {
            markup.pop_back(); // the file's last line break is not part of the text
        }
    }
    quietLoad_ = true;
    Load(line, {L"rivelle.dll"});
    if (plugins_.empty()) {
        return kScriptErrors;
    }
    Render(line, {markup, std::to_wstring(request.width), std::to_wstring(request.height),
                  request.output, request.background, request.wrap ? L"1" : L"0",
                  request.center ? L"1" : L"0", request.lineHeight});
    return errors_ > 0 ? kScriptErrors : kAllWell;
}

void Interpreter::RunLines(const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& line : lines) {
        if (stopped_) {
            return;
        }
        RunLine(line);
    }
}

void Interpreter::RunLine(const ScriptLine& line) {
    const Text problem = CheckArity(line);
    if (!problem.empty()) {
        Fail(line, problem);
        return;
    }
    const CommandRow* known = FindCommand(line.command);
    std::vector<Text> arguments;
    arguments.reserve(line.arguments.size());
    for (const Text& argument : line.arguments) {
        arguments.push_back(Expand(argument));
    }
    try {
        (this->*HandlerOf(known->command))(line, arguments);
        CheckScriptLines(line);
    } catch (const std::exception&) {
        Fail(line, L"the tool ran out of memory or resources");
    }
}

// Lines the plug-in handed to the host's script processor during the step: a GoSub of a sub
// the script does not define is an error of the script, as in the host; other lines are shown.
void Interpreter::CheckScriptLines(const ScriptLine& line) {
    const auto& lines = host_->ScriptLines();
    for (; scriptLinesSeen_ < lines.size(); ++scriptLinesSeen_) {
        const Text& text = lines[scriptLinesSeen_];
        const Text prefix = L"GoSub \"";
        if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
            text.back() == L'"') {
            const Text name = text.substr(prefix.size(), text.size() - prefix.size() - 1);
            if (!subroutines_.contains(name)) {
                Fail(line, L"the plug-in ran GoSub \"" + name +
                               L"\", and the script defines no such sub");
            }
        } else {
            PrintLine(L"script line from the plug-in: " + text);
        }
    }
}

void Interpreter::Fail(const ScriptLine& line, const Text& message) {
    // The command line's own steps have no line: their errors are the tool's.
    const Text where =
        line.number > 0 ? scriptName_ + L":" + std::to_wstring(line.number) : Text(L"plughost");
    PrintError(where + L": " + EscapeControls(message));
    ++errors_;
    if (options_.strict) {
        stopped_ = true;
    }
}

void Interpreter::Warn(const ScriptLine& line, const Text& message) {
    const Text where =
        line.number > 0 ? scriptName_ + L":" + std::to_wstring(line.number) : Text(L"plughost");
    PrintError(where + L": warning: " + EscapeControls(message));
}

Text Interpreter::Expand(const Text& text) const {
    // The host knows a variable by its bare name and by its name in brackets alike; the
    // plug-ins write some names one way and read others the other way.
    return ExpandReferences(text, [this](TextView name) {
        auto value = host_->Variable(Text(name));
        return value ? value : host_->Variable(L"[" + Text(name) + L"]");
    });
}

Text Interpreter::BesideScript(const Text& path) const {
    const bool relative = !path.empty() && path[0] != L'\\' && path[0] != L'/' &&
                          (path.size() < 2 || path[1] != L':');
    if (!relative || scriptFolder_.empty()) {
        return path;
    }
    const Text beside = scriptFolder_ + path;
    return GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES ? beside : path;
}

std::optional<int32_t> Interpreter::Number(const ScriptLine& line, const Text& text,
                                           const wchar_t* what) {
    auto number = ReadInt32(text);
    if (!number) {
        Fail(line, Text(what) + L" must be a whole number: \"" + text + L"\"");
    }
    return number;
}

HWND Interpreter::WindowArgument(const ScriptLine& line, const Text& text) {
    const auto number = Number(line, text, L"a window handle");
    if (!number) {
        return nullptr;
    }
    HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<uint32_t>(*number)));
    if (!IsWindow(window)) {
        Fail(line, L"no window has the handle " + text);
        return nullptr;
    }
    return window;
}

HWND Interpreter::WindowOrPage(const ScriptLine& line, const std::vector<Text>& arguments,
                               size_t index) {
    return arguments.size() > index ? WindowArgument(line, arguments[index]) : host_->MainWindow();
}

template <typename Body>
auto Interpreter::Calling(Loaded& loaded, Body&& body) {
    ++loaded.callsRunning;
    const frame::scope_exit done([&loaded] { --loaded.callsRunning; });
    return body();
}

Text Interpreter::LoadedNames() const {
    std::vector<Text> names;
    for (const Loaded& loaded : plugins_) {
        names.push_back(loaded.name);
    }
    return JoinNames(names);
}

Interpreter::Loaded* Interpreter::PluginArgument(const ScriptLine& line,
                                                 const std::vector<Text>& arguments, size_t index) {
    if (plugins_.empty()) {
        Fail(line, L"no plug-in is loaded");
        return nullptr;
    }
    if (arguments.size() <= index) {
        if (plugins_.size() == 1) {
            return &plugins_.front();
        }
        Fail(line, L"name the plug-in: " + LoadedNames() + L" are loaded");
        return nullptr;
    }
    for (Loaded& loaded : plugins_) {
        if (SamePluginName(loaded.name, arguments[index])) {
            return &loaded;
        }
    }
    Fail(line, L"no plug-in named " + arguments[index] + L" is loaded (" + LoadedNames() +
                   (plugins_.size() == 1 ? L" is)" : L" are)"));
    return nullptr;
}

std::vector<Interpreter::FoundAction> Interpreter::ActionsNamed(const Text& name) {
    std::vector<FoundAction> found;
    for (Loaded& loaded : plugins_) {
        if (const auto action = ActionOf(*loaded.plugin, name)) {
            found.push_back({&loaded, *action});
        }
    }
    return found;
}

std::optional<Interpreter::FoundAction> Interpreter::FindAction(const ScriptLine& line,
                                                                const Text& name) {
    if (plugins_.empty()) {
        Fail(line, L"no plug-in is loaded");
        return std::nullopt;
    }
    if (const auto id = ReadInt32(name)) {
        // Ids repeat from one plug-in to the next: only with one loaded do they say which.
        if (plugins_.size() > 1) {
            Fail(line, L"an action id does not say which plug-in's action it is (" + LoadedNames() +
                           L" are loaded): name the action");
            return std::nullopt;
        }
        Loaded& only = plugins_.front();
        for (const standin::RegisteredAction& action : only.plugin->Actions()) {
            if (action.id == *id) {
                return FoundAction{&only, action};
            }
        }
        // An id the plug-in did not register is still sent, as a host with a stale script
        // would; its parameters are the ones given.
        return FoundAction{&only, {*id, L"action " + name, L"", 0, 0, -1}};
    }
    const std::vector<FoundAction> found = ActionsNamed(name);
    if (found.size() == 1) {
        return found.front();
    }
    if (found.empty()) {
        Fail(line, plugins_.size() == 1
                       ? plugins_.front().name + L" has no action named \"" + name + L"\""
                       : L"no loaded plug-in has an action named \"" + name + L"\" (" +
                             LoadedNames() + L" are loaded)");
        return std::nullopt;
    }
    std::vector<Text> owners;
    for (const FoundAction& action : found) {
        owners.push_back(action.owner->name);
    }
    Fail(line,
         L"more than one plug-in has an action named \"" + name + L"\": " + JoinNames(owners));
    return std::nullopt;
}

std::vector<std::optional<Text>>
Interpreter::ActionParameters(const ScriptLine& line, const standin::RegisteredAction& action,
                              const std::vector<Text>& arguments, bool& ok) {
    std::vector<std::optional<Text>> parameters(arguments.begin() + 1, arguments.end());
    ok = true;
    if (action.parameterCount >= 0) {
        if (parameters.size() > static_cast<size_t>(action.parameterCount)) {
            Fail(line, action.name + L" takes " + std::to_wstring(action.parameterCount) +
                           L" parameters, not " + std::to_wstring(parameters.size()));
            ok = false;
        }
        // The host always hands over every parameter of the action; unset ones are empty.
        parameters.resize(static_cast<size_t>(action.parameterCount), Text());
    }
    return parameters;
}

void Interpreter::Load(const ScriptLine& line, const std::vector<Text>& arguments) {
    Text path = BesideScript(arguments[0]);
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        wchar_t full[MAX_PATH * 4] = {};
        if (GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr)) {
            path = full;
        }
    }
    StepScope step(scriptName_, line, L"load " + arguments[0]);
    std::unique_ptr<standin::Plugin> plugin = standin::Plugin::Load(*host_, path);
    if (!plugin) {
        Fail(line, L"cannot load " + arguments[0] + L" (" +
                       SystemError(GetLastError(), arguments[0]) + L")");
        return;
    }
    // The system hands out a DLL once per process: a second load is the same plug-in. Its
    // extra reference goes with `plugin`.
    for (const Loaded& other : plugins_) {
        if (other.plugin->Module() == plugin->Module()) {
            Fail(line, arguments[0] + L" is loaded already" +
                           (other.name == arguments[0] ? Text() : L" (as " + other.name + L")"));
            return;
        }
    }
    // A DLL without the entry points is no plug-in: nothing of it is called.
    Text missing;
    for (const char* name : kPluginExports) {
        if (!plugin->HasExport(name)) {
            missing += (missing.empty() ? L"" : L", ") + Text(name, name + strlen(name));
        }
    }
    if (!missing.empty()) {
        Fail(line, L"cannot load " + arguments[0] + L": it is not a plug-in (it does not export " +
                       missing + L")");
        return;
    }
    Loaded& loaded = plugins_.emplace_back(Loaded{arguments[0], std::move(plugin), 0});
    standin::Plugin& entered = *loaded.plugin;
    const standin::Identity identity = Calling(loaded, [&] {
        const standin::Identity init = entered.Init();
        entered.Register();
        if (entered.HasExport(frame::boundary::kRegisterScriptProcessor)) {
            entered.RegisterScriptProcessor();
        }
        if (entered.HasExport(frame::boundary::kRegisterInterfaceAccess)) {
            entered.RegisterInterfaceAccess();
        }
        return init;
    });
    if (!quietLoad_) {
        PrintLine(L"loaded " + loaded.name + L": " + Quoted(identity.title));
    }
}

void Interpreter::Unload(const ScriptLine& line, const std::vector<Text>& arguments) {
    Loaded* loaded = PluginArgument(line, arguments, 0);
    if (loaded == nullptr) {
        return;
    }
    // Freeing it would pull its code from under the call that runs this line.
    if (loaded->callsRunning > 0) {
        Fail(line, L"cannot unload " + loaded->name + L" while one of its calls is running");
        return;
    }
    StepScope step(scriptName_, line, L"unload " + loaded->name);
    const Text name = loaded->name;
    plugins_.remove_if([loaded](const Loaded& each) { return &each == loaded; });
    PrintLine(L"unloaded " + name);
}

void Interpreter::Info(const ScriptLine& line, const std::vector<Text>& arguments) {
    std::vector<Loaded*> shown;
    if (!arguments.empty()) {
        if (Loaded* named = PluginArgument(line, arguments, 0)) {
            shown.push_back(named);
        }
    } else if (plugins_.empty()) {
        Fail(line, L"no plug-in is loaded");
    } else {
        for (Loaded& loaded : plugins_) {
            shown.push_back(&loaded);
        }
    }
    for (Loaded* loaded : shown) {
        StepScope step(scriptName_, line, L"nbInitPlugIn of " + loaded->name);
        const standin::Identity identity =
            Calling(*loaded, [loaded] { return loaded->plugin->Init(); });
        PrintLine(L"plug-in " + loaded->name);
        PrintLine(L"title: " + Quoted(identity.title));
        PrintLine(L"developer: " + Quoted(identity.developer));
        PrintLine(L"hint: " + Quoted(identity.hint));
        const auto& actions = loaded->plugin->Actions();
        PrintLine(L"actions: " + std::to_wstring(actions.size()));
        for (const auto& action : actions) {
            PrintLine(L"  " + std::to_wstring(action.id) + L" " + action.name + L" (" +
                      std::to_wstring(action.parameterCount) + L" parameters): " + action.hint);
        }
    }
}

std::optional<Interpreter::PreparedCall>
Interpreter::PrepareCall(const ScriptLine& line, const std::vector<Text>& arguments) {
    auto found = FindAction(line, arguments[0]);
    if (!found) {
        return std::nullopt;
    }
    bool ok = false;
    auto parameters = ActionParameters(line, found->action, arguments, ok);
    if (!ok) {
        return std::nullopt;
    }
    return PreparedCall{std::move(*found), standin::ParamBlock(parameters)};
}

void Interpreter::Call(const ScriptLine& line, const std::vector<Text>& arguments) {
    auto call = PrepareCall(line, arguments);
    if (!call) {
        return;
    }
    Loaded& owner = *call->found.owner;
    const standin::RegisteredAction& action = call->found.action;
    int32_t result = 0;
    std::vector<Text> problems;
    std::vector<Text> saved;
    {
        DialogAnswerer answerer(options_.answer, host_->MainWindow());
        StepScope step(scriptName_, line, action.name);
        result = Calling(owner, [&] { return owner.plugin->Exec(action.id, call->parameters); });
        problems = answerer.Problems();
        saved = answerer.Saved();
    }
    lastResult_ = result;
    PrintLine(action.name + L" -> " + std::to_wstring(result));
    for (size_t i = 0; i < call->parameters.size(); ++i) {
        if (call->parameters.SlotReplaced(i)) {
            PrintLine(L"  parameter " + std::to_wstring(i) + L": " +
                      Quoted(call->parameters.Slot(i)));
        }
    }
    for (const Text& file : saved) {
        PrintLine(L"saved " + file);
    }
    for (const Text& problem : problems) {
        Fail(line, problem);
    }
}

void Interpreter::Edit(const ScriptLine& line, const std::vector<Text>& arguments) {
    auto call = PrepareCall(line, arguments);
    if (!call) {
        return;
    }
    Loaded& owner = *call->found.owner;
    const standin::RegisteredAction& action = call->found.action;
    int32_t result = 0;
    std::vector<Text> problems;
    std::vector<Text> saved;
    {
        DialogAnswerer answerer(options_.answer, host_->MainWindow());
        StepScope step(scriptName_, line, L"the edit request of " + action.name);
        result = Calling(owner, [&] { return owner.plugin->Edit(action.id, call->parameters); });
        problems = answerer.Problems();
        saved = answerer.Saved();
    }
    lastResult_ = result;
    PrintLine(L"edit " + action.name + L" -> " + std::to_wstring(result));
    for (size_t i = 0; i < call->parameters.size(); ++i) {
        PrintLine(L"  parameter " + std::to_wstring(i) + L": " + Quoted(call->parameters.Slot(i)));
    }
    for (const Text& file : saved) {
        PrintLine(L"saved " + file);
    }
    for (const Text& problem : problems) {
        Fail(line, problem);
    }
}

void Interpreter::SetAnswer(const ScriptLine& line, const std::vector<Text>& arguments) {
    const auto answer = ReadAnswer(arguments);
    if (!answer) {
        Fail(line, Text(L"usage: ") + FindCommand(L"answer")->usage);
        return;
    }
    options_.answer = *answer;
}

void Interpreter::About(const ScriptLine& line, const std::vector<Text>& arguments) {
    Loaded* loaded = nullptr;
    if (!arguments.empty() || plugins_.size() <= 1) {
        loaded = PluginArgument(line, arguments, 0);
        if (loaded != nullptr && !loaded->plugin->HasExport(frame::boundary::kAbout)) {
            Fail(line, loaded->name + L" has no about box");
            loaded = nullptr;
        }
    } else {
        std::vector<Loaded*> withBox;
        for (Loaded& each : plugins_) {
            if (each.plugin->HasExport(frame::boundary::kAbout)) {
                withBox.push_back(&each);
            }
        }
        if (withBox.size() == 1) {
            loaded = withBox.front();
        } else if (withBox.empty()) {
            Fail(line, L"no loaded plug-in has an about box");
        } else {
            std::vector<Text> names;
            for (const Loaded* each : withBox) {
                names.push_back(each->name);
            }
            Fail(line, L"name the plug-in: " + JoinNames(names) + L" have about boxes");
        }
    }
    if (loaded == nullptr) {
        return;
    }
    int32_t result = 0;
    std::vector<std::vector<Text>> boxes;
    {
        DialogAnswerer answerer(options_.answer, host_->MainWindow());
        StepScope step(scriptName_, line, L"nbAbout of " + loaded->name);
        result = Calling(*loaded, [loaded] { return loaded->plugin->About(); });
        boxes = answerer.DialogTexts();
    }
    lastResult_ = result;
    for (const auto& texts : boxes) {
        PrintLine(L"about box " + Quoted(texts.front()) + L":");
        for (size_t i = 1; i < texts.size(); ++i) {
            for (size_t start = 0; start <= texts[i].size();) {
                const size_t end = std::min(texts[i].find(L'\n', start), texts[i].size());
                Text shown = texts[i].substr(start, end - start);
                if (!shown.empty() && shown.back() == L'\r') {
                    shown.pop_back();
                }
                PrintLine(shown.empty() ? shown : L"  " + shown);
                start = end + 1;
            }
        }
    }
    PrintLine(L"about -> " + std::to_wstring(result));
}

void Interpreter::SendMessageToAll(const ScriptLine& line, int32_t code, int32_t value,
                                   bool print) {
    StepScope step(scriptName_, line, L"message " + std::to_wstring(code));
    const bool several = plugins_.size() > 1;
    for (Loaded& loaded : plugins_) {
        const int32_t result =
            Calling(loaded, [&loaded, code, value] { return loaded.plugin->Message(code, value); });
        if (print) {
            lastResult_ = result;
            PrintLine(L"message " + std::to_wstring(code) + L" -> " + std::to_wstring(result) +
                      (several ? L" (" + loaded.name + L")" : Text()));
        }
    }
}

void Interpreter::Message(const ScriptLine& line, const std::vector<Text>& arguments) {
    if (plugins_.empty()) {
        Fail(line, L"no plug-in is loaded");
        return;
    }
    const auto code = Number(line, arguments[0], L"a message code");
    const auto value = arguments.size() > 1 ? Number(line, arguments[1], L"a message value")
                                            : std::optional<int32_t>(0);
    if (!code || !value) {
        return;
    }
    SendMessageToAll(line, *code, *value, true);
}

void Interpreter::Set(const ScriptLine& line, const std::vector<Text>& arguments) {
    if (line.arguments[0].empty()) {
        Fail(line, L"a variable needs a name");
        return;
    }
    // The name is taken as written, brackets and all: "[Name]" is not expanded here.
    host_->SetVariable(line.arguments[0], arguments[1]);
}

void Interpreter::Print(const ScriptLine&, const std::vector<Text>& arguments) {
    Text text;
    for (size_t i = 0; i < arguments.size(); ++i) {
        text += (i > 0 ? L" " : L"") + arguments[i];
    }
    PrintLine(text);
}

void Interpreter::Vars(const ScriptLine&, const std::vector<Text>&) {
    const auto& log = host_->VariableLog();
    for (size_t i = std::min(logShown_, log.size()); i < log.size(); ++i) {
        PrintLine(L"  " + log[i].name + L" = " + Quoted(log[i].value));
    }
}

void Interpreter::Clear(const ScriptLine&, const std::vector<Text>&) {
    logShown_ = host_->VariableLog().size();
}

void Interpreter::Resize(const ScriptLine& line, const std::vector<Text>& arguments) {
    const auto width = Number(line, arguments[0], L"a width");
    const auto height = Number(line, arguments[1], L"a height");
    if (!width || !height) {
        return;
    }
    if (*width < 1 || *height < 1 || *width > 8192 || *height > 8192) {
        Fail(line, L"the size must lie between 1 and 8192 pixels a side");
        return;
    }
    {
        StepScope step(scriptName_, line, L"resize");
        host_->SetClientSize(*width, *height);
        PumpFor(0);
    }
    // As the host reports every change of its size.
    SendMessageToAll(line, kSizeMessage, 0, false);
}

void Interpreter::Create(const ScriptLine& line, const std::vector<Text>& arguments) {
    std::optional<int32_t> box[4];
    const wchar_t* names[4] = {L"X", L"Y", L"a width", L"a height"};
    for (int i = 0; i < 4; ++i) {
        box[i] = Number(line, arguments[2 + i], names[i]);
        if (!box[i]) {
            return;
        }
    }
    StepScope step(scriptName_, line, L"create " + arguments[0]);
    const Text className = SameName(arguments[0], L"panel") ? Text(kPanelClass) : arguments[0];
    HWND child = host_->CreateChild(*box[0], *box[1], *box[2], *box[3], className.c_str(),
                                    arguments.size() > 6 ? arguments[6].c_str() : L"");
    if (child == nullptr) {
        Fail(line, L"cannot create a window of class \"" + arguments[0] + L"\"");
        return;
    }
    host_->SetVariable(line.arguments[1], standin::HandleText(child));
}

void Interpreter::Click(const ScriptLine& line, const std::vector<Text>& arguments) {
    const auto x = Number(line, arguments[0], L"X");
    const auto y = Number(line, arguments[1], L"Y");
    if (!x || !y) {
        return;
    }
    const bool right = arguments.size() > 2;
    if (right && !SameName(arguments[2], L"right")) {
        Fail(line, L"usage: click X Y [right]");
        return;
    }
    // A press outside the page would land on the frame or the caption, where the system's
    // move and size loop takes the mouse and the release never comes.
    RECT client{};
    GetClientRect(host_->MainWindow(), &client);
    if (*x < 0 || *y < 0 || *x >= client.right || *y >= client.bottom) {
        Fail(line, L"the point " + PointText(arguments[0], arguments[1]) +
                       L" lies outside the page " + SizeText(client));
        return;
    }
    POINT point{*x, *y};
    ClientToScreen(host_->MainWindow(), &point);
    SetForegroundWindow(host_->MainWindow());
    SetCursorPos(point.x, point.y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    StepScope step(scriptName_, line, L"a click");
    SendInput(1, &inputs[0], sizeof(INPUT));
    PumpFor(150); // long enough for a 100-millisecond poll to see the button down
    SendInput(1, &inputs[1], sizeof(INPUT));
    PumpFor(50);
}

void Interpreter::Key(const ScriptLine& line, const std::vector<Text>& arguments) {
    const auto key = ReadKey(arguments[0]);
    if (!key) {
        Fail(line, L"unknown key \"" + arguments[0] + L"\"");
        return;
    }
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = *key;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    StepScope step(scriptName_, line, L"a key press");
    SendInput(2, inputs, sizeof(INPUT));
    PumpFor(50);
}

void Interpreter::Pump(const ScriptLine& line, const std::vector<Text>& arguments) {
    const auto milliseconds = Number(line, arguments[0], L"a time");
    if (!milliseconds) {
        return;
    }
    if (*milliseconds < 0 || *milliseconds > kLargestPump) {
        Fail(line, L"the time must lie between 0 and " + std::to_wstring(kLargestPump) +
                       L" milliseconds");
        return;
    }
    StepScope step(scriptName_, line, L"the message pump");
    PumpFor(static_cast<DWORD>(*milliseconds));
}

void Interpreter::Screenshot(const ScriptLine& line, const std::vector<Text>& arguments) {
    HWND window = WindowOrPage(line, arguments, 1);
    if (window == nullptr) {
        return;
    }
    StepScope step(scriptName_, line, L"a screenshot");
    PumpFor(0);
    Text problem;
    if (!SaveClientPicture(window, arguments[0], problem)) {
        Fail(line, L"no screenshot: " + problem);
        return;
    }
    PrintLine(L"saved " + arguments[0]);
}

std::optional<COLORREF> Interpreter::ReadPixel(const ScriptLine& line, const Text& xText,
                                               const Text& yText, const Text* handle) {
    const auto x = Number(line, xText, L"X");
    const auto y = Number(line, yText, L"Y");
    if (!x || !y) {
        return std::nullopt;
    }
    HWND window = host_->MainWindow();
    if (handle != nullptr) {
        window = WindowArgument(line, *handle);
        if (window == nullptr) {
            return std::nullopt;
        }
    }
    RECT client{};
    GetClientRect(window, &client);
    if (*x < 0 || *y < 0 || *x >= client.right || *y >= client.bottom) {
        Fail(line, L"the point " + PointText(xText, yText) + L" lies outside " +
                       (handle != nullptr ? L"the window " : L"the page ") + SizeText(client));
        return std::nullopt;
    }
    StepScope step(scriptName_, line, L"a pixel read");
    PumpFor(0);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    COLORREF colour = CLR_INVALID;
    if (const frame::unique_hdc_window dc(window); dc) {
        colour = GetPixel(dc.get(), *x, *y);
    }
    if (colour == CLR_INVALID) {
        Fail(line, L"the screen could not be read there");
        return std::nullopt;
    }
    return colour;
}

void Interpreter::Pixel(const ScriptLine& line, const std::vector<Text>& arguments) {
    const auto colour =
        ReadPixel(line, arguments[0], arguments[1], arguments.size() > 2 ? &arguments[2] : nullptr);
    if (colour) {
        PrintLine(L"pixel " + PointText(arguments[0], arguments[1]) + L": " + ColourText(*colour));
    }
}

void Interpreter::PngPixel(const ScriptLine& line, const std::vector<Text>& arguments) {
    const auto x = Number(line, arguments[1], L"X");
    const auto y = Number(line, arguments[2], L"Y");
    if (!x || !y) {
        return;
    }
    COLORREF colour = 0;
    Text problem;
    if (!ReadPngPixel(BesideScript(arguments[0]), *x, *y, colour, problem)) {
        Fail(line, L"no pixel: " + problem);
        return;
    }
    PrintLine(L"pixel " + arguments[1] + L"," + arguments[2] + L" of " + arguments[0] + L": " +
              ColourText(colour));
}

void Interpreter::Render(const ScriptLine& line, const std::vector<Text>& arguments) {
    // Whichever plug-in registered rivelle's actions: found by name, as a script calls them.
    Loaded* rivelle = nullptr;
    std::optional<standin::RegisteredAction> show;
    std::optional<standin::RegisteredAction> getHandle;
    std::optional<standin::RegisteredAction> destroy;
    for (Loaded& loaded : plugins_) {
        show = ActionOf(*loaded.plugin, L"Rivelle_Show");
        getHandle = ActionOf(*loaded.plugin, L"Rivelle_GetHandle");
        destroy = ActionOf(*loaded.plugin, L"Rivelle_DestroyHandle");
        if (show && getHandle && destroy) {
            rivelle = &loaded;
            break;
        }
    }
    if (rivelle == nullptr) {
        Fail(line,
             L"render needs rivelle.dll loaded" +
                 (plugins_.empty() ? Text()
                                   : L" (" + LoadedNames() +
                                         (plugins_.size() == 1 ? L" is" : L" are") + L" loaded)"));
        return;
    }
    const auto width = Number(line, arguments[1], L"a width");
    const auto height = Number(line, arguments[2], L"a height");
    if (!width || !height) {
        return;
    }
    if (const Text problem = PreviewSizeProblem(*width, *height); !problem.empty()) {
        Fail(line, problem);
        return;
    }
    if (!KnownPictureName(arguments[3])) {
        Fail(line, L"no picture: the file's name must end in .png or .bmp: " + arguments[3]);
        return;
    }
    auto optional = [&](size_t i, const wchar_t* fallback) {
        return arguments.size() > i ? arguments[i] : Text(fallback);
    };
    const Text background = optional(4, L"");
    WarnForAuthoring(line, arguments[0], background);
    // The render leaves the host as it found it: the variable the plug-in writes and the log
    // of variable writes are put back, whatever happens.
    const Text handleVariable = L"StyledWinHandle";
    const auto savedHandle = host_->Variable(handleVariable);
    const size_t savedLog = host_->VariableLog().size();
    const frame::scope_exit restore([&] {
        if (savedHandle) {
            host_->SetVariable(handleVariable, *savedHandle);
        } else {
            host_->ForgetVariable(handleVariable);
        }
        host_->TruncateLog(savedLog);
    });
    // Wrap and centring default to off, as in "Rivelle_Show".
    standin::ParamBlock parameters{L"0",
                                   L"0",
                                   arguments[1],
                                   arguments[2],
                                   background,
                                   arguments[0],
                                   optional(5, L"0"),
                                   optional(6, L"0"),
                                   optional(7, L"1.2")};
    StepScope step(scriptName_, line, L"render");
    Calling(*rivelle, [&] {
        rivelle->plugin->Exec(show->id, parameters);
        standin::ParamBlock none(std::vector<std::optional<Text>>{});
        rivelle->plugin->Exec(getHandle->id, none);
    });
    const Text handle = host_->Variable(handleVariable).value_or(L"0");
    HWND window = reinterpret_cast<HWND>(
        static_cast<intptr_t>(static_cast<uint32_t>(ReadInt32(handle).value_or(0))));
    if (!IsWindow(window)) {
        Fail(line, L"the plug-in made no styled-text window");
        return;
    }
    PumpFor(0);
    Text problem;
    // Drawn into a bitmap of its own, so that every part shows, also what lies off the screen.
    const bool saved = SavePrintedPicture(window, arguments[3], problem);
    standin::ParamBlock which{handle};
    Calling(*rivelle, [&] { rivelle->plugin->Exec(destroy->id, which); });
    if (!saved) {
        Fail(line, L"no picture: " + problem);
        return;
    }
    PrintLine(L"rendered " + arguments[3]);
}

void Interpreter::WarnForAuthoring(const ScriptLine& line, const Text& markup,
                                   const Text& background) {
    for (const Text& written : PictureFiles(markup)) {
        const Text file = rivelle::ExpandHostVariables(
            written, [this](frame::TextView name) { return host_->Variable(Text(name)); });
        if (const Text problem = WhyPictureWillNotShow(file); !problem.empty()) {
            Warn(line, L"the picture \"" + file + L"\" will not show: " + problem);
        }
    }
    for (const Text& problem : ColourWarnings(markup, background)) {
        Warn(line, problem);
    }
}

void Interpreter::TitleBar(const ScriptLine& line, const std::vector<Text>& arguments) {
    HWND window = WindowOrPage(line, arguments, 1);
    if (window == nullptr) {
        return;
    }
    Text problem;
    const auto variable = [this](const Text& name) { return host_->Variable(name); };
    if (!SaveTitleBarPreview(window, variable, arguments[0], problem)) {
        Fail(line, L"no title-bar preview: " + problem);
        return;
    }
    PrintLine(L"saved " + arguments[0]);
}

void Interpreter::Expectation(const ScriptLine& line, bool held, const Text& problem) {
    ++expectations_;
    if (held) {
        ++expectationsHeld_;
    } else {
        Fail(line, L"expectation failed: " + problem);
    }
}

void Interpreter::Expect(const ScriptLine& line, const std::vector<Text>& arguments) {
    const Text& what = arguments[0];
    const size_t count = arguments.size();
    if (SameName(what, L"result") && count == 2) {
        const auto expected = Number(line, arguments[1], L"a result");
        if (!expected) {
            return;
        }
        if (!lastResult_) {
            Expectation(line, false, L"result " + arguments[1] + L", but nothing has run yet");
            return;
        }
        Expectation(line, *lastResult_ == *expected,
                    L"result " + arguments[1] + L", got " + std::to_wstring(*lastResult_));
        return;
    }
    if (SameName(what, L"var") && count == 3) {
        // Known by its bare name or in brackets, as in references.
        const Text& name = line.arguments[1];
        auto value = host_->Variable(name);
        if (!value) {
            value = host_->Variable(L"[" + name + L"]");
        }
        Expectation(line, value == arguments[2],
                    name + L" = " + Quoted(arguments[2]) + L", got " +
                        (value ? Quoted(value) : Text(L"no such variable")));
        return;
    }
    // Arguments that do not form an expectation are an error of the script, not one that
    // failed.
    if (SameName(what, L"pixel") && (count == 4 || count == 5) && IsHashColour(arguments[3])) {
        const Text& expected = arguments[3];
        const auto colour =
            ReadPixel(line, arguments[1], arguments[2], count == 5 ? &arguments[4] : nullptr);
        if (!colour) {
            return;
        }
        const Text seen = ColourText(*colour);
        Expectation(line, SameName(seen, expected),
                    expected + L" at " + PointText(arguments[1], arguments[2]) + L", got " + seen);
        return;
    }
    Fail(line, Text(L"usage: ") + FindCommand(L"expect")->usage);
}

} // namespace plughost
