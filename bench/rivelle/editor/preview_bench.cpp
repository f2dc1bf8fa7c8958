// One update of the editor's preview (what the dialog does once an edit is due to be drawn:
// read the fields and the text, lay out and draw the window into the preview, scale, warn,
// paint the box) against RenderMarkup of the same text into a surface of the window's size,
// measured in the same run. 8 KB of markup in 8 styles, and 64 KB.
#include "common/bench_timer.h"
#include "host/standin_host.h"
#include "bench/rivelle/display/sample_markup.h"
#include "host/thread_ticker.h"
#include "rivelle/editor/editor_layout.h"

#include "render_probe.h"
#include "surface.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The dialog's timer message that an edit schedules, sent at once: the update itself, without
// the wait that coalesces edits.
constexpr UINT_PTR kPreviewTimer = 1;

struct Figures {
    std::vector<double> ratios;
    std::vector<double> updates;
};

void Print(const char* what, std::vector<double> values, double scale, const char* unit) {
    std::sort(values.begin(), values.end());
    std::printf("  %-58s %8.3f / %8.3f / %8.3f %s\n", what, values.front() * scale,
                values[values.size() / 2] * scale, values.back() * scale, unit);
}

Figures Measure(standin::Host& host, ProbeRenderFn render, const std::wstring& text, int width,
                int height, int iterations) {
    Figures figures;
    const std::wstring w = std::to_wstring(width);
    const std::wstring h = std::to_wstring(height);
    standin::ParamBlock parameters{L"10", L"10", w, h, L"#FFFFFF", text, L"1", L"0", L"1.2"};
    bool measured = false;
    const standin::ThreadTicker ticker(20, [&] {
        const HWND dialog = FindWindowW(L"RivelleEditorDialog", nullptr);
        if (dialog == nullptr || measured) {
            return;
        }
        measured = true;
        const HWND preview = GetDlgItem(dialog, rivelle::editor_layout::kPreview);
        rivelle_test::Surface surface(width, height);
        const RECT rect{0, 0, width, height};
        for (int round = 0; round < 9; ++round) {
            const auto [baseline, ours] = bench::CompareInterleaved(
                1, iterations,
                [&](int) {
                    surface.Fill(rect, RGB(255, 255, 255));
                    render(surface.dc(), &rect, text.c_str(), 1, 0, 1.2f);
                },
                [&](int) {
                    SendMessageW(dialog, WM_TIMER, kPreviewTimer, 0);
                    UpdateWindow(preview);
                });
            figures.ratios.push_back(ours / baseline);
            figures.updates.push_back(ours);
        }
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    host.Edit(1, parameters);
    return figures;
}

} // namespace

int main() {
    standin::Host host;
    if (!host.Load(L"rivelle.dll")) {
        std::printf("cannot load rivelle.dll\n");
        return 1;
    }
    host.Init();
    host.Register();
    const HMODULE probe = LoadLibraryW(L"rivellelayoutprobe.dll");
    const auto render = probe != nullptr ? reinterpret_cast<ProbeRenderFn>(reinterpret_cast<void*>(
                                               GetProcAddress(probe, "ProbeRender")))
                                         : nullptr;
    if (render == nullptr) {
        std::printf("cannot load rivellelayoutprobe.dll\n");
        return 1;
    }
    std::printf("The editor's preview: one update (fields, layout and paint into the preview, "
                "warnings, the box painted) against fill + RenderMarkup of the same text; 9 "
                "rounds, min / median / max\n");
    struct Sample {
        const char* name;
        size_t size;
        int width;
        int height;
        int iterations;
    };
    for (const Sample& s :
         {Sample{"8 KB, 8 styles, 400x300", 8192, 400, 300, 20},
          Sample{"64 KB, 8 styles, 400x300", 65536, 400, 300, 4},
          Sample{"8 KB, 8 styles, 1920x1080 (shown at 20%)", 8192, 1920, 1080, 4}}) {
        // The display bench's kind of text, as an author's styled page has it.
        const std::wstring text = bench::MakeSample(s.size, 8).markup;
        const Figures figures = Measure(host, render, text, s.width, s.height, s.iterations);
        if (figures.ratios.empty()) {
            std::printf("  the editor did not open\n");
            return 1;
        }
        std::printf("%s (%zu characters of markup)\n", s.name, text.size());
        Print("one preview update (goal at 8 KB, 400x300: 16 ms)", figures.updates, 1e3, "ms");
        Print("ratio, preview update / fill + RenderMarkup", figures.ratios, 1, "");
    }
    return 0;
}
