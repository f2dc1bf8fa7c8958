// A display window's kept paint against the floor for the same text: the same runs in the
// same fonts and colours, laid out once beforehand, drawn with one TextOutW per run per line
// and the fonts made per paint, as a display window makes them. Half of the words are styled.
//
//   rivelle_floor_bench.exe <styles>
//
// <styles> (1 to 8; 8 without one) is how many styles the styled words take turns in. Each
// count runs in a process of its own (rivelle_display_bench.sh runs 1, 5 and 8), so that what
// one sample leaves in the system's font caches does not weigh on the next.
#include "common/bench_timer.h"
#include "display_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

struct Style {
    const wchar_t* open;
    const wchar_t* close;
    int size;
    bool bold;
    bool italic;
    bool underline;
    bool strike;
    const wchar_t* face;
    COLORREF color;
};

// The styles the styled words take in turn; index 0 is the plain text's.
constexpr Style kStyles[] = {
    {L"", L"", 16, false, false, false, false, L"Arial", RGB(0, 0, 0)},
    {L"<b>", L"</b>", 16, true, false, false, false, L"Arial", RGB(0, 0, 0)},
    {L"<i><color=red>", L"</color></i>", 16, false, true, false, false, L"Arial", RGB(255, 0, 0)},
    {L"<u>", L"</u>", 16, false, false, true, false, L"Arial", RGB(0, 0, 0)},
    {L"<size=20>", L"</size>", 20, false, false, false, false, L"Arial", RGB(0, 0, 0)},
    {L"<s><color=#336699>", L"</color></s>", 16, false, false, false, true, L"Arial",
     RGB(0x33, 0x66, 0x99)},
    {L"<font=Courier New>", L"</font>", 16, false, false, false, false, L"Courier New",
     RGB(0, 0, 0)},
    {L"<font=Times New Roman><color=#008800>", L"</color></font>", 16, false, false, false, false,
     L"Times New Roman", RGB(0, 0x88, 0)},
    {L"<b><i>", L"</i></b>", 16, true, true, false, false, L"Arial", RGB(0, 0, 0)},
};
constexpr int kMostStyles = static_cast<int>(std::size(kStyles)) - 1;

HFONT MakeFont(const Style& style) {
    return CreateFontW(style.size, 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, style.italic,
                       style.underline, style.strike, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       style.face);
}

struct Word {
    std::wstring text; // with its trailing space
    int style;         // in kStyles
};

struct Sample {
    std::wstring markup;
    std::vector<Word> words;
};

// About `size` characters of markup: a plain word, then a styled one, round and round.
Sample MakeSample(size_t size, int styles) {
    static const wchar_t* const kWords[] = {L"window", L"paint", L"display", L"click", L"timer",
                                            L"record", L"host",  L"script",  L"text",  L"font"};
    Sample sample;
    for (int i = 0; sample.markup.size() < size; ++i) {
        const std::wstring plain = std::wstring(kWords[(i * 7) % 10]) + L" ";
        const std::wstring styled = std::wstring(kWords[(i * 3 + 1) % 10]) + L" ";
        const Style& style = kStyles[1 + i % styles];
        sample.markup += plain + style.open + styled + style.close;
        sample.words.push_back({plain, 0});
        sample.words.push_back({styled, 1 + i % styles});
    }
    return sample;
}

// One TextOutW of the floor: the words of one run on one line.
struct Call {
    int x;
    int y;
    int style;
    std::wstring text;
};

// The floor's layout, made once: the words wrapped as the display window wraps them (each word
// with its trailing space, a line 24 pixels below the one before), consecutive words of one
// style on one line joined into one call; every style on the plain text's baseline.
std::vector<Call> LayOutOnce(const Sample& sample) {
    const HDC dc = CreateCompatibleDC(nullptr);
    std::vector<HFONT> fonts;
    std::vector<int> ascents;
    for (const Style& style : kStyles) {
        fonts.push_back(MakeFont(style));
        const HGDIOBJ previous = SelectObject(dc, fonts.back());
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        ascents.push_back(metrics.tmAscent);
        SelectObject(dc, previous);
    }
    int largestAscent = 0;
    for (const Word& word : sample.words) {
        largestAscent = std::max(largestAscent, ascents[static_cast<size_t>(word.style)]);
    }
    std::vector<Call> calls;
    int x = 4;
    int y = 4;
    for (const Word& word : sample.words) {
        const HGDIOBJ previous = SelectObject(dc, fonts[static_cast<size_t>(word.style)]);
        SIZE size{};
        GetTextExtentPoint32W(dc, word.text.c_str(), static_cast<int>(word.text.size()), &size);
        SelectObject(dc, previous);
        if (x + size.cx > kWidth - 4 && x > 4) {
            x = 4;
            y += 24;
        }
        const int top = y + largestAscent - ascents[static_cast<size_t>(word.style)];
        if (!calls.empty() && calls.back().style == word.style && calls.back().y == top) {
            calls.back().text += word.text;
        } else {
            calls.push_back({x, top, word.style, word.text});
        }
        x += size.cx;
    }
    for (const HFONT font : fonts) {
        DeleteObject(font);
    }
    DeleteDC(dc);
    return calls;
}

const std::vector<Call>* floorCalls = nullptr;

