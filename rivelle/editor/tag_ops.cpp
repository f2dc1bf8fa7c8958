#include "tag_ops.h"

#include "rivelle/markup/markup.h"
#include "rivelle/markup/tags.h"

#include <array>
#include <utility>

namespace rivelle {

using frame::Text;
using frame::TextView;

int32_t PositionLength(TextView text) noexcept {
    int32_t length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
            ++i;
        }
        ++length;
    }
    return length;
}

size_t OffsetOfPosition(TextView text, int32_t position) noexcept {
    size_t offset = 0;
    for (int32_t walked = 0; walked < position && offset < text.size(); ++walked) {
        if (text[offset] == L'\r' && offset + 1 < text.size() && text[offset + 1] == L'\n') {
            ++offset;
        }
        ++offset;
    }
    return offset;
}

TextView SelectedText(TextView wholeText, Selection selection) noexcept {
    int32_t first = selection.start;
    int32_t last = selection.end;
    if (last < first) {
        std::swap(first, last);
    }
    const size_t begin = OffsetOfPosition(wholeText, first < 0 ? 0 : first);
    const size_t end = OffsetOfPosition(wholeText, last < 0 ? 0 : last);
    return wholeText.substr(begin, end - begin);
}

TagEdit WrapSelection(TextView selected, int32_t start, TextView opening, TextView closing) {
    const TextView inner = selected.empty() ? TextView(kPlaceholder) : selected;
    TagEdit edit;
    edit.replacement.reserve(opening.size() + inner.size() + closing.size());
    edit.replacement.append(opening).append(inner).append(closing);
    const int32_t innerStart = start + PositionLength(opening);
    edit.selectAfter = {innerStart, innerStart + PositionLength(inner)};
    return edit;
}

namespace {

constexpr std::array kRemoveChoices{
    RemoveChoice{L"Remove All Tags", RemoveKind::AllTags, L"", L""},
    RemoveChoice{L"Bold", RemoveKind::ExactPair, L"<b>", L"</b>"},
    RemoveChoice{L"Italic", RemoveKind::ExactPair, L"<i>", L"</i>"},
    RemoveChoice{L"Underline", RemoveKind::ExactPair, L"<u>", L"</u>"},
    RemoveChoice{L"Strike", RemoveKind::ExactPair, L"<s>", L"</s>"},
    RemoveChoice{L"Color", RemoveKind::PrefixedTag, L"<color=", L"</color>"},
    RemoveChoice{L"Font", RemoveKind::PrefixedTag, L"<font=", L"</font>"},
    RemoveChoice{L"Size", RemoveKind::PrefixedTag, L"<size=", L"</size>"},
    RemoveChoice{L"Line Break", RemoveKind::Single, L"<br>", L""},
    RemoveChoice{L"Link", RemoveKind::PrefixedTag, L"<link=", L"</link>"},
};

// Every tag of the markup's table that the parser takes, and nothing else: a "<" or ">" that
// is no such tag, and every image element, stay as they are.
Text WithoutAnyTag(TextView text) {
    Text result;
    result.reserve(text.size());
    size_t from = 0;
    for (const markup::TagSpan& tag : markup::TagSpans(text)) {
        result.append(text.substr(from, tag.begin - from));
        from = tag.end;
    }
    result.append(text.substr(from));
    return result;
}

// The Remove Tag box holds one entry per tag of the markup's table, in its order, after
// "Remove All Tags": each entry's name and tags are the table's.
constexpr bool Matches(std::wstring_view written, std::wstring_view body, bool prefix) {
    return written.size() == body.size() + (prefix ? 1 : 2) && written.front() == L'<' &&
           written.substr(1, body.size()) == body && (prefix || written.back() == L'>');
}

constexpr bool ChoicesFollowTheTagTable() {
    if (kRemoveChoices.size() != markup::kTags.size() + 1 ||
        kRemoveChoices[0].kind != RemoveKind::AllTags) {
        return false;
    }
    for (size_t k = 0; k < markup::kTags.size(); ++k) {
        const markup::TagSpec& tag = markup::kTags[k];
        const RemoveChoice& choice = kRemoveChoices[k + 1];
        const RemoveKind kind = tag.takesValue        ? RemoveKind::PrefixedTag
                                : tag.closing.empty() ? RemoveKind::Single
                                                      : RemoveKind::ExactPair;
        if (choice.name != tag.editorName || choice.kind != kind ||
            !Matches(choice.opening, tag.opening, tag.takesValue) ||
            (tag.closing.empty() ? !choice.closing.empty()
                                 : !Matches(choice.closing, tag.closing, false))) {
            return false;
        }
    }
    return true;
}
static_assert(ChoicesFollowTheTagTable(), "the Remove Tag box lists the tags of markup/tags.h");

// Cuts every tag from `prefix` through the next ">", until a prefix has no ">" after it:
// that one and every later one stay.
Text WithoutPrefixedTags(TextView text, TextView prefix) {
    Text result(text);
    size_t from = 0;
    for (;;) {
        const size_t found = result.find(prefix, from);
        if (found == Text::npos) {
            break;
        }
        const size_t close = result.find(L'>', found);
        if (close == Text::npos) {
            break;
        }
        result.erase(found, close - found + 1);
        from = found;
    }
    return result;
}

} // namespace

