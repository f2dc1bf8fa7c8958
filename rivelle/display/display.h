#pragma once
// Display windows: child windows that show one markup text and run a host subroutine when
// they are clicked. Each has a record in the process-wide registry (registry.h), through
// which the actions find, change and destroy it; display.cpp subclasses the windows,
// display_class.cpp is the "NBRivelle" class.
//
// Everything here runs on the host's user-interface thread. Host callbacks (a subroutine, a
// variable lookup during a paint) may re-enter and destroy any display window, so nothing
// keeps a record across a call out: records are looked up again by their key afterwards.
#include "frame/text.h"
#include "rivelle/display/registry.h"

#include <windows.h>

#include <cstdint>

namespace rivelle {

// Creates, records, subclasses, shows and paints a display window; null when the window
// cannot be created (nothing else changes then).
HWND CreateDisplayWindow(HWND parent, const DisplayPlace& place, frame::TextView text,
                         const DisplayLook& look);

// Destroys the display window recorded under `window`'s key and makes sure its record is
// removed exactly once. False when there is no such record.
bool DestroyDisplayWindow(HWND window);

// The window of the first record, in the registry's order (oldest first), created at `place`.
HWND FindDisplayAt(const DisplayPlace& place);

bool IsDisplayWindow(HWND window);

// Shows `text` in the display window recorded under `window`'s key, which keeps its handle,
// place, look and subroutine: its window text follows, and one paint takes it from the old text
// to the new one (an opaque window never shows its bare background in between). False when
// `window` has no record.
bool SetDisplayText(HWND window, frame::TextView text);

// Sets the subroutine a click runs; an empty name, or one that could break out of the
// script line (a double quote, CR or LF, also after conversion to host text), turns clicks
// off. False when `window` has no record.
bool SetDisplayOnClick(HWND window, frame::TextView subroutine);

// The most recently created display window (0 before the first; not cleared when it goes).
HWND LastWindow() noexcept;
// The markup of the most recent show request, kept even when it created no window.
frame::Text LastText();
void SetLastText(frame::TextView text);

// Registers the "NBRivelle" class under the host's instance, once until UnloadDisplay.
void RegisterDisplayClass() noexcept;
// Hands the class's open windows to DefWindowProcW and unregisters it (part of UnloadDisplay).
void UnregisterDisplayClass() noexcept;

// Runs the subroutine of the record that is exactly `window`'s (a click on a class window).
void RunClickOf(HWND window);

// The system's default stretching (BLACKONWHITE) ANDs the rows and columns that a picture
// shown smaller merges, which shifts its colours (rows of red 94 and 96 become 64).
// COLORONCOLOR keeps one of them instead, at the default's cost; HALFTONE, which averages,
// costs from 30 to over 200 times as much per picture and makes every paint that slow.
inline void KeepPictureColours(HDC dc) {
    SetStretchBltMode(dc, COLORONCOLOR);
}

// Destroys every display window still recorded, unregisters "NBRivelle" and releases the
// image cache. After it no message reaches this module's procedures.
void UnloadDisplay() noexcept;

} // namespace rivelle
