#pragma once
// The floating-point state the frame's code runs in.
//
// A host may call in with x87 exceptions unmasked, another rounding mode or another
// precision (some runtimes start their programs with control word 0x1332 and MXCSR 0x1900).
// Code compiled for the default state then faults on a NaN comparison or an overflow, and
// rounds differently. So every way into a deliverable (entry points, window, subclass and
// timer procedures, all through frame::Guarded) saves the state it finds, runs with the
// defaults and puts the saved state back on the way out; a host callback runs in the
// state the host called in with, since the host's code expects its own.
//
// Only 32-bit x86 has the x87 unit in use next to SSE; the primitives below are written
// for it (GCC and clang syntax).
#include <cstdint>

namespace frame {

// All six exceptions masked, round to nearest, 53-bit precision (the Windows default).
inline constexpr uint16_t kDefaultX87ControlWord = 0x027F;
// All six exceptions masked, round to nearest, denormals neither flushed nor treated as zero;
// no exception flag set.
inline constexpr uint32_t kDefaultMxcsr = 0x1F80;

inline uint16_t ReadX87ControlWord() noexcept {
    uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}

// Clears the pending x87 exception flags first, so an unmasked one cannot fire at the next
// floating-point instruction.
inline void WriteX87ControlWord(uint16_t word) noexcept {
    asm volatile("fnclex\n\tfldcw %0" : : "m"(word) : "memory");
}

inline uint32_t ReadMxcsr() noexcept {
    uint32_t value = 0;
    asm volatile("stmxcsr %0" : "=m"(value) : : "memory");
    return value;
}

inline void WriteMxcsr(uint32_t value) noexcept {
    asm volatile("ldmxcsr %0" : : "m"(value) : "memory");
}

// The whole x87 environment (control, status and tag words and the last instruction, as
// FNSTENV stores them in 32-bit protected mode) and MXCSR, flags included.
struct FpuState {
    uint32_t x87[7];
    uint32_t mxcsr;
};

FpuState SaveFpuState() noexcept;
void RestoreFpuState(const FpuState& saved) noexcept;
void SetDefaultFpuState() noexcept;

// Lives for one run of frame code entered from outside (frame::Guarded holds one): saves
// the state it finds, sets the defaults and restores the saved state when it ends. The
// state found is the one host callbacks get, unless frame code was already running without
// a host callback in between (a window procedure reached by a message the frame itself
// sent): then the callbacks keep the state of the outer entry.
class FrameFpuScope {
public:
    FrameFpuScope() noexcept;
    ~FrameFpuScope();
    FrameFpuScope(const FrameFpuScope&) = delete;
    FrameFpuScope& operator=(const FrameFpuScope&) = delete;

private:
    FpuState found_;
    const FpuState* outerHostState_;
    bool outerInHostCall_;
};

// Lives for one host callback made by frame code: the host's state while the callback
// runs, then the frame's state as it was before the call.
class HostFpuScope {
public:
    HostFpuScope() noexcept;
    ~HostFpuScope();
    HostFpuScope(const HostFpuScope&) = delete;
    HostFpuScope& operator=(const HostFpuScope&) = delete;

private:
    FpuState frameState_;
    bool outerInHostCall_;
};

// Calls `callback` with `arguments` in the host's state: the host's callbacks, and equally the
// next procedure of a host window the frame subclassed (DefSubclassProc, CallWindowProcW),
// which may be the host's own code.
template <typename Callback, typename... Arguments>
auto CallHost(Callback callback, Arguments... arguments) noexcept {
    const HostFpuScope hostState;
    return callback(arguments...);
}

} // namespace frame
