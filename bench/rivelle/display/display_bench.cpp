// One WM_PAINT of a display window holding styled markup (word wrap on), against a window of
// the same size whose paint fills its background and draws the same text without tags with
// DrawTextW and DT_WORDBREAK in one font: same rectangle, same kind of paint DC, measured in
// alternating rounds of one run. Then one paint of 64 KB of markup.
#include "common/bench_timer.h"
#include "display_windows.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 600;

struct Sample {
    std::wstring markup;
    std::wstring plain; // the same text without tags
    int runs = 0;       // runs of one style each: the plain words and the styled ones
};

// About `size` characters of markup: twelve plain words, then two words in one of the
// markup's styles, round and round; 2 KB make about forty runs.
Sample MakeSample(size_t size) {
    static const wchar_t* const kWords[] = {L"window", L"paint", L"display", L"click", L"timer",
                                            L"record", L"host",  L"script",  L"text",  L"font"};
    static const wchar_t* const kOpen[] = {L"<b>",
                                           L"<i>",
                                           L"<u>",
                                           L"<color=red>",
                                           L"<size=20>",
                                           L"<s>",
                                           L"<font=Courier New>",
                                           L"<color=#336699>"};
    static const wchar_t* const kClose[] = {L"</b>",    L"</i>", L"</u>",    L"</color>",
                                            L"</size>", L"</s>", L"</font>", L"</color>"};
    Sample sample;
    for (int i = 0; sample.markup.size() < size; ++i) {
        std::wstring plain;
        for (int w = 0; w < 12; ++w) {
            plain += kWords[(i * 7 + w) % 10];
            plain += L' ';
        }
        const std::wstring styled = std::wstring(kWords[i % 10]) + L" " + kWords[(i + 7) % 10];
        const int style = i % 8;
        sample.markup += plain + kOpen[style] + styled + kClose[style] + L" ";
        sample.plain += plain + styled + L" ";
        sample.runs += 2;
    }
    return sample;
}

// The baseline window: white fill and DrawTextW in Arial 16, made once.
const std::wstring* baselineText = nullptr;
HFONT baselineFont = nullptr;

// Tags stripped, in Arial 16, in the same margins.
void DrawPlainText(HDC dc, const RECT& client) {
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ previous = SelectObject(dc, baselineFont);
    RECT area{client.left + 4, client.top + 4, client.right - 4, client.bottom};
    DrawTextW(dc, baselineText->c_str(), static_cast<int>(baselineText->size()), &area,
              DT_WORDBREAK);
    SelectObject(dc, previous);
}

using bench::Paint;

} // namespace

int main() {
    standin::Host host;
    if (!bench::StartRivelle(host)) {
        return 1;
    }
    host.SetClientSize(kWidth + 20, kHeight + 20);

    baselineFont = CreateFontW(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");

    const Sample small = MakeSample(2048);
    baselineText = &small.plain;
    const HWND display = bench::ShowDisplay(host, small.markup, kWidth, kHeight, true);
    const HWND baseline = bench::MakeBaselineWindow(host, kWidth, kHeight, &DrawPlainText);
    if (display == nullptr || baseline == nullptr) {
        std::printf("cannot make the windows\n");
        return 1;
    }
    host.PumpMessages();
    const auto [drawText, ours] = bench::CompareInterleaved(
        7, 100, [&](int) { Paint(baseline); }, [&](int) { Paint(display); });
    std::printf("One paint of a %d by %d window: %zu characters of markup, %d runs, "
                "word wrap on\n",
                kWidth, kHeight, small.markup.size(), small.runs);
    bench::Report("fill + DrawTextW, DT_WORDBREAK, tags stripped, Arial 16", drawText);
    bench::Report("display window", ours);
    bench::ReportRatio("ratio, display window against DrawTextW", ours, drawText, 1.5);

    // What the window costs without its markup: the share that is not RenderMarkup's.
    const HWND emptyDisplay = bench::ShowDisplay(host, L"", kWidth, kHeight, true);
    host.PumpMessages();
    const double empty = bench::SecondsPerIteration(7, 100, [&](int) { Paint(emptyDisplay); });
    bench::Report("display window without text (fill only)", empty);

    const Sample large = MakeSample(64 * 1024);
    const HWND largeDisplay = bench::ShowDisplay(host, large.markup, kWidth, kHeight, true);
    host.PumpMessages();
    const double largePaint = bench::SecondsPerIteration(5, 3, [&](int) { Paint(largeDisplay); });
    std::printf("One paint of %zu characters of markup (%d runs)\n", large.markup.size(),
                large.runs);
    bench::Report("display window", largePaint, "ms");
    DestroyWindow(baseline);
    DeleteObject(baselineFont);
    return 0;
}
