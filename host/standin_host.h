#pragma once
// The stand-in host: plays the authoring host for plug-in DLLs. It loads each DLL, resolves
// its entry points, hands over stdcall callbacks, records what each plug-in registers and
// what they set, answers variable reads, runs GoSub lines and owns a real top-level main
// window.
//
// Nothing here depends on a test framework, so the same class can drive a plug-in from a
// command-line tool.
#include "frame/boundary.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin {

using frame::boundary::HostText;
using frame::boundary::ParamArray;

struct RegisteredAction {
    int32_t id;
    std::wstring name;
    std::wstring hint;
    int32_t fourthValue;
    int32_t fifthValue;
    int32_t parameterCount;
};

struct VariableWrite {
    std::wstring name;
    std::wstring value;
    bool operator==(const VariableWrite&) const = default;
};

struct Identity {
    std::optional<std::wstring> title;
    std::optional<std::wstring> developer;
    std::optional<std::wstring> hint;
};

// Which callbacks nbRegisterPlugIn hands over; a missing one is passed as null.
struct Callbacks {
    bool addAction = true;
    bool getVariable = true;
    bool setVariable = true;
};

// Host text from internal text and back, through the ANSI code page, as the host speaks it.
HostText NewHostText(const std::wstring& text);
std::wstring ReadHostText(const char* text);

