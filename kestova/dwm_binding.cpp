#include "kestova/dwm_binding.h"

#include "frame/window.h"

namespace kestova {
namespace {

using SetWindowAttributeFn = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value,
                                              DWORD size);
using GetColorizationColorFn = HRESULT(WINAPI*)(DWORD* colour, BOOL* opaqueBlend);

// Plain values, not owners: the library stays loaded for the life of the process. Freeing it
// would have to happen in DllMain's detach, under the loader lock.
HMODULE dwmLibrary = nullptr;
SetWindowAttributeFn setWindowAttribute = nullptr;
GetColorizationColorFn getColorizationColor = nullptr;

// The function, looked up in dwmapi.dll (loaded first when it is not yet) unless known.
template <typename Fn>
Fn Bind(Fn& known, const char* name) noexcept {
    if (known != nullptr) {
        return known;
    }
    if (dwmLibrary == nullptr) {
        // By full path: a dwmapi.dll beside the host or in its current directory is never
        // loaded.
        dwmLibrary = frame::LoadSystemLibrary(L"dwmapi.dll");
    }
    if (dwmLibrary != nullptr) {
        known = frame::FindFunction<Fn>(dwmLibrary, name);
    }
    return known;
}

} // namespace

bool LoadDwmFunction() noexcept {
    return Bind(setWindowAttribute, "DwmSetWindowAttribute") != nullptr;
}

int32_t CallDwmSetWindowAttribute(HWND window, DWORD attribute, uint32_t value) noexcept {
    return static_cast<int32_t>(setWindowAttribute(window, attribute, &value, sizeof(value)));
}

std::optional<int32_t> CallDwmGetColorizationColor(uint32_t& colour) noexcept {
    const GetColorizationColorFn function = Bind(getColorizationColor, "DwmGetColorizationColor");
    if (function == nullptr) {
        return std::nullopt;
    }
    DWORD value = 0;
    BOOL opaque = FALSE;
    const HRESULT result = function(&value, &opaque);
    colour = value;
    return static_cast<int32_t>(result);
}

} // namespace kestova
