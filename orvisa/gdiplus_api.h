#pragma once
// GDI+ through its flat API only, looked up by name in the system's gdiplus.dll on first
// use, so that the plug-in loads where GDI+ is missing. The types are declared here from the
// published flat-API signatures; GDI+ objects are opaque.
#include "frame/handles.h"

#include <windows.h>

#include <cstdint>

namespace orvisa::gdiplus {

struct GpGraphics;
struct GpPath;
struct GpRegion;
struct GpPen;

using GpStatus = int;
inline constexpr GpStatus kOk = 0;

using ARGB = uint32_t;
using REAL = float;

struct StartupInput {
    UINT32 version;
    void* debugEventCallback;
    BOOL suppressBackgroundThread;
    BOOL suppressExternalCodecs;
};

inline constexpr int kFillModeAlternate = 0;
inline constexpr int kUnitPixel = 2;

using StartupFn = GpStatus(WINAPI*)(ULONG_PTR* token, const StartupInput* input, void* output);
using ShutdownFn = void(WINAPI*)(ULONG_PTR token);
using CreateFromHdcFn = GpStatus(WINAPI*)(HDC dc, GpGraphics** graphics);
using DeleteGraphicsFn = GpStatus(WINAPI*)(GpGraphics* graphics);
// Every quality setter takes the graphics object and one enumeration value.
using SetGraphicsModeFn = GpStatus(WINAPI*)(GpGraphics* graphics, int mode);
using CreatePathFn = GpStatus(WINAPI*)(int fillMode, GpPath** path);
using AddPathArcIFn = GpStatus(WINAPI*)(GpPath* path, INT x, INT y, INT width, INT height,
                                        REAL startAngle, REAL sweepAngle);
using AddPathRectangleIFn = GpStatus(WINAPI*)(GpPath* path, INT x, INT y, INT width, INT height);
using ClosePathFigureFn = GpStatus(WINAPI*)(GpPath* path);
using CreateRegionPathFn = GpStatus(WINAPI*)(GpPath* path, GpRegion** region);
using GetRegionHrgnFn = GpStatus(WINAPI*)(GpRegion* region, GpGraphics* graphics, HRGN* handle);
using DeleteRegionFn = GpStatus(WINAPI*)(GpRegion* region);
using DeletePathFn = GpStatus(WINAPI*)(GpPath* path);
using CreatePen1Fn = GpStatus(WINAPI*)(ARGB color, REAL width, int unit, GpPen** pen);
using DeletePenFn = GpStatus(WINAPI*)(GpPen* pen);
using DrawPathFn = GpStatus(WINAPI*)(GpGraphics* graphics, GpPen* pen, GpPath* path);

struct Api {
    StartupFn startup = nullptr;
    ShutdownFn shutdown = nullptr;
    CreateFromHdcFn createFromHdc = nullptr;
    DeleteGraphicsFn deleteGraphics = nullptr;
    SetGraphicsModeFn setSmoothingMode = nullptr;
    SetGraphicsModeFn setPixelOffsetMode = nullptr;
    CreatePathFn createPath = nullptr;
    AddPathArcIFn addPathArcI = nullptr;
    AddPathRectangleIFn addPathRectangleI = nullptr;
    ClosePathFigureFn closePathFigure = nullptr;
    CreateRegionPathFn createRegionPath = nullptr;
    GetRegionHrgnFn getRegionHrgn = nullptr;
    DeleteRegionFn deleteRegion = nullptr;
    DeletePathFn deletePath = nullptr;
    CreatePen1Fn createPen1 = nullptr;
    DeletePenFn deletePen = nullptr;
    DrawPathFn drawPath = nullptr;
    SetGraphicsModeFn setCompositingMode = nullptr;
    SetGraphicsModeFn setCompositingQuality = nullptr;
    SetGraphicsModeFn setInterpolationMode = nullptr;
};

// True when GDI+ is started and every function of Api can be called. A failed load or
// start-up is tried again on the next call; once started, GDI+ stays started.
bool InitGdiplus() noexcept;

// The looked-up functions; call only after InitGdiplus() returned true.
const Api& Gdip() noexcept;

namespace detail {
inline void DeleteGraphics(GpGraphics* graphics) noexcept {
    Gdip().deleteGraphics(graphics);
}
inline void DeletePath(GpPath* path) noexcept {
    Gdip().deletePath(path);
}
inline void DeleteRegion(GpRegion* region) noexcept {
    Gdip().deleteRegion(region);
}
inline void DeletePen(GpPen* pen) noexcept {
    Gdip().deletePen(pen);
}
} // namespace detail

using unique_graphics = frame::unique_any<GpGraphics*, detail::DeleteGraphics>;
using unique_path = frame::unique_any<GpPath*, detail::DeletePath>;
using unique_region = frame::unique_any<GpRegion*, detail::DeleteRegion>;
using unique_pen = frame::unique_any<GpPen*, detail::DeletePen>;

// Which quality settings a graphics object gets.
enum class Quality {
    Region, // anti-aliased outline for a window region
    Border, // anti-aliased stroke
};

// A graphics object on `dc` with the quality settings of `quality`; empty on failure.
unique_graphics CreateGraphics(HDC dc, Quality quality) noexcept;

} // namespace orvisa::gdiplus
