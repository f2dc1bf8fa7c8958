#pragma once
// Timing for the benchmarks: the best of several rounds, so that a busy machine inflates
// the figures less; both sides of a ratio are measured in the same run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace bench {

inline double NowSeconds() {
    static const double frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency;
}

// Seconds per iteration of `body`: the fastest of `rounds` rounds of `iterations` each.
template <typename Body>
double SecondsPerIteration(int rounds, int iterations, Body&& body) {
    std::vector<double> perIteration;
    for (int round = 0; round < rounds; ++round) {
        const double start = NowSeconds();
        for (int i = 0; i < iterations; ++i) {
            body(i);
        }
        perIteration.push_back((NowSeconds() - start) / iterations);
    }
    return *std::min_element(perIteration.begin(), perIteration.end());
}

// Both sides of a ratio, measured in alternating rounds so that drift in the machine's speed
// falls on both alike. Returns the fastest round of each, in seconds per iteration.
template <typename Baseline, typename Ours>
std::pair<double, double> CompareInterleaved(int rounds, int iterations, Baseline&& baseline,
                                             Ours&& ours) {
    double bestBaseline = 1e30;
    double bestOurs = 1e30;
    for (int round = 0; round < rounds; ++round) {
        bestBaseline = std::min(bestBaseline, SecondsPerIteration(1, iterations, baseline));
        bestOurs = std::min(bestOurs, SecondsPerIteration(1, iterations, ours));
    }
    return {bestBaseline, bestOurs};
}

inline void Report(const char* what, double seconds, const char* unit = "us") {
    const double scale = unit[0] == 'm' ? 1e3 : 1e6;
    std::printf("  %-58s %10.2f %s\n", what, seconds * scale, unit);
}

inline void ReportRatio(const char* what, double ours, double baseline, double goal) {
    std::printf("  %-58s %10.3f   (goal <= %.2f)\n", what, ours / baseline, goal);
}

} // namespace bench
