// Changing what a display window shows: "Rivelle_SetText" and its paint, against a plain window
// whose text changes and repaints with fill + DrawTextW (DT_WORDBREAK, the text without tags,
// Arial 16), and the only way before it, destroying the window and showing a new one. 2 KB of
// markup in 5 and 8 styles, two texts taking turns, in a 600 by 600 window.
#include "common/bench_timer.h"
#include "display_windows.h"
#include "sample_markup.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 600;
constexpr int kRounds = 9;
constexpr int kChanges = 40;

HFONT baselineFont = nullptr;
const std::wstring* baselineText = nullptr; // what the plain window's text is now

void DrawWindowText(HDC dc, const RECT& client) {
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ previous = SelectObject(dc, baselineFont);
    RECT area{client.left + 4, client.top + 4, client.right - 4, client.bottom};
    DrawTextW(dc, baselineText->c_str(), static_cast<int>(baselineText->size()), &area,
              DT_WORDBREAK);
    SelectObject(dc, previous);
}

std::wstring HandleText(HWND window) {
    return std::to_wstring(static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Measure(standin::Host& host, HWND baseline, int styles) {
    // Two texts of the same shape: the second starts with another word.
    const bench::Sample first = bench::MakeSample(2 * 1024, styles);
    bench::Sample second = first;
    second.markup.insert(0, L"changed ");
    second.plain.insert(0, L"changed ");
    const bench::Sample* samples[] = {&first, &second};

    HWND display = bench::ShowDisplay(host, first.markup, kSize, kSize, true);
    host.PumpMessages();
    std::vector<double> setText, replace;
    for (int round = 0; round < kRounds; ++round) {
        const double plain = bench::SecondsPerIteration(1, kChanges, [&](int i) {
            baselineText = &samples[i % 2]->plain;
            SetWindowTextW(baseline, baselineText->c_str());
            bench::Paint(baseline);
        });
        const double ours = bench::SecondsPerIteration(1, kChanges, [&](int i) {
            standin::ParamBlock parameters{HandleText(display), samples[(i + 1) % 2]->markup};
            host.Exec(6, parameters);
        });
        const double destroyShow = bench::SecondsPerIteration(1, kChanges / 4, [&](int i) {
            standin::ParamBlock gone{HandleText(display)};
            host.Exec(4, gone);
            display = bench::ShowDisplay(host, samples[i % 2]->markup, kSize, kSize, true);
        });
        setText.push_back(ours / plain);
        replace.push_back(destroyShow / plain);
        if (round == 0) {
            std::printf("2 KB of markup, %d styles, word wrap on, %d by %d:\n", styles, kSize,
                        kSize);
            bench::Report("plain window: SetWindowTextW + fill + DrawTextW", plain);
            bench::Report("Rivelle_SetText and its paint", ours);
            bench::Report("Rivelle_DestroyHandle + Rivelle_Show", destroyShow);
        }
    }
    const auto line = [&](const char* what, std::vector<double> ratios, const char* goal) {
        std::sort(ratios.begin(), ratios.end());
        std::printf("  %-50s %.3f / %.3f / %.3f   %s\n", what, ratios.front(), Median(ratios),
                    ratios.back(), goal);
    };
    std::printf("  ratios over %d rounds, min / median / max:\n", kRounds);
    char label[80];
    std::snprintf(label, sizeof(label), "SetText / plain window, %d styles", styles);
    line(label, setText, "(goal <= 1.50)");
    std::snprintf(label, sizeof(label), "destroy + show / plain window, %d styles", styles);
    line(label, replace, "(before SetText: 6.1-6.4)");
    standin::ParamBlock gone{HandleText(display)};
    host.Exec(4, gone);
}

} // namespace

int main() {
    standin::Host host;
    if (!bench::StartRivelle(host)) {
        return 1;
    }
    host.SetClientSize(kSize + 20, kSize + 20);
    baselineFont = CreateFontW(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    const std::wstring empty;
    baselineText = &empty;
    const HWND baseline = bench::MakeBaselineWindow(host, kSize, kSize, &DrawWindowText);
    if (baseline == nullptr) {
        std::printf("cannot make the baseline window\n");
        return 1;
    }
    for (const int styles : {5, 8}) {
        Measure(host, baseline, styles);
    }
    DestroyWindow(baseline);
    DeleteObject(baselineFont);
    return 0;
}
