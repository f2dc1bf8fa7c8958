#pragma once
// What will not draw as written, by rivelle's own rules (its parser's tags, its colour readers,
// the background reader of "Rivelle_Show"): the editor's preview warns of it, and so does the
// command-line host beside its previews. Pure logic: no windows.h.
#include "frame/lower.h"
#include "frame/text.h"
#include "rivelle/display/background.h"
#include "rivelle/markup/markup.h"

#include <cstdint>

namespace rivelle {

// Calls found(written, drawn, background) for every colour tag of `markup` whose value is
// neither a whole "#RRGGBB" nor a colour word, in order (`written` the tag's value), then for
// the background when "Rivelle_Show" does not read it as written (`written` the whole text);
// `drawn` is the COLORREF drawn instead. A template, so that each caller keeps only its own
// use of what is found.
template <typename Found>
void ForEachUnreadColour(frame::TextView markup, frame::TextView background, Found&& found) {
    constexpr frame::TextView kColourTag = L"<color=";
    // The tags the parser takes: literal text and a tag spelled otherwise are none.
    for (const markup::TagSpan& tag : markup::TagSpans(markup)) {
        const frame::TextView body = markup.substr(tag.begin, tag.end - tag.begin - 1);
        if (!body.starts_with(kColourTag)) {
            continue;
        }
        const frame::TextView value = body.substr(kColourTag.size());
        const bool hex = value.starts_with(L'#');
        // An unknown word reads as black, so only a colour word that is black may give black.
        const bool read = hex ? IsWholeHexColor(value)
                              : markup::ColorFromName(value) != 0 ||
                                    frame::ToLower(frame::TrimBlanks(value)) == L"black";
        if (!read) {
            found(value, hex ? markup::ParseHexColor(value) : markup::ColorFromName(value), false);
        }
    }
    if (!IsUnderstoodBackground(background)) {
        found(background, ReadBackground(background).colour, true);
    }
}

} // namespace rivelle
