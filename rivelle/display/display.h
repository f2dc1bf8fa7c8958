#pragma once
// Display windows: child windows that show one markup text and run a host subroutine when
// they are clicked. Each has a record in the process-wide registry, keyed by its handle
// written as signed decimal text, through which the actions find, change and destroy it.
//
// Everything here runs on the host's user-interface thread. Host callbacks (a subroutine, a
// variable lookup during a paint) may re-enter and destroy any display window, so nothing
// keeps a record across a call out: records are looked up again by their key afterwards.
#include "frame/text.h"

#include <windows.h>

#include <cstdint>

namespace rivelle {

// The rectangle a display window was created with, in its parent's client coordinates.
// Recorded once; moving or resizing the window later does not change it.
struct DisplayPlace {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const DisplayPlace&, const DisplayPlace&) = default;
};

struct DisplayLook {
    COLORREF background = RGB(255, 255, 255);
    bool transparent = false; // no background fill: the text is drawn over what is there
    bool wordWrap = false;
    bool center = false;
    float lineHeight = 1.2f; // greater than 0
};

inline constexpr COLORREF kDefaultBackground = RGB(255, 255, 255);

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

// Sets the subroutine a click runs; an empty name, or one that could break out of the
// script line (a double quote, CR or LF, also after conversion to host text), turns clicks
// off. False when `window` has no record.
bool SetDisplayOnClick(HWND window, frame::TextView subroutine);

// Runs GoSub "name" through the host's script processor, when there is one.
void RunClickSubroutine(frame::TextView name);

// The most recently created display window (0 before the first; not cleared when it goes).
HWND LastWindow() noexcept;
// The markup of the most recent show request, kept even when it created no window.
frame::Text LastText();
void SetLastText(frame::TextView text);

// Registers the "NBRivelle" class under the host's instance, once until UnloadDisplay.
void RegisterDisplayClass() noexcept;

// Destroys every display window still recorded, unregisters "NBRivelle" and releases the
// image cache. After it no message reaches this module's procedures.
void UnloadDisplay() noexcept;

} // namespace rivelle
