// orvisa's costs against what the same work costs without it, on real child windows.
#include "common/bench_timer.h"
#include "tests/host/window_probe.h"
#include "host/standin_host.h"

#include <cstdio>
#include <string>

namespace {

using standin::HandleText;
using standin::Host;
using standin::ParamBlock;

// One complete WM_PAINT, background erase included.
void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void MeasurePaint(Host& host) {
    HWND bordered = host.CreateChild(10, 10, 200, 100, L"BUTTON", L"Bordered");
    HWND rounded = host.CreateChild(220, 10, 200, 100, L"BUTTON", L"Rounded");
    HWND plain = host.CreateChild(430, 10, 200, 100, L"BUTTON", L"Plain");
    ParamBlock border{HandleText(bordered), L"20", L"4", L"0,120,215"};
    ParamBlock smooth{HandleText(rounded), L"20"};
    if (host.Exec(2, border) != 1 || host.Exec(1, smooth) != 1) {
        std::printf("the rounding actions failed\n");
        return;
    }
    host.PumpMessages();
    // The same rounded region on both sides, so that only the border differs.
    const auto [withoutBorder, withBorder] = bench::CompareInterleaved(
        9, 300, [&](int) { Repaint(rounded); }, [&](int) { Repaint(bordered); });
    const double rectangular = bench::SecondsPerIteration(5, 300, [&](int) { Repaint(plain); });

    std::printf("WM_PAINT of a 200 by 100 button\n");
    bench::Report("plain button, rectangular", rectangular);
    bench::Report("button with a smooth rounded region", withoutBorder);
    bench::Report("same button with a 4-pixel rounded border", withBorder);
    bench::ReportRatio("ratio, bordered against the same button without border", withBorder,
                       withoutBorder, 2.0);
    bench::ReportRatio("ratio, bordered against the plain rectangular button", withBorder,
                       rectangular, 2.0);
}

void MeasureSmoothRegion(Host& host) {
    HWND object = host.CreateChild(10, 130, 200, 100, L"BUTTON", L"Region");
    ParamBlock smooth{HandleText(object), L"20"};
    const auto [direct, ours] = bench::CompareInterleaved(
        9, 300,
        [&](int) { SetWindowRgn(object, CreateRoundRectRgn(0, 0, 200, 100, 40, 40), TRUE); },
        [&](int) { host.Exec(1, smooth); });
    host.PumpMessages();

    std::printf("Rounding a 200 by 100 button with radius 20\n");
    bench::Report("CreateRoundRectRgn + SetWindowRgn", direct);
    bench::Report("uiRoundCornersSmooth (GDI+ anti-aliased outline)", ours);
    std::printf("  %-58s %10.3f   (no goal)\n",
                "ratio, uiRoundCornersSmooth against the plain GDI region", ours / direct);
}

// A rounded object builds its region anew at every new size (tamblor scaling it, say).
void MeasureResize(Host& host) {
    HWND rounded = host.CreateChild(10, 250, 200, 100, L"BUTTON", L"Follows");
    HWND plain = host.CreateChild(220, 250, 200, 100, L"BUTTON", L"Plain");
    ParamBlock smooth{HandleText(rounded), L"20"};
    if (host.Exec(1, smooth) != 1) {
        std::printf("the rounding action failed\n");
        return;
    }
    // Every call changes the size, so that every call of the rounded side makes a region.
    const auto resize = [](HWND window, int i) {
        SetWindowPos(window, nullptr, 0, 0, 200 + (i & 1) * 20, 100 + (i & 1) * 10,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const auto [direct, ours] = bench::CompareInterleaved(
        9, 300, [&](int i) { resize(plain, i); }, [&](int i) { resize(rounded, i); });
    host.PumpMessages();

    std::printf("Resizing a 200 by 100 button between two sizes\n");
    bench::Report("SetWindowPos of a plain button", direct);
    bench::Report("SetWindowPos of a rounded button (its region made anew)", ours);
    std::printf("  %-58s %10.3f   (no goal)\n", "ratio, rounded against plain", ours / direct);
}

} // namespace

int main() {
    Host host;
    host.SetClientSize(800, 600);
    if (!host.Load(L"orvisa.dll")) {
        std::printf("cannot load orvisa.dll\n");
        return 1;
    }
    host.Init();
    host.Register();
    MeasurePaint(host);
    MeasureSmoothRegion(host);
    MeasureResize(host);
    host.Message(2);
    return 0;
}
