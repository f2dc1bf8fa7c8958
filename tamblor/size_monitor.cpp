#include "size_monitor.h"

#include "frame/numbers.h"

#include <algorithm>

namespace tamblor {

bool SizeMonitor::SetOriginalSize(SizeEnvironment& env) {
    if (!env.HasHostWindow()) {
        return false;
    }
    state_.monitoring = true;
    // The size taken now is the current one: a change waiting for its retry is taken over.
    env.CancelRetry();
    const ClientSize size = env.HostClientSize();
    state_.originalWidth = state_.currentWidth = size.width;
    state_.originalHeight = state_.currentHeight = size.height;
    // The page is at its original size again: objects go to the bounds they are given.
    state_.scaleX = 1.0;
    state_.scaleY = 1.0;
    env.Publish(L"[OriginalWidth]", frame::FormatInt(size.width));
    env.Publish(L"[OriginalHeight]", frame::FormatInt(size.height));
    PublishScale(env);
    return true;
}

void SizeMonitor::SetBatchMode(bool on, SizeEnvironment& env) {
    state_.batchMode = on;
    env.Publish(L"[BatchMode]", on ? L"True" : L"False");
}

bool SizeMonitor::MessagesOpen() const {
    return state_.monitoring && (state_.originalWidth != 0 || state_.originalHeight != 0);
}

void SizeMonitor::ClearBusy() {
    if (MessagesOpen()) {
        state_.busy = false;
    }
}

void SizeMonitor::UpdateScale(SizeEnvironment& env) {
    if (!state_.HasOriginalSize()) {
        return;
    }
    state_.scaleX = static_cast<double>(state_.currentWidth) / state_.originalWidth;
    state_.scaleY = static_cast<double>(state_.currentHeight) / state_.originalHeight;
    PublishScale(env);
}

void SizeMonitor::PublishScale(SizeEnvironment& env) {
    // Copies: a nested message may change the state while the host handles a variable.
    const double scaleX = state_.scaleX;
    const double scaleY = state_.scaleY;
    const int32_t width = state_.currentWidth;
    const int32_t height = state_.currentHeight;
    env.Publish(L"[ScaleX]", frame::FormatDecimal(scaleX, 4));
    env.Publish(L"[ScaleY]", frame::FormatDecimal(scaleY, 4));
    env.Publish(L"[CurrentWidth]", frame::FormatInt(width));
    env.Publish(L"[CurrentHeight]", frame::FormatInt(height));
}

void SizeMonitor::Accept(ClientSize size, SizeEnvironment& env) {
    env.CancelRetry();
    state_.currentWidth = size.width;
    state_.currentHeight = size.height;
    if (state_.HasOriginalSize()) {
        UpdateScale(env);
        env.Publish(L"[WindowResized]", L"True");
    }
}

// The change is taken over by a retry once the time limit since the last accepted change has
// passed, unless a later size message or an accepted change comes first.
void SizeMonitor::Drop(int64_t now, SizeEnvironment& env) {
    const int64_t waited = now - state_.lastUpdateTime;
    env.RetryAfter(
        std::clamp<int64_t>(kMinimumUpdateIntervalMs - waited, 1, kMinimumUpdateIntervalMs));
}

void SizeMonitor::ProcessResize(SizeEnvironment& env) {
    if (!MessagesOpen() || !env.HasHostWindow()) {
        return;
    }
    const ClientSize size = env.HostClientSize();
    if (state_.currentWidth == 0 || state_.currentHeight == 0) {
        // First measurement: neither the time limit nor the busy flag applies.
        Accept(size, env);
        return;
    }
    if (size.width == state_.currentWidth && size.height == state_.currentHeight) {
        return;
    }
    const int64_t now = env.ElapsedMs();
    if (state_.lastUpdateTime != 0 && now - state_.lastUpdateTime < kMinimumUpdateIntervalMs) {
        Drop(now, env);
        return;
    }
    state_.lastUpdateTime = now;
    if (state_.busy) {
        Drop(now, env); // a size message in the middle of the change being applied
        return;
    }
    state_.busy = true;
    Accept(size, env);
    state_.busy = false;
}

} // namespace tamblor
