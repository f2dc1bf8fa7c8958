// A deliverable made only for the tests: it drives every frame service through the same
// entry points the real plug-ins export, including the script-line ones.
#include "frame/plugin.h"
#include "frame/numbers.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

namespace probe {
namespace {

using frame::ParamArray;
using frame::ReadParam;

int attachCount = 0;
int startupCount = 0;

// Sets [Echo<i>] to each of its three parameters, marking absent ones.
int32_t Echo(ParamArray parameters) {
    for (int i = 0; i < 3; ++i) {
        const auto present = frame::ReadPresentParam(parameters, i);
        frame::SetHostVariable(L"[Echo" + frame::FormatInt(i) + L"]",
                               present ? *present : frame::Text(L"<absent>"));
    }
    return 1;
}

int32_t Fail(ParamArray parameters) {
    frame::ReportStatus(ReadParam(parameters, 0));
    return 0;
}

int32_t Throw(ParamArray) {
    throw std::runtime_error("inside an action");
}

// A check of the C++ library fails (it throws through std::__throw_out_of_range_fmt).
int32_t LibraryThrow(ParamArray) {
    const std::vector<int32_t> none;
    return none.at(1);
}

// Reads the host variable named by the first parameter and copies it into [Looked].
int32_t Lookup(ParamArray parameters) {
    const auto value = frame::LookupVariable(ReadParam(parameters, 0));
    frame::SetHostVariable(L"[Looked]", value ? *value : frame::Text(L"<none>"));
    return value ? 1 : 0;
}

int32_t RunLine(ParamArray parameters) {
    frame::RunScriptLine(L"GoSub \"" + ReadParam(parameters, 0) + L"\"");
    return 1;
}

int32_t Counters(ParamArray) {
    frame::SetHostVariable(L"[Attach]", frame::FormatInt(attachCount));
    frame::SetHostVariable(L"[Startup]", frame::FormatInt(startupCount));
    frame::SetHostVariable(L"[HostWindow]",
                           frame::FormatInt(reinterpret_cast<intptr_t>(frame::HostWindow())));
    return 1;
}

int32_t EditReleasing(ParamArray parameters) {
    frame::WriteParam(parameters, 0, ReadParam(parameters, 0) + L"!");
    return 1;
}

int32_t EditOverwriting(ParamArray parameters) {
    frame::OverwriteParam(parameters, 0, L"new");
    return 1;
}

// Host-block memory that refuses every allocation after the first `allowed`, counting what
// it handed out and what came back.
struct StarvedMemory {
    static inline int allowed = 0;
    static inline int made = 0;
    static inline int released = 0;
    static HGLOBAL WINAPI Allocate(UINT flags, SIZE_T bytes) {
        if (made == allowed) {
            return nullptr;
        }
        ++made;
        return GlobalAlloc(flags, bytes);
    }
    static HGLOBAL WINAPI Release(HGLOBAL block) {
        ++released;
        return GlobalFree(block);
    }
};

// Sets the variable named by the second parameter to the third while only as many blocks
// as the first parameter says can be made, then publishes [Made] and [Released].
int32_t Starved(ParamArray parameters) {
    const frame::Text name = ReadParam(parameters, 1);
    const frame::Text value = ReadParam(parameters, 2);
    StarvedMemory::allowed = static_cast<int>(frame::ParseInt(ReadParam(parameters, 0)));
    StarvedMemory::made = 0;
    StarvedMemory::released = 0;
    const frame::HostBlockMemory previous =
        frame::ReplaceHostBlockMemory({&StarvedMemory::Allocate, &StarvedMemory::Release});
    frame::SetHostVariable(name, value);
    frame::ReplaceHostBlockMemory(previous);
    frame::SetHostVariable(L"[Made]", frame::FormatInt(StarvedMemory::made));
    frame::SetHostVariable(L"[Released]", frame::FormatInt(StarvedMemory::released));
    return 1;
}

// Publishes the x87 control word and MXCSR it runs with, then compares a NaN and overflows
// a double and a long double: each of these faults when the matching exception is unmasked.
int32_t FloatingPoint(ParamArray) {
    const uint16_t controlWord = frame::ReadX87ControlWord();
    const uint32_t mxcsr = frame::ReadMxcsr();
    volatile double notANumber = std::numeric_limits<double>::quiet_NaN();
    volatile double large = 1e308;
    volatile long double zero = 0.0L;
    const bool positive = notANumber > 0.0;
    large = large * 10.0;
    volatile long double quotient = 1.0L / zero;
    frame::SetHostVariable(L"[ControlWord]", frame::FormatInt(controlWord));
    frame::SetHostVariable(L"[Mxcsr]", frame::FormatInt(mxcsr));
    frame::SetHostVariable(L"[Outcome]", frame::FormatDecimal(large, 0) + L" " +
                                             frame::FormatDecimal(quotient, 0) +
                                             (positive ? L" positive" : L" not positive"));
    return 1;
}

void OnMessage(int32_t value) {
    frame::SetHostVariable(L"[Message]", frame::FormatInt(value));
}

constexpr std::array kActions{
    frame::ActionRow{1, u8"Probe_Echo", u8"Echo three parameters", 3, 3, &Echo},
    frame::ActionRow{2, u8"Probe_Fail", u8"Report a failure", 0, 1, &Fail},
    frame::ActionRow{3, u8"Probe_Throw", u8"Throw inside an action", 0, 0, &Throw},
    frame::ActionRow{4, u8"Probe_Lookup", u8"Read a host variable", 1, 1, &Lookup},
    frame::ActionRow{5, u8"Probe_RunLine", u8"Run a GoSub line", 1, 1, &RunLine},
    frame::ActionRow{6, u8"Probe_Counters", u8"Publish hook counters", 0, 0, &Counters},
    frame::ActionRow{7, u8"Probe_Starved", u8"Set a variable short of memory", 0, 3, &Starved},
    frame::ActionRow{8, u8"Probe_Float", u8"Floating-point state and traps", 0, 0, &FloatingPoint},
};

constexpr std::array kEdits{
    frame::EditRow{1, &EditReleasing, 0}, frame::EditRow{2, &EditOverwriting, 0},
    frame::EditRow{3, nullptr, 1},        frame::EditRow{4, &LibraryThrow, 0},
    frame::EditRow{5, &FloatingPoint, 0},
};

// Message 10 leaves only `allowed` more blocks to be made until message 11, which puts the
// system's memory back and publishes [Made] and [Released].
frame::HostBlockMemory beforeStarving{};

void StarveMessage(int32_t allowed) {
    StarvedMemory::allowed = allowed;
    StarvedMemory::made = 0;
    StarvedMemory::released = 0;
    beforeStarving =
        frame::ReplaceHostBlockMemory({&StarvedMemory::Allocate, &StarvedMemory::Release});
}

void FeedMessage(int32_t) {
    frame::ReplaceHostBlockMemory(beforeStarving);
    frame::SetHostVariable(L"[Made]", frame::FormatInt(StarvedMemory::made));
    frame::SetHostVariable(L"[Released]", frame::FormatInt(StarvedMemory::released));
}

void FloatingPointMessage(int32_t) {
    FloatingPoint(nullptr);
}

constexpr std::array kMessages{
    frame::MessageRow{7, &OnMessage}, frame::MessageRow{9, &FloatingPointMessage},
    frame::MessageRow{10, &StarveMessage}, frame::MessageRow{11, &FeedMessage}};

} // namespace
} // namespace probe

const frame::PluginDescriptor frame::kPlugin{
    .identity = {u8"Probe", u8"Plugin Developer", u8"Exercises the frame"},
    .actions = probe::kActions,
    .unknownActionResult = 0,
    .edits = probe::kEdits,
    .otherEditResult = 0,
    .messages = probe::kMessages,
    .errorVariable = L"[Probe.LastError]",
    .hooks = {.attach = [](HINSTANCE) { ++probe::attachCount; },
              .detach = nullptr,
              .startup = [] { ++probe::startupCount; }},
    .aboutText = u8"Probe about text",
};
