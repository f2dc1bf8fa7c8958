#pragma once
// The stand-in host: plays the authoring host for a plug-in DLL. It loads the DLL, resolves
// its entry points, hands over stdcall callbacks, records what the plug-in registers and
// sets, answers variable reads, runs GoSub lines and owns a real top-level main window.
//
// Nothing here depends on a test framework, so the same class can drive a plug-in from a
// command-line tool.
#include "frame/boundary.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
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

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads a plug-in; a bare file name is looked up next to the running executable.
    bool Load(const std::wstring& dll);
    void Unload();
    HMODULE Module() const { return module_; }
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

    // Entry points. Init hands over the main window unless told otherwise. Exec and Edit of
    // a registered action take exactly as many parameters as it registered, as the host
    // gives them (anything else ends the test program with a message).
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

    // What the plug-in registered, in call order.
    const std::vector<RegisteredAction>& Actions() const { return actions_; }
    // How many parameters action `id` registered; nothing when it is not registered.
    std::optional<size_t> ParameterCount(int32_t id) const;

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

    // Texts the plug-in handed over that were not proper host-text blocks.
    int MalformedBlocks() const { return malformedBlocks_; }

private:
    template <typename Fn>
    Fn Entry(const char* name) const {
        // Through void*: FARPROC has no parameters, so a direct cast warns.
        return module_
                   ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)))
                   : nullptr;
    }
    std::wstring TakeHostText(HostText text);
    void CheckParameterCount(int32_t id, const ParamBlock& parameters) const;

    static int32_t __stdcall OnAddAction(int32_t id, HostText name, HostText hint, int32_t fourth,
                                         int32_t fifth, int32_t count);
    static void* __stdcall OnGetVariable(HostText name);
    static int32_t __stdcall OnSetVariable(HostText name, HostText value);
    static int32_t __stdcall OnScriptLine(HostText line);

    HMODULE module_ = nullptr;
    HWND mainWindow_ = nullptr;
    std::vector<RegisteredAction> actions_;
    std::map<std::wstring, std::wstring> variables_;
    std::vector<VariableWrite> log_;
    std::vector<std::wstring> getRequests_;
    std::map<std::wstring, std::function<void()>> subroutines_;
    std::vector<std::wstring> scriptLines_;
    int malformedBlocks_ = 0;
};

} // namespace standin