// Fonts made per paint, as a display window makes them; calls below the window skipped, as
// its clip box skips them.
void DrawFloor(HDC dc, const RECT& client) {
    SetBkMode(dc, TRANSPARENT);
    HFONT fonts[std::size(kStyles)] = {};
    const HGDIOBJ own = GetCurrentObject(dc, OBJ_FONT);
    for (const Call& call : *floorCalls) {
        if (call.y - 40 >= client.bottom) {
            continue;
        }
        HFONT& font = fonts[static_cast<size_t>(call.style)];
        if (font == nullptr) {
            font = MakeFont(kStyles[call.style]);
        }
        SelectObject(dc, font);
        SetTextColor(dc, kStyles[call.style].color);
        TextOutW(dc, call.x, call.y, call.text.c_str(), static_cast<int>(call.text.size()));
    }
    SelectObject(dc, own);
    for (const HFONT font : fonts) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
}

using bench::Paint;

using RenderKeptFn = int32_t(__stdcall*)(HDC dc, const RECT* rect, const wchar_t* text,
                                         int32_t wordWrap, int32_t center, float lineHeight);
RenderKeptFn renderKept = nullptr;

void Compare(standin::Host& host, HWND floorWindow, size_t kilobytes, int styles, int iterations) {
    const Sample sample = MakeSample(kilobytes * 1024, styles);
    const std::vector<Call> calls = LayOutOnce(sample);
    floorCalls = &calls;
    const HWND display = bench::ShowDisplay(host, sample.markup, kWidth, kHeight, true);
    if (display == nullptr) {
        std::printf("cannot make the display window\n");
        std::exit(1);
    }
    host.PumpMessages();
    Paint(display); // the first paint lays out; those measured draw the kept layout
    const auto [floor, ours] = bench::CompareInterleaved(
        7, iterations, [&](int) { Paint(floorWindow); }, [&](int) { Paint(display); });
    std::printf("One kept paint of a %d by %d window: %zu characters of markup, half of the "
                "words in %d style(s), %zu calls of the floor, word wrap on\n",
                kWidth, kHeight, sample.markup.size(), styles, calls.size());
    bench::Report("floor: laid out once, a TextOutW per run per line", floor);
    bench::Report("display window, kept layout", ours);
    char label[96];
    std::snprintf(label, sizeof(label), "ratio, %zu KB, %d styles, kept paint / floor", kilobytes,
                  styles);
    bench::ReportRatio(label, ours, floor, 1.1);
    DestroyWindow(display);

    // The same in a memory context, through the layout probe's kept layout: no window.
    if (renderKept != nullptr) {
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(nullptr, screen);
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        SetBkMode(memory, TRANSPARENT);
        const RECT client{0, 0, kWidth, kHeight};
        const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        renderKept(memory, &client, sample.markup.c_str(), 1, 0, 1.2f);
        const auto [memoryFloor, memoryOurs] = bench::CompareInterleaved(
            7, iterations,
            [&](int) {
                FillRect(memory, &client, white);
                DrawFloor(memory, client);
            },
            [&](int) {
                FillRect(memory, &client, white);
                renderKept(memory, &client, sample.markup.c_str(), 1, 0, 1.2f);
            });
        bench::Report("memory context: floor", memoryFloor);
        bench::Report("memory context: kept layout", memoryOurs);
        std::snprintf(label, sizeof(label),
                      "ratio, %zu KB, %d styles, kept / floor, memory context", kilobytes, styles);
        bench::ReportRatio(label, memoryOurs, memoryFloor, 1.1);
        DeleteObject(white);
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int styles = argc > 1 ? std::atoi(argv[1]) : 8;
    if (styles < 1 || styles > kMostStyles) {
        std::printf("usage: rivelle_floor_bench.exe <styles: 1 to %d>\n", kMostStyles);
        return 1;
    }
    standin::Host host;
    if (!bench::StartRivelle(host)) {
        return 1;
    }
    host.SetClientSize(kWidth + 20, kHeight + 20);
    // The layout probe of the Windows tests, for the same paint without a window.
    if (const HMODULE probe = LoadLibraryW(L"rivellelayoutprobe.dll")) {
        renderKept = reinterpret_cast<RenderKeptFn>(
            reinterpret_cast<void*>(GetProcAddress(probe, "ProbeRenderKept")));
    }
    const HWND floorWindow = bench::MakeBaselineWindow(host, kWidth, kHeight, &DrawFloor);
    if (floorWindow == nullptr) {
        std::printf("cannot make the floor's window\n");
        return 1;
    }
    Compare(host, floorWindow, 2, styles, 100);
    Compare(host, floorWindow, 64, styles, 20);

    // What the two windows cost without text: the share of a paint that is not the markup's.
    const std::vector<Call> none;
    floorCalls = &none;
    const HWND emptyDisplay = bench::ShowDisplay(host, L"", kWidth, kHeight, true);
    host.PumpMessages();
    const auto [emptyFloor, emptyOurs] = bench::CompareInterleaved(
        7, 100, [&](int) { Paint(floorWindow); }, [&](int) { Paint(emptyDisplay); });
    bench::Report("floor's window without text (fill only)", emptyFloor);
    bench::Report("display window without text (fill only)", emptyOurs);
    DestroyWindow(emptyDisplay);
    DestroyWindow(floorWindow);
    return 0;
}
