// A plug-in made only for the command-line host's tests: one action that faults the way a
// broken plug-in does, so that the tool's report of it can be checked, and one whose message
// box comes late, as the box of a plug-in that works a while first does.
#include "frame/host_calls.h"
#include "frame/plugin.h"

#include <windows.h>

#include <array>

namespace fault_probe {
namespace {

int32_t WriteThroughNull(frame::ParamArray) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 1;
}

int32_t Fine(frame::ParamArray) {
    return 7;
}

// Busy for longer than the answerer's tick before the box opens, so that the tick is due the
// moment the box's own loop starts.
int32_t SlowBox(frame::ParamArray) {
    Sleep(300);
    return frame::MessageBoxW(frame::HostWindow(), L"This box came after a while.", L"Slow box",
                              MB_OK | MB_ICONINFORMATION);
}

constexpr std::array kActions{
    frame::ActionRow{1, u8"Fault_Fine", u8"Returns 7", 0, 0, &Fine},
    frame::ActionRow{2, u8"Fault_Now", u8"Writes through a null pointer", 0, 0, &WriteThroughNull},
    frame::ActionRow{3, u8"Fault_SlowBox", u8"Shows a message box after 300 ms", 0, 0, &SlowBox},
};

} // namespace
} // namespace fault_probe

const frame::PluginDescriptor frame::kPlugin{
    .identity = {u8"Fault probe", u8"Plugin Developer", u8"Faults on request"},
    .actions = fault_probe::kActions,
    .unknownActionResult = 0,
    .edits = {},
    .otherEditResult = 0,
    .messages = {},
    .errorVariable = nullptr,
    .hooks = {},
};