// A window handle as authors write it: signed decimal.
inline std::wstring HandleText(HWND window) {
    return std::to_wstring(static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
}

// True when `text` is a fixed, zero-initialised GlobalAlloc block that holds the string.
bool IsHostTextBlock(const char* text);

// A ParamArray of host-text blocks owned by the test, as the host builds it for an action.
// A slot given as std::nullopt is a null pointer; Null() makes the array pointer itself null.
// The array is exactly as long as the slots given and ends where an inaccessible page starts,
// so a plug-in that reads or writes past its parameters faults instead of reading a null.
class ParamBlock {
public:
    ParamBlock(std::initializer_list<std::optional<std::wstring>> slots);
    explicit ParamBlock(const std::vector<std::optional<std::wstring>>& slots);
    static ParamBlock Null();
    ParamBlock(const ParamBlock&) = delete;
    ParamBlock& operator=(const ParamBlock&) = delete;
    ParamBlock(ParamBlock&&) noexcept;
    ParamBlock& operator=(ParamBlock&&) noexcept;
    ~ParamBlock();

    ParamArray get();
    // The slot as it is now (after an edit may have replaced it); nullopt for a null slot.
    std::optional<std::wstring> Slot(size_t index) const;
    HostText RawSlot(size_t index) const;
    bool SlotReplaced(size_t index) const;
    // The block the host handed out in slot `index` (null for a null slot).
    HostText HandedOut(size_t index) const;
    // Whether the block handed out in slot `index` has been released: it is no longer
    // allocated, or its address now holds another block (a plug-in that frees before it
    // allocates often gets the same address back). Ask right after the call.
    bool HandedOutReleased(size_t index) const;
    size_t size() const { return handedOut_.size(); }
    bool IsNull() const { return null_; }

private:
    ParamBlock() = default;
    void Swap(ParamBlock& other) noexcept;
    bool null_ = false;
    void* pages_ = nullptr;     // the readable pages and the guard page after them
    HostText* slots_ = nullptr; // ends at the guard page
    std::vector<HostText> handedOut_;
    std::vector<std::string> handedOutBytes_; // each block's bytes with the final zero
};

using Slots = std::vector<std::optional<std::wstring>>;

// The first `count` of `slots`, with null slots added when there are fewer: the array a
// host builds for an action that takes `count` parameters.
Slots FitSlots(Slots slots, size_t count);

class Host;

// One plug-in the host has loaded: its module and the actions it registered. A host may hold
// several at once, as the authoring host does; each keeps its own action table.
class Plugin {
public:
    // Loads the DLL (a bare file name is looked up next to the running executable); null when
    // the system cannot load it, with its error code in GetLastError().
    static std::unique_ptr<Plugin> Load(Host& host, const std::wstring& dll);
    ~Plugin(); // frees the DLL
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    HMODULE Module() const { return module_; }

    // Entry points. Init hands over the host's main window unless told otherwise. Exec and
    // Edit of a registered action take exactly as many parameters as it registered, as the
    // host gives them (anything else ends the test program with a message). A missing entry
    // point answers -1.
    Identity Init();
    Identity Init(HWND window);
    int32_t InitRaw(HWND window, HostText* title, HostText* developer, HostText* hint);
    int32_t Register(Callbacks callbacks = {});
    int32_t Exec(int32_t id, ParamBlock& parameters);
    int32_t ExecNull(int32_t id);
    int32_t Edit(int32_t id, ParamBlock& parameters);
    int32_t EditNull(int32_t id);
    int32_t Message(int32_t code, int32_t value = 0);
    bool HasExport(const char* name) const;
    int32_t About();
    int32_t RegisterScriptProcessor(bool supply = true);
    int32_t RegisterInterfaceAccess(bool supply = true);

    // What this plug-in registered, in call order (every nbRegisterPlugIn adds its rows).
    const std::vector<RegisteredAction>& Actions() const { return actions_; }
    // How many parameters action `id` registered; nothing when it is not registered.
    std::optional<size_t> ParameterCount(int32_t id) const;

private:
    friend class Host;
    Plugin(Host& host, HMODULE module) : host_(host), module_(module) {}
    template <typename Fn>
    Fn Entry(const char* name) const {
        // Through void*: FARPROC has no parameters, so a direct cast warns.
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    void CheckParameterCount(int32_t id, const ParamBlock& parameters) const;

    Host& host_;
    HMODULE module_;
    std::vector<RegisteredAction> actions_;
};

// What the host shares between its plug-ins: its main window, its variables, the subroutines
// that GoSub lines run and the script lines handed to it. For a test of one plug-in it also
// holds "the" plug-in: Load, Unload and the entry points below act on that one.
class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The plug-in under test: Load replaces the one loaded before.
    bool Load(const std::wstring& dll);
    void Unload() { plugin_.reset(); }
    HMODULE Module() const { return plugin_ ? plugin_->Module() : nullptr; }
    static std::wstring BesideExecutable(const std::wstring& fileName);

    // The host main window, a real visible top-level window.
    HWND MainWindow() const { return mainWindow_; }
    void SetClientSize(int width, int height);
    SIZE ClientSize() const;
    // How many WM_PAINT messages the main window has handled so far.
    int MainWindowPaints() const;
    // A child control of the main window at the given client rectangle.
    HWND CreateChild(int x, int y, int width, int height, const wchar_t* className = L"BUTTON",
                     const wchar_t* text = L"");
    void PumpMessages();

    // The entry points of the plug-in under test (see Plugin); -1 when none is loaded.
    Identity Init() { return plugin_ ? plugin_->Init() : Identity{}; }
    Identity Init(HWND window) { return plugin_ ? plugin_->Init(window) : Identity{}; }
    int32_t InitRaw(HWND window, HostText* title, HostText* developer, HostText* hint) {
        return plugin_ ? plugin_->InitRaw(window, title, developer, hint) : -1;
    }
    int32_t Register(Callbacks callbacks = {}) {
        return plugin_ ? plugin_->Register(callbacks) : -1;
    }
    int32_t Exec(int32_t id, ParamBlock& parameters) {
        return plugin_ ? plugin_->Exec(id, parameters) : -1;
    }
    int32_t ExecNull(int32_t id) { return plugin_ ? plugin_->ExecNull(id) : -1; }
    int32_t Edit(int32_t id, ParamBlock& parameters) {
        return plugin_ ? plugin_->Edit(id, parameters) : -1;
    }
    int32_t EditNull(int32_t id) { return plugin_ ? plugin_->EditNull(id) : -1; }
    int32_t Message(int32_t code, int32_t value = 0) {
        return plugin_ ? plugin_->Message(code, value) : -1;
    }
    bool HasExport(const char* name) const { return plugin_ && plugin_->HasExport(name); }
    int32_t About() { return plugin_ ? plugin_->About() : -1; }
    int32_t RegisterScriptProcessor(bool supply = true) {
        return plugin_ ? plugin_->RegisterScriptProcessor(supply) : -1;
    }
    int32_t RegisterInterfaceAccess(bool supply = true) {
        return plugin_ ? plugin_->RegisterInterfaceAccess(supply) : -1;
    }
    const std::vector<RegisteredAction>& Actions() const;
    std::optional<size_t> ParameterCount(int32_t id) const {
        return plugin_ ? plugin_->ParameterCount(id) : std::nullopt;
    }

    // Host variables, and every SetVariable call in order.
    std::optional<std::wstring> Variable(const std::wstring& name) const;
    void SetVariable(const std::wstring& name, const std::wstring& value);
    void ForgetVariable(const std::wstring& name) { variables_.erase(name); }
    const std::vector<VariableWrite>& VariableLog() const { return log_; }
    void ClearLog() { log_.clear(); }
    // Drops the log's entries after the first `size`, as if those writes had not been made.
    void TruncateLog(size_t size) { log_.resize(std::min(size, log_.size())); }
    std::vector<std::wstring> GetVariableRequests() const { return getRequests_; }

    // The SetVariable callback that Register hands over, for measuring its cost directly.
    static frame::boundary::SetVariableFn SetVariableCallback() { return &Host::OnSetVariable; }

    // Runs after each SetVariable has been recorded; may call back into the plug-in.
    std::function<void(const VariableWrite&)> onSetVariable;

    // GoSub lines: subroutines a test registers, run when the plug-in hands over a line.
    void Subroutine(const std::wstring& name, std::function<void()> body);
    const std::vector<std::wstring>& ScriptLines() const { return scriptLines_; }

    // Texts a plug-in handed over that were not proper host-text blocks.
    int MalformedBlocks() const { return malformedBlocks_; }

private:
    friend class Plugin;
    std::wstring TakeHostText(HostText text);

    static int32_t __stdcall OnAddAction(int32_t id, HostText name, HostText hint, int32_t fourth,
                                         int32_t fifth, int32_t count);
    static void* __stdcall OnGetVariable(HostText name);
    static int32_t __stdcall OnSetVariable(HostText name, HostText value);
    static int32_t __stdcall OnScriptLine(HostText line);

    HWND mainWindow_ = nullptr;
    std::unique_ptr<Plugin> plugin_;
    // The plug-in whose nbRegisterPlugIn runs: AddAction carries no context, and a plug-in
    // registers its actions only from there.
    Plugin* registering_ = nullptr;
    std::map<std::wstring, std::wstring> variables_;
    std::vector<VariableWrite> log_;
    std::vector<std::wstring> getRequests_;
    std::map<std::wstring, std::function<void()>> subroutines_;
    std::vector<std::wstring> scriptLines_;
    int malformedBlocks_ = 0;
};

} // namespace standin
