// The cost of one animation step with ten mirrored windows against the least a step must do:
// one DwmSetWindowAttribute per window and two host variables (colour and status) per window,
// each a fresh host-text block handed to the host's SetVariable callback. DWM is the
// recording stand-in, which returns at once, so the figures are the plug-in's own overhead.
#include "common/bench_timer.h"
#include "tests/host/window_probe.h"
#include "fake_dwm_library.h"
#include "host/standin_host.h"
#include "kestova/dwm_attributes.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using standin::HandleText;
using standin::Host;
using standin::ParamBlock;
using SetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

constexpr int kMirrors = 10;

// A fresh host-text block from text already in the code page: the cheapest block there is.
char* Block(const char* text) {
    const size_t size = std::strlen(text) + 1;
    auto* block = static_cast<char*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size));
    std::memcpy(block, text, size);
    return block;
}

} // namespace

int main() {
    kestova_test::FakeDwmLibrary dwm;
    if (!dwm.IsStandIn()) {
        std::printf("the system dwmapi.dll is not the recording stand-in: run kestova_bench.sh\n");
        return 1;
    }
    const auto setWindowAttribute = reinterpret_cast<SetWindowAttributeFn>(
        reinterpret_cast<void*>(GetProcAddress(dwm.Module(), "DwmSetWindowAttribute")));

    Host host;
    if (!host.Load(L"kestova.dll")) {
        std::printf("cannot load kestova.dll\n");
        return 1;
    }
    host.Init();
    host.Register();

    std::vector<HWND> windows{host.MainWindow()};
    for (int i = 0; i < kMirrors; ++i) {
        windows.push_back(CreateWindowExW(0, L"STATIC", L"mirror", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                          60, nullptr, nullptr, nullptr, nullptr));
        ParamBlock mirror{HandleText(windows.back()), std::nullopt, std::nullopt, std::nullopt};
        host.Exec(10, mirror);
    }
    ParamBlock config{L"0,0,0", L"255,128,64", L"fast", L""};
    host.Exec(7, config);

    const frame::boundary::SetVariableFn setVariable = Host::SetVariableCallback();
    const auto baseline = [&](int i) {
        const DWORD colour = static_cast<DWORD>(i & 0xFF);
        for (HWND window : windows) {
            setWindowAttribute(window, kestova::kCaptionColour, &colour, sizeof(colour));
            setVariable(Block("[SelectedTitlebarColor]"), Block("127,63,32"));
            setVariable(Block("[Kestova.LastError]"), Block("OK"));
        }
        if ((i & 63) == 0) {
            host.ClearLog();
        }
    };
    const auto tick = [&](int i) {
        host.ExecNull(8);
        if ((i & 63) == 0) {
            host.ClearLog();
        }
    };
    const auto [least, ours] = bench::CompareInterleaved(9, 2000, baseline, tick);

    const double oneWindowLeast = bench::SecondsPerIteration(5, 5000, [&](int i) {
        const DWORD colour = static_cast<DWORD>(i & 0xFF);
        setWindowAttribute(host.MainWindow(), kestova::kCaptionColour, &colour, sizeof(colour));
        setVariable(Block("[SelectedTitlebarColor]"), Block("127,63,32"));
        setVariable(Block("[Kestova.LastError]"), Block("OK"));
        if ((i & 63) == 0) {
            host.ClearLog();
        }
    });
    ParamBlock colour{L"0", L"120", L"215", L""};
    const double setColor = bench::SecondsPerIteration(5, 5000, [&](int i) {
        host.Exec(1, colour);
        if ((i & 63) == 0) {
            host.ClearLog();
        }
    });

    std::printf("Kestova_AnimTick with %d mirrored windows (stand-in DWM)\n", kMirrors);
    bench::Report("least: 11 DWM calls + 22 SetVariable of fresh blocks", least);
    bench::Report("Kestova_AnimTick", ours);
    bench::ReportRatio("ratio, tick against the least it must do", ours, least, 1.5);
    std::printf("One window\n");
    bench::Report("least: 1 DWM call + 2 SetVariable of fresh blocks", oneWindowLeast);
    bench::Report("Kestova_SetColor", setColor);
    bench::ReportRatio("ratio, Kestova_SetColor against the least", setColor, oneWindowLeast, 1.5);
    for (size_t i = 1; i < windows.size(); ++i) {
        DestroyWindow(windows[i]);
    }
    return 0;
}
