#include "kestova/animation.h"

#include "frame/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kestova {
namespace {

struct SpeedWord {
    const wchar_t* word;
    double speed;
};

constexpr std::array<SpeedWord, 4> kSpeedWords{{
    {L"slow", 0.03},
    {L"medium", 0.06},
    {L"fast", 0.12},
    {L"pulse", 0.2},
}};

WindowId WindowFromText(frame::TextView text) {
    return static_cast<WindowId>(frame::Low32(frame::ParseInt(text)));
}

int32_t Blend(int32_t start, int32_t end, double share) noexcept {
    // In double: the distance between two 32-bit channels may not fit 32 bits. The result
    // lies between start and end, so it fits again.
    const double moved = std::trunc((static_cast<double>(end) - start) * share);
    return static_cast<int32_t>(static_cast<int64_t>(start) + static_cast<int64_t>(moved));
}

} // namespace

double SpeedFromText(frame::TextView text, LowerCase lower) {
    if (text.empty()) {
        return kDefaultSpeed;
    }
    const frame::Text word = lower(frame::TrimBlanks(text));
    const auto keyword = std::find_if(kSpeedWords.begin(), kSpeedWords.end(),
                                      [&](const SpeedWord& row) { return word == row.word; });
    const double speed = keyword != kSpeedWords.end() ? keyword->speed : frame::ParseDecimal(text);
    // Also NaN, and an infinity, whose first step would leave the phase no number at all.
    return std::isfinite(speed) && speed > 0.0 ? speed : kDefaultSpeed;
}

Rgb ColourAtPhase(Rgb start, Rgb end, double phase) noexcept {
    const double share = std::sin(phase) * 0.5 + 0.5;
    if (std::isnan(share)) {
        return start; // the phase has run out of the finite numbers
    }
    return {Blend(start.red, end.red, share), Blend(start.green, end.green, share),
            Blend(start.blue, end.blue, share)};
}

void Animation::Configure(CaptionEnvironment& env, frame::TextView startText,
                          frame::TextView endText, frame::TextView speedText,
                          frame::TextView windowText, LowerCase lower) {
    AnimationState next;
    next.end = {255, 255, 255};
    if (!startText.empty()) {
        next.start = ParseColourFields(startText);
    }
    if (!endText.empty()) {
        next.end = ParseColourFields(endText);
    }
    next.speed = SpeedFromText(speedText, lower);
    if (!windowText.empty()) {
        next.target = WindowFromText(windowText);
    }
    next.running = true;
    state_ = next;
    env.ReportStatus(L"OK - AnimConfig set");
}

void Animation::Tick(CaptionEnvironment& env) {
    if (!state_.running) {
        return;
    }
    const Rgb colour = ColourAtPhase(state_.start, state_.end, state_.phase);
    const WindowId target = state_.target;
    // Advanced before the windows are coloured: the host may tick, configure or stop again
    // from inside a callback, and each of those then acts on the state after this step.
    state_.phase += state_.speed;
    // Windows closed since the last step leave the list for good; their handles may name
    // someone else's window later.
    std::erase_if(mirrors_, [&](WindowId window) { return !env.IsWindow(window); });
    // The step colours the windows listed now: callbacks may mirror or drop windows
    // meanwhile, and those changes count from the next step on.
    const std::vector<WindowId> mirrors = mirrors_;
    SetCaptionColor(env, colour, target);
    for (const WindowId window : mirrors) {
        SetCaptionColor(env, colour, window);
    }
}

void Animation::Stop(CaptionEnvironment& env) {
    state_.running = false;
    env.ReportStatus(L"OK - Animation disabled");
}

void Animation::Mirror(CaptionEnvironment& env, frame::TextView windowText) {
    const WindowId window = windowText.empty() ? 0 : WindowFromText(windowText);
    if (window == 0 || !env.IsWindow(window)) {
        env.ReportStatus(L"No valid window handle for AnimApplyStyle");
        return;
    }
    if (std::find(mirrors_.begin(), mirrors_.end(), window) == mirrors_.end()) {
        mirrors_.push_back(window);
    }
    env.ReportStatus(L"OK - Anim style mirrored to handle " +
                     frame::FormatInt(static_cast<int32_t>(window)));
}

} // namespace kestova
