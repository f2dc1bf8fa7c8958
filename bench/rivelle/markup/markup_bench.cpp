// Parse throughput of the markup parser: a mixed text of tags, images and words, and texts
// of openers without closers, which a parser that searches anew for every closer would make
// quadratic. Each figure comes with a baseline measured in the same run: one pass that copies
// the text and counts its "<" (what reading every code unit once costs on this machine).
//
// scripts/bench runs it under Wine. Natively, without the sanitizers of the test tree, from
// the repository's top folder:
//   g++ -O2 -std=c++20 -I. bench/rivelle/markup/markup_bench.cpp rivelle/markup/markup.cpp
//       frame/numbers.cpp -o /tmp/markup_bench && /tmp/markup_bench
#include "rivelle/markup/markup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using rivelle::markup::ParseMarkup;

constexpr size_t kLength = 65536; // code units

std::wstring Repeat(const std::wstring& piece, size_t length = kLength) {
    std::wstring text;
    while (text.size() + piece.size() <= length) {
        text += piece;
    }
    return text;
}

// Seconds per call of `body`: the fastest of several rounds, so that a busy machine inflates
// the figure less.
template <typename Body>
double SecondsPerCall(Body&& body) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        int calls = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            body();
            ++calls;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < 0.05);
        best = std::min(best, elapsed / calls);
    }
    return best;
}

volatile size_t gSink; // keeps the work from being optimised away

void Measure(const char* what, const std::wstring& text) {
    const double baseline = SecondsPerCall([&] {
        const std::wstring copy = text;
        gSink = static_cast<size_t>(std::count(copy.begin(), copy.end(), L'<'));
    });
    const double parse = SecondsPerCall([&] { gSink = ParseMarkup(text).items.size(); });
    const double megabytes = static_cast<double>(text.size()) * 2 / 1e6; // as UTF-16
    std::printf("  %-44s %9.1f MB/s   %8.1f us   %7.1f x baseline\n", what, megabytes / parse,
                parse * 1e6, parse / baseline);
}

} // namespace

int main() {
    std::printf("Markup parse of %zu code units (MB/s of UTF-16 text; baseline: copy + count)\n",
                kLength);
    Measure("mixed tags, images and words",
            Repeat(L"Hello <b>world</b>, <color=#FF8000>orange <i>italic</i></color> "
                   L"<size=24>big</size> text {img width=20 align=center}pic.bmp{/img} and "
                   L"<font=Courier New>more</font> words<br>"));
    Measure("plain words", Repeat(L"lorem ipsum dolor sit amet "));
    Measure("unclosed \"<\"", Repeat(L"<"));
    Measure("unclosed \"{img\"", Repeat(L"{img"));
    Measure("\"{img}\" without \"{/img}\"", Repeat(L"{img}"));
    Measure("\"<b\" without \">\" after words", Repeat(L"<b word "));
    return 0;
}
