#pragma once
// Rounded window regions and rounded borders drawn with GDI+.
#include "orvisa/outline_geometry.h"

#include <windows.h>

namespace orvisa {

enum class RegionOutcome {
    Installed,
    NoGdiplus,
    NoClientRect,
    NoDc,
    NoGraphics,
    NoRegion, // some GDI+ step failed or the window refused the region; it keeps its old one
};

// Replaces the window region by the rounded rectangle of the whole window as it is now, its
// frame included; a radius of 0 or below gives the plain window rectangle.
// `whenInstalled` runs right after the window took the region, before the GDI+ objects and
// the DC are released.
RegionOutcome ApplyRoundedRegion(HWND window, int32_t radius,
                                 void (*whenInstalled)() = nullptr) noexcept;

// Strokes the border along the rounded outline of a client area `width` by `height` (its
// right and bottom), with the pen width DrawnBorderWidth gives. Any failure just leaves the
// border undrawn.
void DrawRoundedBorder(HDC dc, const BorderParameters& border, int32_t width,
                       int32_t height) noexcept;

} // namespace orvisa
