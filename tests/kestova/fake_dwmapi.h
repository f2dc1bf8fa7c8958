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

// Forgets every call and answer, shows the exports again, and gives the colorization colour
// of a default Windows 11 (kDefaultColorization, S_OK).
using ResetFn = void(WINAPI*)();
// From now on calls for this window (null: any) and attribute (0: any) return `result`; the
// latest matching answer wins. Without an answer, an attribute that kestova writes
// (kestova/dwm_attributes.h) with a 4-byte value gives S_OK and any other E_INVALIDARG, as on
// Windows 11 22H2.
using AnswerFn = void(WINAPI*)(HWND window, DWORD attribute, HRESULT result);
// Calls of DwmSetWindowAttribute since the last reset; only the first kCapacity are kept.
using CallCountFn = LONG(WINAPI*)();
using GetCallFn = BOOL(WINAPI*)(LONG index, Call* call);
// Hides an export (DwmSetWindowAttribute, DwmGetColorizationColor) from GetProcAddress, or
// shows it again.
using HideExportFn = BOOL(WINAPI*)(const char* name, BOOL hide);
// What DwmGetColorizationColor gives from now on: its colour (0xAARRGGBB) and its result.
using ColorizationFn = void(WINAPI*)(DWORD colour, HRESULT result);

inline constexpr DWORD kDefaultColorization = 0xC40078D7;

inline constexpr LONG kCapacity = 4096;

} // namespace fake_dwm
