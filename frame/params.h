#pragma once
// Integer and window parameters of actions.
#include "host_text.h"
#include "numbers.h"

namespace frame {

// Slot `index` read leniently as an integer, of which the low 32 bits are kept; an absent
// slot (array or slot null, not an empty text) gives `absent`, an empty text 0.
inline int32_t IntParam(ParamArray parameters, int index, int32_t absent = 0) {
    const std::optional<Text> text = ReadPresentParam(parameters, index);
    return text ? Low32(ParseInt(*text)) : absent;
}

// Slot `index` as a window handle, written as authors write them (signed decimal); an
// absent slot gives null.
inline HWND WindowParam(ParamArray parameters, int index) {
    return WindowFromInt(IntParam(parameters, index));
}

} // namespace frame
