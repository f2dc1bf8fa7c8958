#pragma once
// A probe DLL of the Windows tests loaded in the stand-in host, as the benchmarks drive it.
#include "host/standin_host.h"

#include <cstdio>

namespace bench {

// Loads, starts and registers `dll`; says so and answers false when it cannot be loaded.
inline bool StartProbe(standin::Host& host, const wchar_t* dll) {
    if (!host.Load(dll)) {
        std::printf("cannot load %ls\n", dll);
        return false;
    }
    host.Init();
    host.Register();
    return true;
}

template <typename Fn>
Fn Export(const standin::Host& host, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(host.Module(), name)));
}

} // namespace bench
