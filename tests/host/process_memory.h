#pragma once
// How much memory the test program holds, for soaks that must not grow.
#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

namespace standin {

// The committed private memory of this process. Wine reports it here; its PrivateUsage
// stays 0.
inline SIZE_T CommittedBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PagefileUsage;
}

// The end of a soak that started with `bytesAtStart` committed: a GDI object can still be
// made (a leak of one per step fills the process's GDI table long before the end), and the
// committed memory grew by less than `limit`. Returns the growth, for the figures.
inline SIZE_T ExpectSoakLeftNoTrace(SIZE_T bytesAtStart, SIZE_T limit = SIZE_T{4} << 20) {
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_NE(brush, nullptr) << "no GDI object can be made after the soak";
    DeleteObject(brush);
    const SIZE_T now = CommittedBytes();
    EXPECT_GT(now, 0u);
    const SIZE_T growth = now > bytesAtStart ? now - bytesAtStart : 0;
    EXPECT_LT(growth, limit) << growth << " bytes more after the soak";
    return growth;
}

} // namespace standin
