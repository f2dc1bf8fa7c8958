#pragma once
// A timer of the calling thread that runs a function at every tick, from whatever loop
// dispatches the thread's messages (a dialog's own loop too): what the hosts answer the
// plug-ins' dialogs with while they wait inside a call.
#include <windows.h>

#include <functional>
#include <map>
#include <utility>

namespace standin {

class ThreadTicker {
public:
    ThreadTicker(UINT milliseconds, std::function<void()> tick) : tick_(std::move(tick)) {
        id_ = SetTimer(nullptr, 0, milliseconds, &OnTimer);
        if (id_ != 0) {
            Running()[id_] = this;
        }
    }
    ~ThreadTicker() {
        if (id_ != 0) {
            KillTimer(nullptr, id_);
            Running().erase(id_);
        }
    }
    ThreadTicker(const ThreadTicker&) = delete;
    ThreadTicker& operator=(const ThreadTicker&) = delete;

private:
    // A thread timer's callback has no context but its id.
    static std::map<UINT_PTR, ThreadTicker*>& Running() {
        static std::map<UINT_PTR, ThreadTicker*> running;
        return running;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
        const auto found = Running().find(id);
        if (found != Running().end()) {
            found->second->tick_();
        }
    }

    std::function<void()> tick_;
    UINT_PTR id_ = 0;
};

} // namespace standin
