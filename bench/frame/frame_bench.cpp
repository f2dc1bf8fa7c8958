// What the floating-point guard of every entry costs, against a trivial system call.
#include "common/bench_timer.h"
#include "frame/fpu.h"
#include "host/standin_host.h"

#include <cstdio>

namespace {

using standin::Host;

void MeasureEntry(Host& host) {
    const auto message = reinterpret_cast<frame::boundary::MessageFn>(
        reinterpret_cast<void*>(GetProcAddress(host.Module(), frame::boundary::kMessage)));
    HWND window = host.MainWindow();
    volatile BOOL sink = FALSE;
    const auto [system, entry] = bench::CompareInterleaved(
        9, 100000, [&](int) { sink = IsWindow(window); },
        [&](int i) { message(1000 + (i & 1), 0); }); // a code without a handler
    const auto [system2, guard] = bench::CompareInterleaved(
        9, 100000, [&](int) { sink = IsWindow(window); },
        [&](int) { const frame::FrameFpuScope floatingPoint; });
    std::printf("One entry point call (nbMessage, no handler) and its floating-point guard\n");
    bench::Report("IsWindow (platform baseline)", system);
    bench::Report("nbMessage through the export", entry);
    bench::Report("the floating-point guard alone", guard);
    bench::ReportRatio("ratio, nbMessage against IsWindow", entry, system, 1.00);
    bench::ReportRatio("ratio, the guard against IsWindow", guard, system2, 1.00);
}

} // namespace

int main() {
    Host host;
    if (!host.Load(L"frameprobe.dll")) {
        std::printf("cannot load frameprobe.dll\n");
        return 1;
    }
    host.Init();
    host.Register();
    MeasureEntry(host);
    return 0;
}
