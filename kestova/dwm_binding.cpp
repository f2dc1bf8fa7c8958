#include "kestova/dwm_binding.h"

#include "frame/window.h"

namespace kestova {
namespace {

using SetWindowAttributeFn = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value,
                                              DWORD size);

// Plain values, not owners: the library stays loaded for the life of the process. Freeing it
// would have to happen in DllMain's detach, under the loader lock.
HMODULE dwmLibrary = nullptr;
SetWindowAttributeFn setWindowAttribute = nullptr;

} // namespace

bool LoadDwmFunction() noexcept {
    if (setWindowAttribute != nullptr) {
        return true;
    }
    if (dwmLibrary == nullptr) {
        // By full path: a dwmapi.dll beside the host or in its current directory is never
        // loaded.
        dwmLibrary = frame::LoadSystemLibrary(L"dwmapi.dll");
    }
    if (dwmLibrary != nullptr) {
        setWindowAttribute =
            frame::FindFunction<SetWindowAttributeFn>(dwmLibrary, "DwmSetWindowAttribute");
    }
    return setWindowAttribute != nullptr;
}

int32_t CallDwmSetWindowAttribute(HWND window, DWORD attribute, uint32_t value) noexcept {
    return static_cast<int32_t>(setWindowAttribute(window, attribute, &value, sizeof(value)));
}

} // namespace kestova
