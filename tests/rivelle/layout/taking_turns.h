#pragma once
// Markup that takes turns in the first `styles` of twelve styles, each a font and a colour of
// its own, between plain words, until it is `size` characters long: the sample of the layout
// tests and of the recorded corpus.
#include <string>

namespace rivelle_test {

inline std::wstring TakingTurns(int styles, size_t size) {
    static const wchar_t* const kStyles[][2] = {
        {L"<b>", L"</b>"},
        {L"<i><color=#CC0000>", L"</color></i>"},
        {L"<u>", L"</u>"},
        {L"<s><color=#0000CC>", L"</color></s>"},
        {L"<size=20>", L"</size>"},
        {L"<font=Courier New>", L"</font>"},
        {L"<font=Times New Roman><color=#008800>", L"</color></font>"},
        {L"<b><i>", L"</i></b>"},
        {L"<size=12>", L"</size>"},
        {L"<i><u><color=#884400>", L"</color></u></i>"},
        {L"<size=24><b>", L"</b></size>"},
        {L"<font=Courier New><i>", L"</i></font>"},
    };
    static const wchar_t* const kWords[] = {L"fjord", L"paint", L"wavy",  L"jiffy", L"line",
                                            L"Tyrol", L"affix", L"quiet", L"off",   L"glyph"};
    std::wstring text;
    for (int i = 0; text.size() < size; ++i) {
        for (int w = 0; w < 5; ++w) {
            text += kWords[(i * 3 + w) % 10];
            text += L' ';
        }
        const auto& style = kStyles[i % styles];
        text += std::wstring(style[0]) + kWords[i % 10] + L" " + kWords[(i + 4) % 10] + style[1];
        text += L' ';
    }
    return text;
}

} // namespace rivelle_test
