#pragma once
// The Desktop Window Manager functions the plug-in uses, bound at run time so that the
// plug-in loads on systems without them.
#include <windows.h>

#include <cstdint>
#include <optional>

namespace kestova {

// True when DwmSetWindowAttribute can be called. Loads dwmapi.dll from the system directory
// on first use and keeps it for the life of the process; a failed load or lookup is tried
// again on the next call.
bool LoadDwmFunction() noexcept;

// DwmSetWindowAttribute(window, attribute, &value, 4); only after LoadDwmFunction succeeded.
int32_t CallDwmSetWindowAttribute(HWND window, DWORD attribute, uint32_t value) noexcept;

// DwmGetColorizationColor's HRESULT and colour, or nothing when the function cannot be
// called (bound like DwmSetWindowAttribute, each function on its own).
std::optional<int32_t> CallDwmGetColorizationColor(uint32_t& colour) noexcept;

} // namespace kestova
