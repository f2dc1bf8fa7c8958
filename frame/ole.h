#pragma once
// OLE on the host's thread, for the parts of a plug-in that need it (rich edit controls for
// drag and drop, the colour and file dialogs for their shell parts).
#include <ole2.h>

namespace frame {

// OleInitialize on the calling thread, once per load, at the first call that needs it and
// never in DllMain; never undone, as there is no safe place for that (not under the loader
// lock). Later calls after a failure try again.
inline void StartOle() noexcept {
    static bool started = false;
    if (!started) {
        started = SUCCEEDED(OleInitialize(nullptr));
    }
}

} // namespace frame
