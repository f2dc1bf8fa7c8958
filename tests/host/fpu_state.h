#pragma once
// Runs test code in a floating-point state of the host's choosing, as a real host would call
// a plug-in: some runtimes start their programs with x87 invalid, zero-divide and overflow
// exceptions unmasked at 64-bit precision (control word 0x1332) and the same SSE exceptions
// unmasked (MXCSR 0x1900).
//
// Keep floating-point work of the test itself (and gtest's double comparisons) outside the
// body: under a trapping state it faults like the code under test would.
#include "frame/fpu.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// A procedure of the host's own put in front of a window's (as a host subclasses its windows
// with SetWindowLongPtr): while it lives and `recording` is on, it notes the state of every
// message of `watched` that reaches the window, then hands the message on.
class FpuRecordingProcedure {
public:
    FpuRecordingProcedure(HWND window, std::vector<UINT> watched)
        : window_(window), watched_(std::move(watched)) {
        SetPropW(window_, kProperty, this);
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
    }
    ~FpuRecordingProcedure() {
        if (IsWindow(window_)) {
            SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
            RemovePropW(window_, kProperty);
        }
    }
    FpuRecordingProcedure(const FpuRecordingProcedure&) = delete;
    FpuRecordingProcedure& operator=(const FpuRecordingProcedure&) = delete;

    bool recording = true;
    std::vector<FpuControl> states; // one per watched message, in order
    std::vector<UINT> messages;     // which message each state was read in

    // Whether every state noted is `expected` (true when none was noted).
    bool AllIn(const FpuControl& expected) const {
        return std::all_of(states.begin(), states.end(),
                           [&](const FpuControl& state) { return state == expected; });
    }
    size_t Count(UINT message) const {
        return static_cast<size_t>(std::count(messages.begin(), messages.end(), message));
    }
    // Each message with its state, for a failure's message.
    std::string Report() const {
        std::ostringstream out;
        for (size_t i = 0; i < states.size(); ++i) {
            out << std::hex << "0x" << messages[i] << " " << states[i] << "; ";
        }
        return out.str();
    }

private:
    static constexpr wchar_t kProperty[] = L"standin.FpuRecordingProcedure";

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<FpuRecordingProcedure*>(GetPropW(window, kProperty));
        if (self == nullptr) {
            return DefWindowProcW(window, message, wParam, lParam);
        }
        if (self->recording && std::find(self->watched_.begin(), self->watched_.end(), message) !=
                                   self->watched_.end()) {
            self->states.push_back(CurrentFpuControl());
            self->messages.push_back(message);
        }
        return CallWindowProcW(self->previous_, window, message, wParam, lParam);
    }

    HWND window_;
    std::vector<UINT> watched_;
    WNDPROC previous_ = nullptr;
};

} // namespace standin
