#pragma once
// Wine's per-program DLL overrides, used to make GDI+ missing for one program and then let it
// appear while that program runs. Wine re-reads them at every load, as long as the program's
// key existed when the program started.
#include <windows.h>

namespace orvisa_test {

inline constexpr wchar_t kGdiplusProbeExe[] = L"orvisa_gdiplus_probe.exe";
inline constexpr wchar_t kProbeOverridesKey[] =
    L"Software\\Wine\\AppDefaults\\orvisa_gdiplus_probe.exe\\DllOverrides";
inline constexpr wchar_t kProbeAppKey[] = L"Software\\Wine\\AppDefaults\\orvisa_gdiplus_probe.exe";

// An empty override disables the library for the program.
inline bool DisableGdiplusForProbe() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kProbeOverridesKey, 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const wchar_t empty[] = L"";
    const LSTATUS status = RegSetValueExW(key, L"gdiplus", 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(empty), sizeof(empty));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

inline bool EnableGdiplusForProbe() {
    return RegDeleteKeyValueW(HKEY_CURRENT_USER, kProbeOverridesKey, L"gdiplus") == ERROR_SUCCESS;
}

inline void RemoveProbeOverrides() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kProbeAppKey);
}

} // namespace orvisa_test
