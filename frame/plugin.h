#pragma once
// How one deliverable describes itself to the frame, and the services the frame offers back.
//
// Each deliverable defines `frame::kPlugin` once; the frame (compiled into every deliverable)
// builds the entry points, registration, dispatch and host-variable handling from it.
#include "fpu.h"
#include "host_text.h"

#include <optional>
#include <span>

namespace frame {

// The plug-in's own texts are UTF-8: half the bytes of UTF-16 for its English words. They are
// converted for the host when it asks for them.
struct Identity {
    const char8_t* title;
    const char8_t* developer;
    const char8_t* hint;
};

using ActionHandler = int32_t (*)(ParamArray parameters);

// One AddAction call at registration, and the handler nbExecAction runs for that id.
struct ActionRow {
    int32_t id;
    const char8_t* name; // UTF-8, as the identity
    const char8_t* hint;
    int32_t fourthValue;
    int32_t parameterCount;
    ActionHandler run;
};

// What nbEditAction does for one id: run `edit` when it is set, otherwise return `result`.
struct EditRow {
    int32_t id;
    ActionHandler edit;
    int32_t result;
};

using MessageHandler = void (*)(int32_t value);

struct MessageRow {
    int32_t code;
    MessageHandler handle;
};

struct Hooks {
    void (*attach)(HINSTANCE module) = nullptr; // process attach, under the loader lock
    void (*detach)(HINSTANCE module) = nullptr; // FreeLibrary only, not process exit
    void (*startup)() = nullptr;                // every nbInitPlugIn, before the identity
};

struct PluginDescriptor {
    Identity identity;
    std::span<const ActionRow> actions;
    int32_t unknownActionResult; // nbExecAction for an unregistered id (and on failure)
    std::span<const EditRow> edits;
    int32_t otherEditResult; // nbEditAction for an id without a row
    std::span<const MessageRow> messages;
    const wchar_t* errorVariable; // null when the deliverable has none
    Hooks hooks;
    // Shown by nbAbout (script_exports.cpp only). UTF-8, at half the size of a wide literal.
    const char8_t* aboutText = nullptr;
};

extern const PluginDescriptor kPlugin;

// Frame state, as far as the feature code needs it.
HWND HostWindow() noexcept;
HINSTANCE ModuleHandle() noexcept;
bool CanSetVariables() noexcept;

// Sets a host variable when the host supplied SetVariable; the blocks go to the host.
void SetHostVariable(TextView name, TextView value) noexcept;

// Writes the deliverable's error variable, if it has one.
void ReportStatus(TextView message) noexcept;

// Reads a host variable by its bare name through GetVariable (values come back as UTF-16).
std::optional<Text> LookupVariable(TextView name);

// Hands one line of host script to ScriptProcessor, which runs it before returning.
void RunScriptLine(TextView line) noexcept;

// Stored by the entry points of script_exports.cpp, for the deliverables that export them.
void StoreScriptProcessor(boundary::ScriptProcessorFn callback) noexcept;
void StoreInterfaceAccess(boundary::OpaqueCallback callback) noexcept;

// Runs `body` and turns any exception into `failure`, so nothing crosses an export. Every
// way into a deliverable goes through here: the body runs in the default floating-point
// state and the caller's state comes back on every way out (fpu.h).
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) noexcept {
    const FrameFpuScope floatingPoint;
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

} // namespace frame
