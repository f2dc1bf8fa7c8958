#pragma once
// What will not draw as written, by rivelle's own rules (its parser's tags, its colour readers,
// the background reader of "Rivelle_Show"): the editor's preview warns of it, and so does the
// command-line host beside its previews. Pure logic: no windows.h.
#include "frame/text.h"

#include <cstdint>
#include <vector>

namespace rivelle {

struct UnreadColour {
    frame::Text written;     // the value of a "<color=...>" tag, or the whole Background text
    uint32_t drawn = 0;      // the COLORREF drawn instead
    bool background = false; // the Background text, not a tag
};

// Every colour tag of `markup` whose value is neither a whole "#RRGGBB" nor a colour word, in
// order, then the background when "Rivelle_Show" does not read it as written.
std::vector<UnreadColour> UnreadColours(frame::TextView markup, frame::TextView background);

} // namespace rivelle
