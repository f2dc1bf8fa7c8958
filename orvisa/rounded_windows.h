#pragma once
// Rounded objects: the registry of their records and the subclass that keeps their region at
// their size and strokes a border after every paint.
#include "frame/window.h"
#include "orvisa/outline_geometry.h"

#include <windows.h>

namespace orvisa {

struct RoundedRecord {
    BorderParameters border; // the radius of region and border; width and colour when bordered
    bool bordered = false;
    SIZE shapedSize{};           // the window size the region was made for
    frame::unique_subclass hook; // empty when the subclass could not be installed
};

// The object got a rounded region of `radius`: its record (made on the first call, with the
// subclass, for objects the subclass can reach) keeps the region at the object's size, and a
// border it has takes the radius and is drawn anew.
void SetRounded(HWND window, int32_t radius) noexcept;

// Gives the object a border, and its region of the border's radius, installing the subclass
// on its first record only. False when the record cannot be allocated.
bool SetBorder(HWND window, const BorderParameters& border) noexcept;

// Removes the object's subclass and forgets its record, if it has one. Subclasses other
// components installed before or after it stay where they are.
void ForgetRounded(HWND window) noexcept;

// Host message 2: every bordered object loses its subclass and its region; objects rounded
// without a border keep both.
void RestoreAllBorders() noexcept;

// DLL unload: every object loses its subclass, so that no window keeps calling into the
// unloaded code; regions stay, and no longer follow the objects' sizes.
void ReleaseAllRounded() noexcept;

// Removes the window region and repaints the window at once in its rectangular shape.
void RestoreRectangularShape(HWND window) noexcept;

} // namespace orvisa
