#pragma once
// The markup editor that the host opens for editing a show action (nbEditAction id 1).
#include "frame/host_text.h"

#include <cstdint>

namespace rivelle {

// Runs the editor dialog on the action's nine parameters until it closes: 1 after "OK" with
// all nine rewritten, 0 after "Cancel", the close box, a later edit request that ended this
// one, a WM_QUIT, or when a parameter could not be written or the window not made.
int32_t EditShowAction(frame::ParamArray parameters);

// Forgets the editor's plug-in-wide state (context menu, remembered folder). Safe under the
// loader lock: it only destroys a menu.
void UnloadEditor() noexcept;

} // namespace rivelle
