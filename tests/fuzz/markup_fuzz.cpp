// libFuzzer target for the markup parser. Nothing may fault; the items must keep the parser's
// invariants, and the plain text its own; and for texts of moderate length the result must
// equal that of a plain, search-every-time reading of the same rules, which shows that
// finding closers in one pass changed nothing. The run's defaults (64 K code units, a five-second
// timeout that catches a quadratic parse of the long seeds, the tag dictionary) are set in
// LLVMFuzzerInitialize; flags given on the command line win.
//
// Input bytes: 0x00..0xFE are code units of their own value; 0xFF and the two bytes after it
// (low byte first) are one code unit of any value. The seeds are therefore readable markup.
#include "frame/lower.h"
#include "frame/numbers.h"
#include "rivelle/markup/markup.h"
#include "rivelle/markup/plain_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace rivelle::markup;

namespace {

std::wstring Decode(const uint8_t* data, size_t size) {
    std::wstring text;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            text.push_back(static_cast<wchar_t>(data[i + 1] | data[i + 2] << 8));
            i += 2;
        } else {
            text.push_back(static_cast<wchar_t>(data[i]));
        }
    }
    return text;
}

// ---- The rules read literally: every opener searches for its closer anew.

bool Begins(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::wstring Trimmed(std::wstring_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] == L' ') {
        ++first;
    }
    while (last > first && text[last - 1] == L' ') {
        --last;
    }
    return std::wstring(text.substr(first, last - first));
}

ParsedMarkup LiteralParse(std::wstring_view text) {
    ParsedMarkup parsed;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'<') {
            continue;
        }
        const size_t c = text.find(L'>', i + 1);
        if (c == std::wstring_view::npos) {
            continue;
        }
        const std::wstring_view body = text.substr(i + 1, c - i - 1);
        if (Begins(body, L"size=")) {
            parsed.referenceSize =
                std::max(parsed.referenceSize, frame::Low32(frame::ParseInt(body.substr(5))));
        }
        i = c;
    }

    RunStyle style;
    // The open link: its name, and its number once it holds something.
    bool linkOpen = false;
    std::wstring linkName;
    LinkNumber link = 0;
    auto currentLink = [&]() -> LinkNumber {
        if (linkOpen && link == 0) {
            parsed.links.push_back(linkName);
            link = static_cast<LinkNumber>(parsed.links.size());
        }
        return link;
    };
    std::wstring pending;
    // A run as drawn: CR LF, a lone CR, a lone LF and a tab are one space each.
    auto emit = [&] {
        if (!pending.empty()) {
            std::wstring drawn;
            for (size_t k = 0; k < pending.size(); ++k) {
                const wchar_t unit = pending[k];
                const bool pair =
                    unit == L'\r' && k + 1 < pending.size() && pending[k + 1] == L'\n';
                drawn.push_back(unit == L'\r' || unit == L'\n' || unit == L'\t' ? L' ' : unit);
                k += pair ? 1 : 0;
            }
            parsed.items.push_back(TextRun{drawn, style, currentLink()});
            pending.clear();
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        const wchar_t ch = text[i];
        const size_t c = ch == L'<'   ? text.find(L'>', i + 1)
                         : ch == L'{' ? text.find(L'}', i + 1)
                                      : std::wstring_view::npos;
        if (c == std::wstring_view::npos) {
            pending += ch;
            ++i;
            continue;
        }
        const std::wstring_view body = text.substr(i + 1, c - i - 1);
        const std::wstring lowered = frame::ToLower(body);
        if (Begins(lowered, L"img")) {
            emit();
            ImageItem image;
            if (lowered != L"img") {
                const std::wstring_view attributes = body.substr(3);
                const std::wstring_view low = std::wstring_view(lowered).substr(3);
                auto after = [&](std::wstring_view name) {
                    return attributes.substr(low.find(name) + name.size());
                };
                if (low.find(L"width=") != std::wstring_view::npos) {
                    image.width = std::max(0, frame::Low32(frame::ParseInt(after(L"width="))));
                }
                if (low.find(L"height=") != std::wstring_view::npos) {
                    image.height = std::max(0, frame::Low32(frame::ParseInt(after(L"height="))));
                }
                if (low.find(L"align=") != std::wstring_view::npos) {
                    const std::wstring_view value = after(L"align=");
                    image.align = Trimmed(value.substr(0, value.find(L' ')));
                }
            }
            const size_t e = text.find(L"{/img}", c);
            // A file text no path can hold, or holding another element, makes no image.
            const auto holdsNoPath = [&] {
                const std::wstring_view file = text.substr(c + 1, e - c - 1);
                const std::wstring lowFile = frame::ToLower(file);
                return file.find_first_of(L"<>\"|*") != std::wstring_view::npos ||
                       std::any_of(file.begin(), file.end(),
                                   [](wchar_t unit) { return unit < 0x20; }) ||
                       lowFile.find(L"{img") != std::wstring::npos;
            };
            if (e != std::wstring_view::npos && !holdsNoPath()) {
                image.file = Trimmed(text.substr(c + 1, e - c - 1));
                image.link = currentLink();
                parsed.items.push_back(image);
                i = e + 6;
                continue;
            }
        }
        bool matched = ch == L'<';
        if (matched) {
            if (body == L"b" || body == L"/b") {
                emit();
                style.bold = body == L"b";
            } else if (body == L"i" || body == L"/i") {
                emit();
                style.italic = body == L"i";
            } else if (body == L"u" || body == L"/u") {
                emit();
                style.underline = body == L"u";
            } else if (body == L"s" || body == L"/s") {
                emit();
                style.strike = body == L"s";
            } else if (Begins(body, L"color=")) {
                emit();
                const std::wstring_view value = body.substr(6);
                style.color = Begins(value, L"#") ? ParseHexColor(value) : ColorFromName(value);
            } else if (body == L"/color") {
                emit();
                style.color = 0;
            } else if (Begins(body, L"size=")) {
                emit();
                style.size = std::clamp(frame::Low32(frame::ParseInt(body.substr(5))), 8, 72);
            } else if (body == L"/size") {
                emit();
                style.size = 16;
            } else if (Begins(body, L"font=")) {
                emit();
                style.font = std::wstring(body.substr(5, kLongestFontFace));
            } else if (body == L"/font") {
                emit();
                style.font = L"Arial";
            } else if (Begins(body, L"link=") || body == L"/link") {
                emit();
                linkOpen = body != L"/link";
                linkName = linkOpen ? std::wstring(body.substr(5)) : std::wstring();
                link = 0;
            } else if (body == L"br") {
                emit();
                parsed.items.push_back(LineBreak{style.size});
            } else {
                matched = false;
            }
        }
        if (matched) {
            i = c + 1;
        } else {
            pending += ch;
            ++i;
        }
    }
    emit();
    return parsed;
}

