#pragma once
// What the layout probe DLL exports, shared by the probe and the tests and benchmarks that
// load it.
#include <windows.h>

#include <cstdint>

using ProbeRenderFn = int32_t(__stdcall*)(HDC dc, const RECT* rect, const wchar_t* text,
                                          int32_t wordWrap, int32_t center, float lineHeight);
// Draws through one kept layout as a display window does: 1 when the kept layout drew it; 2
// when it had to be laid out with images (or a picture left the cache), and was drawn with
// RenderMarkup and that layout kept; 3 when drawn so and not kept (a context that is not in
// plain pixels).
using ProbeRenderKeptFn = int32_t(__stdcall*)(HDC dc, const RECT* rect, const wchar_t* text,
                                              int32_t wordWrap, int32_t center, float lineHeight);
using ProbeForgetKeptFn = void(__stdcall*)();
using ProbeReleaseImagesFn = void(__stdcall*)();
using ProbeReleaseFontHoldsFn = void(__stdcall*)();
// The image cache's budget and the idle time after which a picture may be dropped.
using ProbeSetPictureLimitsFn = void(__stdcall*)(uint64_t bytes, uint64_t idleMilliseconds);
using ProbeFontMaker = HFONT(WINAPI*)(const LOGFONTW* font);
using ProbeSetFontMakerFn = void(__stdcall*)(ProbeFontMaker maker);
