#pragma once
// Runs test code in a floating-point state of the host's choosing, as a real host would call
// a plug-in: some runtimes start their programs with x87 invalid, zero-divide and overflow
// exceptions unmasked at 64-bit precision (control word 0x1332) and the same SSE exceptions
// unmasked (MXCSR 0x1900).
//
// Keep floating-point work of the test itself (and gtest's double comparisons) outside the
// body: under a trapping state it faults like the code under test would.
#include "frame/fpu.h"

#include <cstdint>
#include <ostream>

namespace standin {

inline constexpr uint16_t kTrappingControlWord = 0x1332;
inline constexpr uint32_t kTrappingMxcsr = 0x1900;

struct FpuControl {
    uint16_t controlWord;
    uint32_t mxcsr;
    bool operator==(const FpuControl&) const = default;
};

inline FpuControl CurrentFpuControl() noexcept {
    return {frame::ReadX87ControlWord(), frame::ReadMxcsr()};
}

// Sets the x87 control word and MXCSR (clearing the exception flags), runs `body` and puts
// the state from before back, however `body` ends.
template <typename Body>
void WithHostFpuState(uint16_t controlWord, uint32_t mxcsr, Body&& body) {
    struct Restore {
        FpuControl before = CurrentFpuControl();
        ~Restore() {
            frame::WriteX87ControlWord(before.controlWord);
            frame::WriteMxcsr(before.mxcsr & ~uint32_t{0x3F});
        }
    } restore;
    frame::WriteX87ControlWord(controlWord);
    frame::WriteMxcsr(mxcsr);
    body();
}

inline std::ostream& operator<<(std::ostream& out, const FpuControl& control) {
    const auto flags = out.flags();
    out << std::hex << "{x87 0x" << control.controlWord << ", mxcsr 0x" << control.mxcsr << "}";
    out.flags(flags);
    return out;
}

} // namespace standin
