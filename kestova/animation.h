#pragma once
// The caption colour animation that the host's script advances one step per call, and the
// further windows that mirror it. Pure logic.
#include "kestova/caption.h"

#include <vector>

namespace kestova {

inline constexpr double kDefaultSpeed = 0.08;

struct AnimationState {
    bool running = false;
    Rgb start{};
    Rgb end{};
    double speed = kDefaultSpeed; // phase advance per step, in radians
    double phase = 0.0;
    WindowId target = 0; // 0: the host main window
};

// Lower-cases text the way the host compares words (the system's rules).
using LowerCase = frame::Text (*)(frame::TextView text);

// A speed keyword (trimmed, any case), else a decimal number; unusable speeds give kDefaultSpeed.
double SpeedFromText(frame::TextView text, LowerCase lower);

// The colour of a step at `phase`: halfway at phase 0, the end colour at pi/2. Each channel
// moves from the start by the truncated share of the distance, so it rounds toward the start.
Rgb ColourAtPhase(Rgb start, Rgb end, double phase) noexcept;

class Animation {
public:
    // Texts as the action reads them; an absent parameter is empty text.
    void Configure(CaptionEnvironment& env, frame::TextView startText, frame::TextView endText,
                   frame::TextView speedText, frame::TextView windowText, LowerCase lower);
    void Tick(CaptionEnvironment& env);
    void Stop(CaptionEnvironment& env);
    void Mirror(CaptionEnvironment& env, frame::TextView windowText);

    const AnimationState& State() const { return state_; }
    // No zero and no duplicate; new handles are appended, and a step drops those that no
    // longer name a window.
    const std::vector<WindowId>& MirrorList() const { return mirrors_; }

private:
    AnimationState state_;
    std::vector<WindowId> mirrors_;
};

} // namespace kestova
