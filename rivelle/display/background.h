#pragma once
// The Background parameter of "Rivelle_Show" (and of the editor's "BG Color:" field). Pure
// logic: no windows.h.
#include "frame/text.h"

#include <cstdint>

namespace rivelle {

struct Background {
    uint32_t color = 0x00FFFFFF; // a COLORREF; white when the text cannot be read
    bool transparent = false;
};

// Blanks around the text do not count. "transparent" in any case; "#RRGGBB" (each pair read
// as the markup's "#" colours read it) or the short "#RGB" ("#F00" is "#FF0000"); a colour
// word of <color=...>, in any case; a number holding the COLORREF (red in the lowest byte;
// "0" is black). Anything else, and an empty text, is white.
Background ReadBackground(frame::TextView text);

} // namespace rivelle
