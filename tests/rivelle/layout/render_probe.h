#pragma once
// What the layout probe DLL exports, shared by the probe and the tests and benchmarks that
// load it.
#include <windows.h>

#include <cstdint>

using ProbeRenderFn = int32_t(__stdcall*)(HDC dc, const RECT* rect, const wchar_t* text,
                                          int32_t wordWrap, int32_t center, float lineHeight);
// Draws through one kept layout (a display window's): 1 when it drew, 0 when the markup is
// not kept and nothing was drawn.
using ProbeRenderKeptFn = int32_t(__stdcall*)(HDC dc, const RECT* rect, const wchar_t* text,
                                              int32_t wordWrap, int32_t center, float lineHeight);
using ProbeForgetKeptFn = void(__stdcall*)();
using ProbeReleaseImagesFn = void(__stdcall*)();
using ProbeFontMaker = HFONT(WINAPI*)(const LOGFONTW* font);
using ProbeSetFontMakerFn = void(__stdcall*)(ProbeFontMaker maker);
