#pragma once
// Bordered windows: the registry of their border records and the subclass that strokes the
// border after every paint.
#include "frame/window.h"
#include "orvisa/outline_geometry.h"

#include <windows.h>

namespace orvisa {

struct BorderRecord {
    BorderParameters border;
    frame::unique_subclass hook; // empty when the subclass could not be installed
};

// Gives the window a border record with `border`, installing the border subclass on its
// first record only. False when the record cannot be allocated.
bool SetBorder(HWND window, const BorderParameters& border) noexcept;

// Removes the window's border subclass and forgets its record, if it has one. Subclasses
// other components installed before or after it stay where they are.
void ForgetBorder(HWND window) noexcept;

// Host message 2: every bordered window loses its border subclass and its region.
void RestoreAllBorders() noexcept;

// DLL unload: every bordered window loses its border subclass, so that no window keeps
// calling into the unloaded code; regions stay.
void ReleaseAllBorders() noexcept;

// Removes the window region and repaints the window at once in its rectangular shape.
void RestoreRectangularShape(HWND window) noexcept;

} // namespace orvisa
