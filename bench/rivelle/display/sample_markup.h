#pragma once
// The styled markup the display benchmarks show: plain words with styled ones among them.
#include <cstddef>
#include <string>

namespace bench {

struct Sample {
    std::wstring markup;
    std::wstring plain; // the same text without tags
    int runs = 0;       // runs of one style each: the plain words and the styled ones
};

struct Style {
    const wchar_t* open;
    const wchar_t* close;
};

// Styles in the order samples take them; all but the colours are fonts of their own.
constexpr Style kStyles[] = {
    {L"<b>", L"</b>"},
    {L"<i>", L"</i>"},
    {L"<color=red>", L"</color>"},
    {L"<u>", L"</u>"},
    {L"<size=20>", L"</size>"},
    {L"<s>", L"</s>"},
    {L"<font=Courier New>", L"</font>"},
    {L"<color=#336699>", L"</color>"},
    {L"<font=Times New Roman>", L"</font>"},
    {L"<b><i>", L"</i></b>"},
};

// About `size` characters of markup: twelve plain words, then two words in one of the first
// `styles` styles, round and round; 2 KB make about forty runs.
inline Sample MakeSample(size_t size, int styles) {
    static const wchar_t* const kWords[] = {L"window", L"paint", L"display", L"click", L"timer",
                                            L"record", L"host",  L"script",  L"text",  L"font"};
    Sample sample;
    for (int i = 0; sample.markup.size() < size; ++i) {
        std::wstring plain;
        for (int w = 0; w < 12; ++w) {
            plain += kWords[(i * 7 + w) % 10];
            plain += L' ';
        }
        const std::wstring styled = std::wstring(kWords[i % 10]) + L" " + kWords[(i + 7) % 10];
        const Style& style = kStyles[i % styles];
        sample.markup += plain + style.open + styled + style.close + L" ";
        sample.plain += plain + styled + L" ";
        sample.runs += 2;
    }
    return sample;
}

} // namespace bench
