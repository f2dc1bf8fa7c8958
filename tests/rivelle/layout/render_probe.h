#pragma once
// What the layout probe DLL exports, shared by the probe and the tests and benchmarks that
// load it.
#include <windows.h>

#include <cstdint>

using ProbeRenderFn = int32_t(__stdcall*)(HDC dc, const RECT* rect, const wchar_t* text,
                                          int32_t wordWrap, int32_t center, float lineHeight);
using ProbeReleaseImagesFn = void(__stdcall*)();
