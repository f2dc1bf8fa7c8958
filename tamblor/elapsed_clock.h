#pragma once
// Milliseconds from a monotonic counter, zero at the first reading. Pure logic: the counter
// and the fallback tick count are handed in.
#include <cstdint>
#include <optional>

namespace tamblor {

struct CounterSource {
    std::optional<int64_t> (*frequency)(); // counts per second; nothing when there is none
    int64_t (*counter)();
    int64_t (*tickCount)(); // milliseconds since start-up
};

class ElapsedClock {
public:
    explicit ElapsedClock(CounterSource source) : source_(source) {}

    int64_t ElapsedMs() {
        if (!started_) {
            started_ = true;
            const std::optional<int64_t> frequency = source_.frequency();
            countsPerMs_ = frequency ? *frequency / 1000 : 0;
            if (countsPerMs_ > 0) {
                zero_ = source_.counter();
            }
        }
        if (countsPerMs_ <= 0) {
            return source_.tickCount();
        }
        return (source_.counter() - zero_) / countsPerMs_;
    }

private:
    CounterSource source_;
    bool started_ = false;
    int64_t countsPerMs_ = 0;
    int64_t zero_ = 0;
};

} // namespace tamblor