bool SameParse(const ParsedMarkup& a, const ParsedMarkup& b) {
    return a.referenceSize == b.referenceSize && a.items == b.items && a.links == b.links;
}

// Longer texts are only checked for their invariants: the literal reading is quadratic.
constexpr size_t kLiteralLimit = 4096;
constexpr size_t kRepeatFrom = 32768;
constexpr size_t kRepeatedLength = size_t{1} << 20;
constexpr size_t kLongestPeriod = 16;

// Whether the text is a piece of at most kLongestPeriod units repeated (the last copy may be
// cut short).
bool IsPeriodic(const std::wstring& text) {
    for (size_t period = 1; period <= kLongestPeriod && period < text.size(); ++period) {
        if (std::equal(text.begin() + static_cast<std::ptrdiff_t>(period), text.end(),
                       text.begin())) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> gArguments;
std::vector<char*> gArgv;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gArguments.assign(*argv, *argv + *argc);
    // Ours come right after the program name, so that flags on the command line override them.
    const std::vector<std::string> defaults = {"-max_len=65536", "-timeout=5",
                                               "-dict=" MARKUP_FUZZ_DICTIONARY};
    gArguments.insert(gArguments.begin() + 1, defaults.begin(), defaults.end());
    for (std::string& argument : gArguments) {
        gArgv.push_back(argument.data());
    }
    gArgv.push_back(nullptr);
    *argc = static_cast<int>(gArguments.size());
    *argv = gArgv.data();
    return 0;
}

namespace {

void CheckInvariants(const std::wstring& text, const ParsedMarkup& parsed) {
    if (parsed.referenceSize < 16) {
        std::abort();
    }
    size_t textUnits = 0;
    // Links are numbered in text order from 1, each holding something, none skipped.
    LinkNumber lastLink = 0;
    auto checkLink = [&](LinkNumber link) {
        if (link > parsed.links.size() || (link != 0 && link < lastLink) || (link > lastLink + 1)) {
            std::abort();
        }
        lastLink = std::max(lastLink, link);
    };
    for (const LayoutItem& item : parsed.items) {
        if (const auto* image = std::get_if<ImageItem>(&item)) {
            checkLink(image->link);
        }
        if (const auto* run = std::get_if<TextRun>(&item)) {
            checkLink(run->link);
            if (run->text.empty() || run->style.size < 8 || run->style.size > 72 ||
                run->style.font.size() > kLongestFontFace) {
                std::abort();
            }
            textUnits += run->text.size();
        } else if (const auto* lineBreak = std::get_if<LineBreak>(&item)) {
            if (lineBreak->size < 8 || lineBreak->size > 72) {
                std::abort();
            }
        }
    }
    if (lastLink != parsed.links.size() || textUnits > text.size()) {
        std::abort();
    }
    // The plain text: no longer than the markup, every line break and tab a space.
    const Text plain = PlainText(parsed);
    if (plain.size() > text.size() || plain.find_first_of(L"\r\n\t") != Text::npos) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = Decode(data, size);
    const ParsedMarkup parsed = ParseMarkup(text);
    CheckInvariants(text, parsed);
    if (text.size() <= kLiteralLimit && !SameParse(parsed, LiteralParse(text))) {
        std::abort();
    }
    // Texts that make a parse quadratic are one short piece over and over (the long seeds).
    // 64 K units of them still parse in well under a second natively, where searches are
    // vectorised; repeated to 1 M units (256 times the work of a quadratic parse, 16 times
    // that of a linear one) they cannot hide below the timeout. Only such periodic inputs are
    // repeated, so that fuzzing the others stays fast.
    if (text.size() >= kRepeatFrom && IsPeriodic(text)) {
        std::wstring repeated;
        while (repeated.size() < kRepeatedLength) {
            repeated += text;
        }
        CheckInvariants(repeated, ParseMarkup(repeated));
    }
    return 0;
}
