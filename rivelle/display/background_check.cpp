// Whether a background is read as written: apart from ReadBackground, so that the DLL, which
// only reads backgrounds, carries none of it.
#include "rivelle/display/background.h"

#include "frame/lower.h"
#include "rivelle/markup/markup.h"

#include <algorithm>

namespace rivelle {
namespace {

bool IsDigitOf(wchar_t unit, int base) {
    if (unit >= L'0' && unit <= L'9') {
        return unit - L'0' < base;
    }
    const wchar_t lower = unit | 0x20;
    return base == 16 && lower >= L'a' && lower <= L'f';
}

// A number ParseInt reads to its end: blanks or tabs, a sign, "$" hex, "%" binary or decimal
// digits, and nothing after them.
bool IsWholeNumber(frame::TextView text) {
    size_t i = text.find_first_not_of(L" \t");
    if (i == frame::TextView::npos) {
        return false;
    }
    if (text[i] == L'+' || text[i] == L'-') {
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == L'$' || text[i] == L'%')) {
        base = text[i] == L'$' ? 16 : 2;
        ++i;
    }
    const frame::TextView digits = text.substr(std::min(i, text.size()));
    return !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                          [base](wchar_t unit) { return IsDigitOf(unit, base); });
}

} // namespace

bool IsWholeHexColor(frame::TextView text) {
    frame::TextView digits = frame::TrimBlanks(text);
    if (!digits.empty() && digits.front() == L'#') {
        digits.remove_prefix(1);
    }
    return digits.size() == 6 && std::all_of(digits.begin(), digits.end(),
                                             [](wchar_t unit) { return IsDigitOf(unit, 16); });
}

bool IsUnderstoodBackground(frame::TextView text) {
    const frame::TextView value = frame::TrimBlanks(text);
    if (value.empty() || frame::ToLower(value) == L"transparent" || markup::FindColorName(value)) {
        return true;
    }
    if (value.front() != L'#') {
        return IsWholeNumber(value);
    }
    const frame::TextView digits = value.substr(1);
    return (digits.size() == 3 && std::all_of(digits.begin(), digits.end(),
                                              [](wchar_t unit) { return IsDigitOf(unit, 16); })) ||
           IsWholeHexColor(value);
}

} // namespace rivelle
