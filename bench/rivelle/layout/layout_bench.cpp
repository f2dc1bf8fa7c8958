// RenderMarkup against the system's own word-wrapping text output: one paint of markup with
// about forty styled runs, and DrawTextW with DT_WORDBREAK of the same text without its tags
// in one font, same rectangle, same context, measured in the same run.
#include "common/bench_timer.h"
#include "bench/rivelle/display/sample_markup.h"
#include "host/standin_host.h"

#include "render_probe.h"
#include "surface.h"

#include <cstdio>
#include <string>

namespace {

struct Sample {
    std::wstring markup;
    std::wstring plain; // the same text without tags
    int runs = 0;
};

// Roughly `size` characters of markup: plain words between styled ones, every style the
// markup has, so that neighbouring runs differ.
Sample MakeSample(size_t size) {
    static const wchar_t* const kWords[] = {L"layout", L"pen", L"baseline", L"wrap",   L"centre",
                                            L"image",  L"run", L"style",    L"margin", L"line"};
    static const wchar_t* const kOpen[] = {L"<b>",
                                           L"<i>",
                                           L"<u>",
                                           L"<color=red>",
                                           L"<size=24>",
                                           L"<font=Courier New>",
                                           L"<color=#336699>"};
    static const wchar_t* const kClose[] = {L"</b>",    L"</i>",    L"</u>",    L"</color>",
                                            L"</size>", L"</font>", L"</color>"};
    Sample sample;
    for (int i = 0; sample.markup.size() < size; ++i) {
        std::wstring plain;
        for (int w = 0; w < 4; ++w) {
            plain += kWords[(i * 3 + w) % 10];
            plain += L' ';
        }
        const std::wstring styled = std::wstring(kWords[i % 10]) + L" " + kWords[(i + 5) % 10];
        const int style = i % 7;
        sample.markup += plain + kOpen[style] + styled + kClose[style] + L" ";
        sample.plain += plain + styled + L" ";
        sample.runs += 2;
    }
    return sample;
}

using rivelle_test::Surface;

// What a changed text costs: a fresh layout and paint (RenderMarkup) after a fill, against a
// fill and DrawTextW with DT_WORDBREAK of the same text without tags in one font, in a 600 by
// 400 rectangle of the same context.
ProbeRenderKeptFn renderKeptForBench = nullptr;

void CompareFreshPaint(HDC dc, ProbeRenderFn render) {
    // The display bench's sample of 8 styles: twelve plain words, then two words in one of the
    // styles, round and round.
    const bench::Sample displaySample = bench::MakeSample(2048, 8);
    const Sample sample{displaySample.markup, displaySample.plain, displaySample.runs};
    const RECT rect{0, 0, 600, 400};
    HFONT arial = CreateFontW(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const auto [drawText, ours] = bench::CompareInterleaved(
        7, 50,
        [&](int) {
            FillRect(dc, &rect, white);
            const HGDIOBJ previous = SelectObject(dc, arial);
            RECT area{4, 4, 596, 400};
            DrawTextW(dc, sample.plain.c_str(), static_cast<int>(sample.plain.size()), &area,
                      DT_WORDBREAK);
            SelectObject(dc, previous);
        },
        [&](int) {
            FillRect(dc, &rect, white);
            render(dc, &rect, sample.markup.c_str(), 1, 0, 1.2f);
        });
    DeleteObject(arial);
    std::printf("A fresh layout and paint, 600x400: %zu characters of markup, 8 styles, %d runs, "
                "word wrap on\n",
                sample.markup.size(), sample.runs);
    bench::Report("fill + DrawTextW, DT_WORDBREAK, tags stripped, Arial 16", drawText);
    bench::Report("fill + RenderMarkup", ours);
    bench::ReportRatio("ratio, 2 KB, 8 styles, fill + RenderMarkup / fill + DrawTextW", ours,
                       drawText, 1.3);
    if (renderKeptForBench != nullptr) {
        const double kept = bench::SecondsPerIteration(7, 50, [&](int) {
            FillRect(dc, &rect, white);
            renderKeptForBench(dc, &rect, sample.markup.c_str(), 1, 0, 1.2f);
        });
        bench::Report("fill + a kept layout's paint (what RenderMarkup adds: the layout)", kept);
    }
    DeleteObject(white);
}

void Compare(const char* title, HDC dc, RECT rect, const Sample& sample, ProbeRenderFn render,
             int iterations) {
    HFONT arial = CreateFontW(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    const auto [drawText, ours] = bench::CompareInterleaved(
        5, iterations,
        [&](int) {
            const HGDIOBJ previous = SelectObject(dc, arial);
            RECT area = rect;
            DrawTextW(dc, sample.plain.c_str(), static_cast<int>(sample.plain.size()), &area,
                      DT_WORDBREAK);
            SelectObject(dc, previous);
        },
        [&](int) { render(dc, &rect, sample.markup.c_str(), 1, 0, 1.2f); });
    DeleteObject(arial);

    std::printf("%s: %zu characters of markup, %d runs, word wrap on\n", title,
                sample.markup.size(), sample.runs);
    bench::Report("DrawTextW, DT_WORDBREAK, tags stripped, Arial 16", drawText);
    bench::Report("RenderMarkup", ours);
    char label[96];
    std::snprintf(label, sizeof(label), "ratio, RenderMarkup / DrawTextW, %s", title);
    bench::ReportRatio(label, ours, drawText, 1.5);
}

// What making, selecting and deleting one run font costs, against the whole paint: what a
// paint that made a font for every run, instead of one per style, would spend on them.
void MeasureFontChurn(HDC dc, int runs, ProbeRenderFn render, const Sample& sample, RECT rect) {
    const double churn = bench::SecondsPerIteration(5, 200, [&](int i) {
        HFONT font =
            CreateFontW(16 + i % 2, 0, 0, 0, i % 2 ? 700 : 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
        const HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICW metrics;
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        DeleteObject(font);
    });
    const double paint = bench::SecondsPerIteration(
        5, 50, [&](int) { render(dc, &rect, sample.markup.c_str(), 1, 0, 1.2f); });
    std::printf("Run fonts\n");
    bench::Report("CreateFontW + select + metrics + delete, one run", churn);
    std::printf("  %-58s %10.1f %%\n", "a font for every run would add, of the 2 KB paint",
                100.0 * churn * runs / paint);
}

// The floor of drawing word by word: the plain text cut after each space, each piece measured
// and drawn by itself in one font, without any markup.
void MeasurePieces(HDC dc, const Sample& sample) {
    HFONT arial = CreateFontW(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    const HGDIOBJ previous = SelectObject(dc, arial);
    int pieces = 0;
    const double measureOnly = bench::SecondsPerIteration(5, 50, [&](int) {
        pieces = 0;
        size_t start = 0;
        while (start < sample.plain.size()) {
            size_t end = sample.plain.find(L' ', start);
            end = end == std::wstring::npos ? sample.plain.size() : end + 1;
            SIZE size;
            GetTextExtentPoint32W(dc, sample.plain.c_str() + start, static_cast<int>(end - start),
                                  &size);
            start = end;
            ++pieces;
        }
    });
    const double measureAndDraw = bench::SecondsPerIteration(5, 50, [&](int) {
        size_t start = 0;
        int x = 4;
        int y = 4;
        while (start < sample.plain.size()) {
            size_t end = sample.plain.find(L' ', start);
            end = end == std::wstring::npos ? sample.plain.size() : end + 1;
            SIZE size;
            GetTextExtentPoint32W(dc, sample.plain.c_str() + start, static_cast<int>(end - start),
                                  &size);
            if (x + size.cx > 796 && x > 4) {
                x = 4;
                y += 21;
            }
            TextOutW(dc, x, y, sample.plain.c_str() + start, static_cast<int>(end - start));
            x += size.cx;
            start = end;
        }
    });
    SelectObject(dc, previous);
    DeleteObject(arial);
    std::printf("Word by word in one font, %d pieces\n", pieces);
    bench::Report("GetTextExtentPoint32W of every piece", measureOnly);
    bench::Report("GetTextExtentPoint32W + TextOutW of every piece", measureAndDraw);
}

} // namespace

int main() {
    standin::Host host;
    host.SetClientSize(800, 600);
    if (!host.Load(L"rivellelayoutprobe.dll")) {
        std::printf("cannot load rivellelayoutprobe.dll\n");
        return 1;
    }
    host.Init();
    host.Register();
    const auto render = reinterpret_cast<ProbeRenderFn>(
        reinterpret_cast<void*>(GetProcAddress(host.Module(), "ProbeRender")));
    if (render == nullptr) {
        std::printf("the probe has no ProbeRender\n");
        return 1;
    }

    const Sample small = MakeSample(2048);
    const Sample large = MakeSample(65536);
    // The size of the host window below, so that the two contexts differ in nothing else.
    const RECT rect{0, 0, 800, 600};
    {
        Surface surface(800, 600);
        Compare("2 KB, memory context", surface.dc(), rect, small, render, 50);
        Compare("64 KB, memory context", surface.dc(), rect, large, render, 3);
        MeasureFontChurn(surface.dc(), small.runs, render, small, rect);
        MeasurePieces(surface.dc(), small);
    }
    renderKeptForBench = reinterpret_cast<ProbeRenderKeptFn>(
        reinterpret_cast<void*>(GetProcAddress(host.Module(), "ProbeRenderKept")));
    {
        Surface surface(600, 400);
        CompareFreshPaint(surface.dc(), render);
    }
    {
        const HDC window = GetDC(host.MainWindow());
        SetBkMode(window, TRANSPARENT);
        const RECT client{0, 0, 800, 600};
        Compare("2 KB, 800x600 host window", window, client, small, render, 50);
        ReleaseDC(host.MainWindow(), window);
    }
    return 0;
}
