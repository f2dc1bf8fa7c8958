// The three further entry points of a deliverable that runs host script lines: the about
// box and the registration of ScriptProcessor and InterfaceAccess.
#include "frame/host_calls.h"
#include "plugin.h"

#include <string_view>

using namespace frame;

extern "C" {

// Of default visibility, as the .def file exports them (see frame/frame.cpp).
#pragma GCC visibility push(default)

int32_t __stdcall nbAbout() noexcept {
    return Guarded(0, [] {
        // The box's message loop dispatches to the host's windows too: their code runs in the
        // host's floating-point state.
        const std::u8string_view about = kPlugin.aboutText != nullptr ? kPlugin.aboutText : u8"";
        // UTF-8 never takes more UTF-16 units than bytes.
        Text text(about.size(), L'\0');
        text.resize(static_cast<size_t>(MultiByteToWideChar(
            CP_UTF8, 0, reinterpret_cast<const char*>(about.data()), static_cast<int>(about.size()),
            text.data(), static_cast<int>(text.size()))));
        frame::MessageBoxW(HostWindow(), text.c_str(), L"About", MB_OK | MB_ICONINFORMATION);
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

#pragma GCC visibility pop

} // extern "C"
