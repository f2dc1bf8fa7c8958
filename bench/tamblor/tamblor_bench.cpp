// tamblor's costs against what the same work costs done directly with Win32.
#include "common/bench_timer.h"
#include "tests/host/window_probe.h"
#include "host/standin_host.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using standin::HandleText;
using standin::Host;
using standin::ParamBlock;

void MeasureScaleObject(Host& host) {
    HWND object = host.CreateChild(0, 0, 40, 20);
    // Two sets of bounds, so that every call really moves the window.
    ParamBlock first{HandleText(object), L"10", L"10", L"40", L"20", L"bottomright"};
    ParamBlock second{HandleText(object), L"30", L"30", L"60", L"30", L"bottomright"};
    ParamBlock* alternate[] = {&first, &second};
    const RECT targets[] = {{15, 15, 60, 30}, {45, 45, 90, 45}}; // x, y, width, height

    ParamBlock on{L"on"};
    host.Exec(5, on);
    const auto [direct, batched] = bench::CompareInterleaved(
        9, 1000,
        [&](int i) {
            const RECT& t = targets[i & 1];
            SetWindowPos(object, nullptr, t.left, t.top, t.right, t.bottom,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        },
        [&](int i) { host.Exec(3, *alternate[i & 1]); });
    ParamBlock off{L"off"};
    host.Exec(5, off);
    const double redrawn =
        bench::SecondsPerIteration(5, 200, [&](int i) { host.Exec(3, *alternate[i & 1]); });

    std::printf("Tamblor_ScaleObject on a real child window\n");
    bench::Report("bare SetWindowPos of the same window", direct);
    bench::Report("Tamblor_ScaleObject in batch mode", batched);
    bench::Report("Tamblor_ScaleObject with the host redraw", redrawn);
    bench::ReportRatio("ratio, batch mode against SetWindowPos", batched, direct, 1.10);
}

void MeasureBatch(Host& host) {
    std::vector<HWND> objects;
    std::vector<ParamBlock> calls;
    for (int i = 0; i < 100; ++i) {
        objects.push_back(host.CreateChild((i % 10) * 60, (i / 10) * 40, 50, 30));
        calls.emplace_back(std::vector<std::optional<std::wstring>>{
            HandleText(objects.back()), std::to_wstring((i % 10) * 60),
            std::to_wstring((i / 10) * 40), L"50", L"30", i % 2 ? L"top" : L"bottomleft"});
    }
    ParamBlock on{L"on"};
    host.Exec(5, on);
    const double perRound = bench::SecondsPerIteration(5, 20, [&](int) {
        for (ParamBlock& call : calls) {
            host.Exec(3, call);
        }
    });
    std::printf("100 objects in batch mode\n");
    bench::Report("Tamblor_ScaleObject per object", perRound / 100);
    for (HWND object : objects) {
        DestroyWindow(object);
    }
}

void MeasureLoad(Host& host) {
    const std::wstring path = Host::BesideExecutable(L"tamblor.dll");
    const double perLoad = bench::SecondsPerIteration(3, 20, [&](int) {
        host.Load(path);
        host.Init();
        host.Register();
        host.Unload();
    });
    std::printf("Start-up\n");
    bench::Report("LoadLibrary + nbInitPlugIn + nbRegisterPlugIn", perLoad, "ms");
}

} // namespace

int main() {
    Host host;
    host.SetClientSize(800, 600);
    if (!host.Load(L"tamblor.dll")) {
        std::printf("cannot load tamblor.dll\n");
        return 1;
    }
    host.Init();
    host.Register();
    host.ExecNull(1);
    host.SetClientSize(1200, 900);
    host.Message(5);

    MeasureScaleObject(host);
    MeasureBatch(host);
    MeasureLoad(host);
    return 0;
}
