#pragma once
// Host-variable references in file texts: "[Name]" becomes the variable's value.
#include "frame/text.h"

#include <functional>
#include <optional>

namespace rivelle {

// Reads a host variable by its bare name (no brackets); nothing when it has no value.
using VariableLookup = std::function<std::optional<frame::Text>(frame::TextView name)>;

// Replaces every resolvable "[name]" (the empty name included) by the variable's value.
// Scanning resumes right after an inserted value, so a value is never expanded again; an
// unresolved reference stays as written and scanning resumes after its "]". A "[" without a
// later "]" ends the scan.
frame::Text ExpandHostVariables(frame::TextView text, const VariableLookup& lookup);

} // namespace rivelle
