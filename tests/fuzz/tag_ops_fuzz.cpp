// libFuzzer target for the editor's text operations: nothing may fault, a wrap or a strip
// keeps every character outside the selection, and the selection it leaves is the text it
// says (the wrapped text, or the stripped result) at the right control positions.
#include "rivelle/editor/tag_ops.h"
#include "rivelle/markup/markup.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail() {
    std::abort();
}

// Replaces the selection the way the control does and checks what the edit leaves selected.
void CheckEdit(const std::wstring& text, rivelle::Selection selection, const rivelle::TagEdit& edit,
               std::wstring_view expectedSelected) {
    const size_t begin = rivelle::OffsetOfPosition(text, selection.start);
    const size_t end = rivelle::OffsetOfPosition(text, selection.end);
    const std::wstring after = text.substr(0, begin) + edit.replacement + text.substr(end);
    if (rivelle::SelectedText(after, edit.selectAfter) != expectedSelected) {
        Fail();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    // Header: two selection ends and a Remove Tag choice; the rest is the text, drawn from a
    // small alphabet so tags, line breaks and their near misses turn up often. Line breaks
    // are CR LF pairs, as the control returns them.
    static constexpr wchar_t kAlphabet[] = L"<>/=bisu#\nxcolrfntzeg{}m hya012:.p";
    std::wstring text;
    for (size_t i = 3; i < size; ++i) {
        const wchar_t character = kAlphabet[data[i] % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)];
        if (character == L'\n') {
            text.push_back(L'\r');
        }
        text.push_back(character);
    }
    const int32_t length = rivelle::PositionLength(text);
    int32_t first = length == 0 ? 0 : data[0] % (length + 1);
    int32_t last = length == 0 ? 0 : data[1] % (length + 1);
    if (last < first) {
        std::swap(first, last);
    }
    const rivelle::Selection selection{first, last};
    const std::wstring selected(rivelle::SelectedText(text, selection));
    if (rivelle::PositionLength(selected) != last - first) {
        Fail();
    }

    const rivelle::TagEdit wrap = rivelle::WrapSelection(selected, first, L"<b>", L"</b>");
    CheckEdit(text, selection, wrap,
              selected.empty() ? std::wstring_view(rivelle::kPlaceholder) : selected);

    const auto choices = rivelle::RemoveChoices();
    const rivelle::RemoveChoice& choice = choices[data[2] % choices.size()];
    const auto strip = rivelle::RemoveTag(selected, first, choice);
    if (strip.has_value() == selected.empty()) {
        Fail();
    }
    if (strip) {
        if (strip->replacement.size() > selected.size()) {
            Fail();
        }
        CheckEdit(text, selection, *strip, strip->replacement);
        // Remove All Tags removes exactly the tags the parser takes, nothing else.
        if (choice.kind == rivelle::RemoveKind::AllTags) {
            size_t removed = 0;
            for (const rivelle::markup::TagSpan& tag : rivelle::markup::TagSpans(selected)) {
                removed += tag.end - tag.begin;
            }
            if (strip->replacement.size() != selected.size() - removed) {
                Fail();
            }
        }
    }
    return 0;
}
