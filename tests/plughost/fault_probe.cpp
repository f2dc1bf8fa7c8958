// A plug-in made only for the command-line host's tests: one action that faults the way a
// broken plug-in does, so that the tool's report of it can be checked.
#include "frame/plugin.h"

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

constexpr std::array kActions{
    frame::ActionRow{1, L"Fault_Fine", L"Returns 7", 0, 0, &Fine},
    frame::ActionRow{2, L"Fault_Now", L"Writes through a null pointer", 0, 0, &WriteThroughNull},
};

} // namespace
} // namespace fault_probe

const frame::PluginDescriptor frame::kPlugin{
    .identity = {L"Fault probe", L"Plugin Developer", L"Faults on request"},
    .actions = fault_probe::kActions,
    .unknownActionResult = 0,
    .edits = {},
    .otherEditResult = 0,
    .messages = {},
    .errorVariable = nullptr,
    .hooks = {},
};
