#include "rivelle/editor/findings.h"

#include "frame/lower.h"
#include "rivelle/display/background.h"
#include "rivelle/markup/markup.h"

namespace rivelle {

std::vector<UnreadColour> UnreadColours(frame::TextView markup, frame::TextView background) {
    constexpr frame::TextView kColourTag = L"<color=";
    std::vector<UnreadColour> found;
    // The tags the parser takes: an image's file text, a tag spelled otherwise and literal
    // text are none.
    for (const markup::TagSpan& tag : markup::TagSpans(markup)) {
        const frame::TextView body = markup.substr(tag.begin, tag.end - tag.begin);
        if (!body.starts_with(kColourTag)) {
            continue;
        }
        const frame::TextView value =
            body.substr(kColourTag.size(), body.size() - 1 - kColourTag.size());
        const bool hex = value.starts_with(L'#');
        // An unknown word reads as black, so only a colour word that is black may give black.
        const bool read = hex ? IsWholeHexColor(value)
                              : markup::ColorFromName(value) != 0 ||
                                    frame::ToLower(frame::TrimBlanks(value)) == L"black";
        if (!read) {
            found.push_back({frame::Text(value),
                             hex ? markup::ParseHexColor(value) : markup::ColorFromName(value)});
        }
    }
    if (!IsUnderstoodBackground(background)) {
        found.push_back({frame::Text(background), ReadBackground(background).colour, true});
    }
    return found;
}

} // namespace rivelle
