#include "fpu.h"

namespace frame {
namespace {

// The host calls on its user-interface thread only, and the frame starts no thread, so
// one record per deliverable is enough.
struct FpuRecord {
    const FpuState* hostState = nullptr; // what a host callback gets; null outside frame code
    bool inHostCall = false;             // a host callback made by frame code is running
};

constinit FpuRecord record;

} // namespace

FpuState SaveFpuState() noexcept {
    FpuState state{};
    // FNSTENV masks every x87 exception after storing; the caller sets what it wants next.
    asm volatile("fnstenv %0\n\tstmxcsr %1" : "=m"(state.x87), "=m"(state.mxcsr) : : "memory");
    return state;
}

void RestoreFpuState(const FpuState& saved) noexcept {
    asm volatile("fldenv %0\n\tldmxcsr %1" : : "m"(saved.x87), "m"(saved.mxcsr) : "memory");
}

void SetDefaultFpuState() noexcept {
    WriteX87ControlWord(kDefaultX87ControlWord);
    WriteMxcsr(kDefaultMxcsr);
}

FrameFpuScope::FrameFpuScope() noexcept
    : found_(SaveFpuState()), outerHostState_(record.hostState),
      outerInHostCall_(record.inHostCall) {
    if (record.hostState == nullptr || record.inHostCall) {
        record.hostState = &found_;
    }
    record.inHostCall = false;
    SetDefaultFpuState();
}

FrameFpuScope::~FrameFpuScope() {
    record.hostState = outerHostState_;
    record.inHostCall = outerInHostCall_;
    RestoreFpuState(found_);
}

HostFpuScope::HostFpuScope() noexcept
    : frameState_(SaveFpuState()), outerInHostCall_(record.inHostCall) {
    if (record.hostState != nullptr) {
        RestoreFpuState(*record.hostState);
    } else {
        RestoreFpuState(frameState_); // undo FNSTENV's masking: nothing to switch to
    }
    record.inHostCall = true;
}

HostFpuScope::~HostFpuScope() {
    record.inHostCall = outerInHostCall_;
    RestoreFpuState(frameState_);
}

} // namespace frame
