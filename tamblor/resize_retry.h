#pragma once
// The retry of a size change the monitor dropped: a one-shot timer on a message-only window
// of tamblor's own, so that the last size of a drag lands without a further size message.
#include <cstdint>

namespace tamblor {

// Runs `retry` once, `delayMs` from now, in place of a retry scheduled before. Without a
// window for the timer (its class or window cannot be made) nothing is scheduled.
void ScheduleRetry(int64_t delayMs, void (*retry)()) noexcept;
void CancelRetry() noexcept;
// Unload: the timer, its window and the window's class go.
void ReleaseRetry() noexcept;

} // namespace tamblor
