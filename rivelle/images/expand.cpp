#include "rivelle/images/expand.h"

namespace rivelle {

frame::Text ExpandHostVariables(frame::TextView text, const VariableLookup& lookup) {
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
        if (const auto value = lookup(text.substr(open + 1, close - open - 1))) {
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
