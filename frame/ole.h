#pragma once
// OLE on the host's thread, for the parts of a plug-in that need it (rich edit controls for
// drag and drop, the file dialog for its shell parts, the imaging component):
// started at the first use that needs it, never in DllMain's attach, and undone at unload
// exactly as far as this module started it, so that the host's thread is left as it was (free
// to enter the multithreaded apartment, or in the apartment the host itself made).
#include <ole2.h>

namespace frame {

namespace detail {
struct OleStart {
    DWORD thread = 0;            // where it was started
    int started = 0;             // OleInitialize calls that succeeded (S_OK or S_FALSE)
    bool hostsApartment = false; // the host's thread is in the multithreaded apartment
};
inline OleStart oleStart;
} // namespace detail

// OleInitialize on the calling thread, once per load. A thread the host put into the
// multithreaded apartment (RPC_E_CHANGED_MODE) is used as it is; after another failure the
// next use tries again.
inline void StartOle() noexcept {
    detail::OleStart& start = detail::oleStart;
    if (start.started > 0 || start.hostsApartment) {
        return;
    }
    const HRESULT result = OleInitialize(nullptr);
    if (result == S_OK || result == S_FALSE) {
        start.started = 1;
        start.thread = GetCurrentThreadId();
    } else if (result == RPC_E_CHANGED_MODE) {
        start.hostsApartment = true;
    }
}

// At unload (the plug-in's detach hook, once its windows are gone): OleUninitialize once for
// each start that succeeded, on the thread that made it (another thread cannot undo it).
inline void StopOle() noexcept {
    detail::OleStart& start = detail::oleStart;
    if (start.thread == GetCurrentThreadId()) {
        for (; start.started > 0; --start.started) {
            OleUninitialize();
        }
    }
    start = {};
}

} // namespace frame
