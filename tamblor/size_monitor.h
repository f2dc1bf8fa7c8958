#pragma once
// The size monitor: follows the host main window's client size from the host's size
// messages and keeps the scale factors against the original size. Pure logic: the clock,
// the window and the host variables come in through SizeEnvironment.
#include "frame/text.h"

#include <cstdint>
#include <optional>

namespace tamblor {

struct ClientSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const ClientSize&) const = default;
};

struct SizeState {
    bool monitoring = false;
    int32_t originalWidth = 0;
    int32_t originalHeight = 0;
    int32_t currentWidth = 0;
    int32_t currentHeight = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    int64_t lastUpdateTime = 0; // 0: no accepted change yet
    bool busy = false;
    bool batchMode = false;

    bool HasOriginalSize() const { return originalWidth > 0 && originalHeight > 0; }
};

// What the monitor needs from the outside world.
class SizeEnvironment {
public:
    virtual ~SizeEnvironment() = default;
    virtual bool HasHostWindow() = 0;
    // The host main window's client size; 0 by 0 when it cannot be read.
    virtual ClientSize HostClientSize() = 0;
    virtual int64_t ElapsedMs() = 0;
    // Sets a host variable; may call back into the monitor before it returns.
    virtual void Publish(frame::TextView name, frame::TextView value) = 0;
    // Runs ProcessResize once more after `delayMs`, in place of any retry asked for before:
    // a change the monitor had to drop still lands when no further size message comes.
    virtual void RetryAfter(int64_t delayMs) = 0;
    virtual void CancelRetry() = 0;
};

// Changes reported closer together than this are dropped (after the first two).
inline constexpr int64_t kMinimumUpdateIntervalMs = 15;

class SizeMonitor {
public:
    const SizeState& State() const { return state_; }

    // Records the client size as the original and current size, resets the scale factors to
    // 1.0 and publishes all three. False when there is no host window.
    bool SetOriginalSize(SizeEnvironment& env);
    void SetBatchMode(bool on, SizeEnvironment& env);

    // Host message 5 (and the retry of a dropped change): takes over a changed client size.
    void ProcessResize(SizeEnvironment& env);
    // Host message 8: forces the busy flag off.
    void ClearBusy();

private:
    bool MessagesOpen() const;
    void UpdateScale(SizeEnvironment& env);
    void PublishScale(SizeEnvironment& env);
    void Accept(ClientSize size, SizeEnvironment& env);
    void Drop(int64_t now, SizeEnvironment& env);

    SizeState state_;
};

} // namespace tamblor