std::span<const RemoveChoice> RemoveChoices() noexcept {
    return kRemoveChoices;
}

const RemoveChoice* FindRemoveChoice(TextView name) noexcept {
    for (const RemoveChoice& choice : kRemoveChoices) {
        if (choice.name == name) {
            return &choice;
        }
    }
    return nullptr;
}

Text DeleteAll(TextView text, TextView pattern) {
    if (pattern.empty()) {
        return Text(text);
    }
    Text result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t found = text.find(pattern); found != TextView::npos;
         found = text.find(pattern, from)) {
        result.append(text.substr(from, found - from));
        from = found + pattern.size();
    }
    result.append(text.substr(from));
    return result;
}

Text StripTags(TextView selected, const RemoveChoice& choice) {
    switch (choice.kind) {
    case RemoveKind::AllTags:
        return WithoutAnyTag(selected);
    case RemoveKind::ExactPair:
        return DeleteAll(DeleteAll(selected, choice.opening), choice.closing);
    case RemoveKind::PrefixedTag:
        return DeleteAll(WithoutPrefixedTags(selected, choice.opening), choice.closing);
    case RemoveKind::Single:
        return DeleteAll(selected, choice.opening);
    }
    return Text(selected);
}

std::optional<TagEdit> RemoveTag(TextView selected, int32_t start, const RemoveChoice& choice) {
    if (selected.empty()) {
        return std::nullopt;
    }
    TagEdit edit;
    edit.replacement = StripTags(selected, choice);
    edit.selectAfter = {start, start + PositionLength(edit.replacement)};
    return edit;
}

Text ColorToHex(uint32_t color) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    Text hex = L"#";
    for (const int shift : {0, 8, 16}) {
        const unsigned channel = (color >> shift) & 0xFFu;
        hex.push_back(kDigits[channel >> 4]);
        hex.push_back(kDigits[channel & 0xFu]);
    }
    return hex;
}

Text LineHeightToStore(TextView boxText) {
    const TextView kept = boxText.substr(0, boxText.find(L" -"));
    return kept.empty() ? Text(L"1.2") : Text(kept);
}

Text ImageTag(TextView path) {
    Text tag = L"{img}";
    tag.append(path).append(L"{/img}");
    return tag;
}

Text FolderOfPath(TextView path) {
    const size_t last = path.find_last_of(L"\\/");
    return last == TextView::npos ? Text() : Text(path.substr(0, last + 1));
}

Text LinkOpening(TextView name) {
    Text tag = L"<link=";
    tag.append(name).push_back(L'>');
    return tag;
}

const wchar_t* LinkNameRefusal(TextView stored) noexcept {
    return stored.find_first_of(L"\"\r\n>") == TextView::npos
               ? nullptr
               : L"A link's name cannot hold a double quote, a line break or \">\".";
}

} // namespace rivelle
