// The whole WM_PAINT of a display window holding styled markup (word wrap on), against a window
// of the same size whose paint fills its background and draws the same text without tags with
// DrawTextW and DT_WORDBREAK in one font: same rectangle, same kind of paint DC, measured in
// alternating rounds of one run. Then the same for 64 KB of markup.
//
//   rivelle_display_bench.exe <styles>
//
// <styles> (3, 8 or 10; 8 without one) is how many styles the markup takes turns in. Each count
// runs in a process of its own (rivelle_display_bench.sh runs them), so that what one sample
// leaves in the system's font caches does not weigh on the next.
#include "common/bench_timer.h"
#include "display_windows.h"
#include "sample_markup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 600;

// The baseline window's text: the sample without tags, in Arial 16, in the same margins.
const std::wstring* baselineText = nullptr;
HFONT baselineFont = nullptr;

void DrawPlainText(HDC dc, const RECT& client) {
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ previous = SelectObject(dc, baselineFont);
    RECT area{client.left + 4, client.top + 4, client.right - 4, client.bottom};
    DrawTextW(dc, baselineText->c_str(), static_cast<int>(baselineText->size()), &area,
              DT_WORDBREAK);
    SelectObject(dc, previous);
}

using bench::Paint;

// One display window against the baseline window, both showing `sample`.
void Compare(standin::Host& host, HWND baseline, size_t kilobytes, int styles, int iterations,
             double goal) {
    const bench::Sample sample = bench::MakeSample(kilobytes * 1024, styles);
    baselineText = &sample.plain;
    const HWND display = bench::ShowDisplay(host, sample.markup, kWidth, kHeight, true);
    if (display == nullptr) {
        std::printf("cannot make the display window\n");
        std::exit(1);
    }
    host.PumpMessages();
    const auto [drawText, ours] = bench::CompareInterleaved(
        7, iterations, [&](int) { Paint(baseline); }, [&](int) { Paint(display); });
    std::printf("One paint of a %d by %d window: %zu characters of markup, %d styles, %d runs, "
                "word wrap on\n",
                kWidth, kHeight, sample.markup.size(), styles, sample.runs);
    bench::Report("fill + DrawTextW, DT_WORDBREAK, tags stripped, Arial 16", drawText);
    bench::Report("display window", ours);
    char label[96];
    std::snprintf(label, sizeof(label), "ratio, %zu KB, %d styles, display window / DrawTextW",
                  kilobytes, styles);
    bench::ReportRatio(label, ours, drawText, goal);
    DestroyWindow(display);
}

} // namespace

int main(int argc, char** argv) {
    const int styles = argc > 1 ? std::atoi(argv[1]) : 8;
    if (styles < 1 || styles > static_cast<int>(std::size(bench::kStyles))) {
        std::printf("usage: rivelle_display_bench.exe <styles: 1 to %zu>\n",
                    std::size(bench::kStyles));
        return 1;
    }
    standin::Host host;
    if (!bench::StartRivelle(host)) {
        return 1;
    }
    host.SetClientSize(kWidth + 20, kHeight + 20);
    baselineFont = CreateFontW(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    const HWND baseline = bench::MakeBaselineWindow(host, kWidth, kHeight, &DrawPlainText);
    if (baseline == nullptr) {
        std::printf("cannot make the baseline window\n");
        return 1;
    }

    // The goals: at most 1.1 for the 8 styles of the usual sample, 1.4 with 10 (more fonts
    // than the system's glyph cache keeps at once), half the baseline's time for 64 KB.
    const double smallGoal = styles <= 8 ? 1.1 : 1.4;
    Compare(host, baseline, 2, styles, 100, smallGoal);
    Compare(host, baseline, 64, styles, 5, 0.5);

    // What the window costs without its markup: the share that is not the markup's.
    const HWND emptyDisplay = bench::ShowDisplay(host, L"", kWidth, kHeight, true);
    host.PumpMessages();
    const double empty = bench::SecondsPerIteration(7, 100, [&](int) { Paint(emptyDisplay); });
    bench::Report("display window without text (fill only)", empty);
    DestroyWindow(baseline);
    DeleteObject(baselineFont);
    return 0;
}
