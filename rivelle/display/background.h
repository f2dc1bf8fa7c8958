#pragma once
// How "Rivelle_Show" (and the editor's "BG Color:" field) reads its Background parameter. Pure
// logic: the action and the editor read it here, and the command-line host's preview warns
// from the same rules.
#include "frame/text.h"
#include "rivelle/display/registry.h"

#include <cstdint>

namespace rivelle {

struct BackgroundReading {
    uint32_t colour = kDefaultBackground; // a COLORREF; white when the text cannot be read
    bool transparent = false;
};

// Blanks around the text do not count. "transparent" in any case; "#RRGGBB" (each pair read
// as the markup's "#" colours read it) or the short "#RGB" ("#F00" is "#FF0000"); a colour
// word of <color=...>, in any case; a number holding the COLORREF (red in the lowest byte;
// "0" is black). Anything else, and an empty text, is white.
BackgroundReading ReadBackground(frame::TextView text);

// False when ReadBackground does not read the text as written: it falls back to white (a word
// that names no colour, "#12") or reads only a part of it (a "#" colour with a pair that is no
// hexadecimal, a number followed by more). Kept apart from ReadBackground, which the DLL needs
// alone.
bool IsUnderstoodBackground(frame::TextView text);

// Whether `text` is what ParseHexColor reads whole: blanks, an optional "#", exactly six
// hexadecimal digits, blanks. Other texts read as black, or with a pair that stops early.
bool IsWholeHexColor(frame::TextView text);

} // namespace rivelle
