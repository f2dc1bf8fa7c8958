#pragma once
// How much memory the test program holds, for soaks that must not grow.
#include <windows.h>

#include <psapi.h>

namespace standin {

// The committed private memory of this process. Wine reports it here; its PrivateUsage
// stays 0.
inline SIZE_T CommittedBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PagefileUsage;
}

} // namespace standin
