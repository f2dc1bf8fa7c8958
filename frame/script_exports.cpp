// The three further entry points of a deliverable that runs host script lines: the about
// box and the registration of ScriptProcessor and InterfaceAccess.
#include "plugin.h"

using namespace frame;

extern "C" {

int32_t __stdcall nbAbout() noexcept {
    return Guarded(0, [] {
        // The box's message loop dispatches to the host's windows too: their code runs in the
        // host's floating-point state.
        CallHost(&MessageBoxW, HostWindow(), kPlugin.aboutText != nullptr ? kPlugin.aboutText : L"",
                 L"About", UINT{MB_OK | MB_ICONINFORMATION});
        return 0;
    });
}

int32_t __stdcall nbRegisterScriptProcessor(boundary::ScriptProcessorFn callback) noexcept {
    return Guarded(0, [&] {
        StoreScriptProcessor(callback);
        return 0;
    });
}

int32_t __stdcall nbRegisterInterfaceAccess(boundary::OpaqueCallback callback) noexcept {
    return Guarded(0, [&] {
        StoreInterfaceAccess(callback);
        return 0;
    });
}

} // extern "C"
