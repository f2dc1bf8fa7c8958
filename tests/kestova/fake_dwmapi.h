#pragma once
// The recording stand-in for dwmapi.dll: what it exports besides DwmSetWindowAttribute, for
// the tests and the bench that find it with GetProcAddress.
#include <windows.h>

#include <cstdint>

namespace fake_dwm {

struct Call {
    HWND window;
    DWORD attribute;
    DWORD value; // the 32-bit value the address pointed to; 0 when size was not 4
    DWORD size;
};

// Forgets every call and answer, shows the export again.
using ResetFn = void(WINAPI*)();
// From now on calls for this window (null: any) and attribute (0: any) return `result`; the
// latest matching answer wins.
using AnswerFn = void(WINAPI*)(HWND window, DWORD attribute, HRESULT result);
// Calls since the last reset; only the first kCapacity are kept.
using CallCountFn = LONG(WINAPI*)();
using GetCallFn = BOOL(WINAPI*)(LONG index, Call* call);
// Hides DwmSetWindowAttribute from GetProcAddress (or shows it again).
using HideExportFn = BOOL(WINAPI*)(BOOL hide);

inline constexpr LONG kCapacity = 4096;

} // namespace fake_dwm
