#pragma once
// How "Rivelle_Show" reads its Background parameter. Pure logic: the action reads it here,
// and the command-line host's preview warns from the same rules.
#include "frame/lower.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "rivelle/display/registry.h"
#include "rivelle/markup/markup.h"

#include <cstdint>

namespace rivelle {

struct BackgroundReading {
    uint32_t colour = kDefaultBackground; // a COLORREF
    bool transparent = false;
};

// "transparent" in any case, a "#" colour, a COLORREF number, or empty for white. Inline: the
// DLL reads a background in one place, and keeps it there.
inline BackgroundReading ReadBackground(frame::TextView text) {
    BackgroundReading reading;
    if (frame::ToLower(text) == L"transparent") {
        reading.transparent = true;
    } else if (!text.empty() && text.front() == L'#') {
        reading.colour = markup::ParseHexColor(text);
    } else if (!text.empty()) {
        reading.colour = static_cast<uint32_t>(frame::Low32(frame::ParseInt(text)));
    }
    return reading;
}

// False when ReadBackground does not read the text as written but falls back (the number 0,
// black, for a colour word; black or a pair cut short for a broken "#" colour). Kept apart
// from ReadBackground, which the DLL needs alone.
bool IsUnderstoodBackground(frame::TextView text);

// Whether `text` is what ParseHexColor reads whole: blanks, an optional "#", exactly six
// hexadecimal digits, blanks. Other texts read as black, or with a pair that stops early.
bool IsWholeHexColor(frame::TextView text);

} // namespace rivelle
