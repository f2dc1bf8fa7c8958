#include "rivelle/display/background.h"

#include "frame/lower.h"
#include "frame/numbers.h"
#include "rivelle/markup/markup.h"

#include <optional>

namespace rivelle {
namespace {

std::optional<uint32_t> HexDigit(wchar_t unit) {
    if (unit >= L'0' && unit <= L'9') {
        return unit - L'0';
    }
    const wchar_t lower = unit | 0x20;
    if (lower >= L'a' && lower <= L'f') {
        return lower - L'a' + 10;
    }
    return std::nullopt;
}

// "#RRGGBB" as the markup reads it, or "#RGB" with each digit doubled; nothing otherwise.
std::optional<uint32_t> HashColor(frame::TextView text) {
    if (text.size() == 7) {
        return markup::ParseHexColor(text);
    }
    if (text.size() != 4) {
        return std::nullopt;
    }
    uint32_t color = 0;
    for (size_t channel = 0; channel < 3; ++channel) {
        const std::optional<uint32_t> digit = HexDigit(text[1 + channel]);
        if (!digit) {
            return std::nullopt;
        }
        color |= (*digit * 0x11) << (8 * channel);
    }
    return color;
}

} // namespace

BackgroundReading ReadBackground(frame::TextView text) {
    const frame::TextView value = frame::TrimBlanks(text);
    BackgroundReading background;
    if (frame::ToLower(value) == L"transparent") {
        background.transparent = true;
    } else if (!value.empty() && value.front() == L'#') {
        background.colour = HashColor(value).value_or(background.colour);
    } else if (const std::optional<markup::ColorRef> named = markup::FindColorName(value)) {
        background.colour = *named;
    } else if (frame::ReadsAsInt(value)) {
        background.colour = static_cast<uint32_t>(frame::Low32(frame::ParseInt(value)));
    }
    return background;
}

} // namespace rivelle
