#pragma once
// Bordered windows: the registry of their border records and the window procedure that
// strokes the border after every paint.
#include "orvisa/outline_geometry.h"

#include <windows.h>

namespace orvisa {

struct BorderRecord {
    BorderParameters border;
    WNDPROC previousProcedure = nullptr; // null when BorderWindowProc could not be installed
};

// Gives the window a border record with `border`, installing BorderWindowProc on its first
// record only. False when the record cannot be allocated.
bool SetBorder(HWND window, const BorderParameters& border) noexcept;

// Puts the window's previous procedure back and forgets its record, if it has one.
void ForgetBorder(HWND window) noexcept;

// Host message 2: every bordered window gets its procedure back and loses its region.
void RestoreAllBorders() noexcept;

// DLL unload: every bordered window gets its procedure back, so that no window keeps
// calling into the unloaded code; regions stay.
void ReleaseAllBorders() noexcept;

// Removes the window region and repaints the window at once in its rectangular shape.
void RestoreRectangularShape(HWND window) noexcept;

} // namespace orvisa
