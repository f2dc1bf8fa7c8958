#pragma once
// Host-variable references in file texts: "[Name]" becomes the variable's value.
#include "frame/text.h"

#include <optional>

namespace rivelle {

// Replaces every resolvable "[name]" (the empty name included) by the variable's value, which
// `lookup(name)` gives for the bare name (no brackets) as a std::optional<frame::Text>: nothing
// when the variable has no value. Scanning resumes right after an inserted value, so a value
// is never expanded again; an unresolved reference stays as written and scanning resumes after
// its "]". A "[" without a later "]" ends the scan. A template, not a std::function: that
// would bring its own dispatch and throwing code into the DLL for one caller.
template <typename Lookup>
frame::Text ExpandHostVariables(frame::TextView text, const Lookup& lookup) {
    // Everything before `pos` is final: scanning never returns into an inserted value, so the
    // result is built front to back and the work stays linear in the text.
    frame::Text result;
    result.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find(L'[', pos);
        if (open == frame::TextView::npos) {
            break;
        }
        const size_t close = text.find(L']', open + 1);
        if (close == frame::TextView::npos) {
            break;
        }
        result.append(text.substr(pos, open - pos));
        if (const std::optional<frame::Text> value =
                lookup(text.substr(open + 1, close - open - 1))) {
            result.append(*value);
        } else {
            result.append(text.substr(open, close - open + 1));
        }
        pos = close + 1;
    }
    result.append(text.substr(pos));
    return result;
}

} // namespace rivelle
