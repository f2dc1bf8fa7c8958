#pragma once
// Which implementation of Win32 a test runs on, for the few checks that describe one of them.
#include <windows.h>

#include <cstdlib>

namespace standin {

// The major version of the Wine the test runs on; 0 on Windows.
inline int WineMajorVersion() {
    using VersionFn = const char*(__cdecl*)();
    const auto version = reinterpret_cast<VersionFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return version != nullptr ? std::atoi(version()) : 0;
}

} // namespace standin
