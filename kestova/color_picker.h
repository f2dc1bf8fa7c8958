#pragma once
// The system colour dialog for editing the colour actions' first three parameters.
#include "frame/host_text.h"

namespace kestova {

// Shows the colour dialog, modal to every window of the calling thread, with the colour of
// the first three slots preselected. On OK writes the chosen channels into those slots as
// fresh blocks (the old ones stay the host's) and returns 1; 0 when cancelled.
int32_t PickColor(frame::ParamArray parameters, const wchar_t* caption);

} // namespace kestova
