#pragma once
// The "Choose Theme" window for editing the theme action's first parameter.
#include "frame/host_text.h"
#include "kestova/themes.h"

namespace kestova {

// Runs the chooser in a message loop of its own, with the theme of the first slot
// preselected. On OK with a selected row writes its theme number into the first slot as a
// fresh block (the old one stays the host's) and returns 1; otherwise 0.
int32_t ChooseTheme(frame::ParamArray parameters, const ThemeTable& themes);

} // namespace kestova
