#include "kestova/dwm_binding.h"

#include <string>

namespace kestova {
namespace {

using SetWindowAttributeFn = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value,
                                              DWORD size);

// Plain values, not owners: at process exit the system reclaims the module, and freeing a
// library from a static destructor would run under the loader lock.
HMODULE dwmLibrary = nullptr;
SetWindowAttributeFn setWindowAttribute = nullptr;

// By full path: a dwmapi.dll beside the host or in its current directory is never loaded.
HMODULE LoadSystemDwmLibrary() noexcept {
    wchar_t directory[MAX_PATH];
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    try {
        const std::wstring path = std::wstring(directory, length) + L"\\dwmapi.dll";
        return LoadLibraryW(path.c_str());
    } catch (...) {
        return nullptr;
    }
}

} // namespace

bool LoadDwmFunction() noexcept {
    if (setWindowAttribute != nullptr) {
        return true;
    }
    if (dwmLibrary == nullptr) {
        dwmLibrary = LoadSystemDwmLibrary();
    }
    if (dwmLibrary != nullptr) {
        // Through void*: FARPROC has no parameters, so a direct cast warns.
        setWindowAttribute = reinterpret_cast<SetWindowAttributeFn>(
            reinterpret_cast<void*>(GetProcAddress(dwmLibrary, "DwmSetWindowAttribute")));
    }
    return setWindowAttribute != nullptr;
}

int32_t CallDwmSetWindowAttribute(HWND window, DWORD attribute, uint32_t value) noexcept {
    return static_cast<int32_t>(setWindowAttribute(window, attribute, &value, sizeof(value)));
}

void ReleaseDwmLibrary() noexcept {
    setWindowAttribute = nullptr;
    if (dwmLibrary != nullptr) {
        FreeLibrary(dwmLibrary);
        dwmLibrary = nullptr;
    }
}

} // namespace kestova
