#pragma once
// What the images probe DLL exports, shared by the probe and the tests that load it.
#include <windows.h>

#include <cstdint>

inline constexpr int kProbePathChars = 520;

struct ProbeImage {
    HBITMAP image;
    int32_t width;
    int32_t height;
    wchar_t path[kProbePathChars];
};

using ProbeLoadImageFn = int32_t(__stdcall*)(const wchar_t* key);
using ProbeFindImageFn = int32_t(__stdcall*)(const wchar_t* key, ProbeImage* out);
using ProbeReleaseImagesFn = void(__stdcall*)();
// The budget for the pictures, and the idle time after which one may be dropped.
using ProbeSetLimitsFn = void(__stdcall*)(uint64_t bytes, uint64_t idleMilliseconds);
// A paint begins and ends, as a display window's WM_PAINT holds one (they nest).
using ProbePaintFn = void(__stdcall*)();
using ProbeBytesInUseFn = uint64_t(__stdcall*)();
