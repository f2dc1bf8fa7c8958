#pragma once
// The one Desktop Window Manager function the plug-in uses, bound at run time so that the
// plug-in loads on systems without it.
#include <windows.h>

#include <cstdint>

namespace kestova {

// True when DwmSetWindowAttribute can be called. Loads dwmapi.dll from the system directory
// on first use and keeps it for the life of the process; a failed load or lookup is tried
// again on the next call.
bool LoadDwmFunction() noexcept;

// DwmSetWindowAttribute(window, attribute, &value, 4); only after LoadDwmFunction succeeded.
int32_t CallDwmSetWindowAttribute(HWND window, DWORD attribute, uint32_t value) noexcept;

} // namespace kestova
