// The entry points every deliverable exports, built from its PluginDescriptor.
#include "plugin.h"

#include "handles.h"

#include <algorithm>

namespace frame {
namespace {

struct FrameState {
    HINSTANCE module = nullptr;
    HWND hostWindow = nullptr;
    boundary::AddActionFn addAction = nullptr;
    boundary::OpaqueCallback secondCallback = nullptr;
    boundary::GetVariableFn getVariable = nullptr;
    boundary::SetVariableFn setVariable = nullptr;
    boundary::ScriptProcessorFn scriptProcessor = nullptr;
    boundary::OpaqueCallback interfaceAccess = nullptr;
};

constinit FrameState state;

template <typename Row>
const Row* FindRow(std::span<const Row> rows, int32_t id) noexcept {
    // A plain loop: std::find_if comes unrolled fourfold.
    for (const Row& row : rows) {
        if constexpr (requires { row.code; }) {
            if (row.code == id) {
                return &row;
            }
        } else if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

void HandOver(HostText* slot, const char8_t* text) noexcept {
    if (slot != nullptr) {
        *slot = ToHostText(text);
    }
}

} // namespace

HWND HostWindow() noexcept {
    return state.hostWindow;
}
HINSTANCE ModuleHandle() noexcept {
    return state.module;
}
bool CanSetVariables() noexcept {
    return state.setVariable != nullptr;
}

void SetHostVariable(TextView name, TextView value) noexcept {
    if (state.setVariable == nullptr) {
        return;
    }
    unique_host_text valueBlock(ToHostText(value));
    unique_host_text nameBlock(ToHostText(name));
    if (!valueBlock || !nameBlock) {
        return; // the host never sees a null block; the one that was made is released
    }
    CallHost(state.setVariable, nameBlock.release(), valueBlock.release());
}

void ReportStatus(TextView message) noexcept {
    if (kPlugin.errorVariable != nullptr) {
        SetHostVariable(kPlugin.errorVariable, message);
    }
}

std::optional<Text> LookupVariable(TextView name) {
    if (state.getVariable == nullptr) {
        return std::nullopt;
    }
    unique_host_text nameBlock(ToHostText(name));
    if (!nameBlock) {
        return std::nullopt;
    }
    const auto* value = static_cast<const wchar_t*>(CallHost(state.getVariable, nameBlock.get()));
    if (value == nullptr) {
        return std::nullopt;
    }
    return Text(value);
}

void RunScriptLine(TextView line) noexcept {
    if (state.scriptProcessor == nullptr) {
        return;
    }
    unique_host_text block(ToHostText(line));
    if (block) {
        CallHost(state.scriptProcessor, block.get());
    }
}

// The rivelle-only registrations live here too, so that one frame state holds every callback.
void StoreScriptProcessor(boundary::ScriptProcessorFn callback) noexcept {
    state.scriptProcessor = callback;
}
void StoreInterfaceAccess(boundary::OpaqueCallback callback) noexcept {
    state.interfaceAccess = callback;
}

} // namespace frame

using namespace frame;

extern "C" {

// What the .def file exports, of default visibility: the deliverables are compiled with hidden
// visibility (cmake/plugins.cmake), and a function it names that nothing here calls would be
// dropped by link-time optimisation and exported at the image's base.
#pragma GCC visibility push(default)

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) noexcept {
    return Guarded(TRUE, [&] {
        switch (reason) {
        case DLL_PROCESS_ATTACH:
            state.module = module;
            DisableThreadLibraryCalls(module);
            if (kPlugin.hooks.attach != nullptr) {
                kPlugin.hooks.attach(module);
            }
            break;
        case DLL_PROCESS_DETACH:
            // When the process is terminating (reserved is not null) other threads are already
            // gone and the system reclaims everything: tearing down windows or libraries there
            // only risks hangs under the loader lock. Only a real FreeLibrary cleans up.
            if (reserved == nullptr && kPlugin.hooks.detach != nullptr) {
                kPlugin.hooks.detach(module);
            }
            break;
        default:
            break;
        }
        return TRUE;
    });
}

int32_t __stdcall nbInitPlugIn(HWND hostWindow, HostText* titleSlot, HostText* developerSlot,
                               HostText* hintSlot) noexcept {
    return Guarded(0, [&] {
        state.hostWindow = hostWindow;
        if (kPlugin.hooks.startup != nullptr) {
            kPlugin.hooks.startup();
        }
        // A block goes only to a slot that is there; no other block is made, so none leaks.
        HandOver(titleSlot, kPlugin.identity.title);
        HandOver(developerSlot, kPlugin.identity.developer);
        HandOver(hintSlot, kPlugin.identity.hint);
        return 0;
    });
}

int32_t __stdcall nbRegisterPlugIn(boundary::AddActionFn addAction, boundary::OpaqueCallback second,
                                   boundary::GetVariableFn getVariable,
                                   boundary::SetVariableFn setVariable) noexcept {
    return Guarded(0, [&] {
        state.addAction = addAction;
        state.secondCallback = second;
        state.getVariable = getVariable;
        state.setVariable = setVariable;
        if (addAction == nullptr) {
            return 0;
        }
        for (const ActionRow& row : kPlugin.actions) {
            unique_host_text name(ToHostText(row.name));
            unique_host_text hint(ToHostText(row.hint));
            if (name && hint) {
                CallHost(addAction, row.id, name.release(), hint.release(), row.fourthValue,
                         int32_t{-1}, row.parameterCount);
            }
        }
        return 0;
    });
}

int32_t __stdcall nbExecAction(int32_t id, ParamArray parameters) noexcept {
    return Guarded(kPlugin.unknownActionResult, [&] {
        const ActionRow* row = FindRow(kPlugin.actions, id);
        return row == nullptr ? kPlugin.unknownActionResult : row->run(parameters);
    });
}

int32_t __stdcall nbEditAction(int32_t id, ParamArray parameters) noexcept {
    return Guarded(0, [&] {
        const EditRow* row = FindRow(kPlugin.edits, id);
        if (row == nullptr) {
            return kPlugin.otherEditResult;
        }
        return row->edit != nullptr ? row->edit(parameters) : row->result;
    });
}

int32_t __stdcall nbMessage(int32_t code, int32_t value) noexcept {
    return Guarded(0, [&] {
        if (const MessageRow* row = FindRow(kPlugin.messages, code)) {
            row->handle(value);
        }
        return 0;
    });
}

#pragma GCC visibility pop

} // extern "C"
