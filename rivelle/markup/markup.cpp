#include "rivelle/markup/markup.h"

#include "frame/lower.h"
#include "frame/numbers.h"
#include "rivelle/markup/closers.h"
#include "rivelle/markup/tags.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace rivelle::markup {
namespace {

constexpr ColorRef Rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red | green << 8 | blue << 16;
}

constexpr int32_t kMinimumSize = 8;
constexpr int32_t kMaximumSize = 72;

bool StartsWith(TextView text, TextView prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Whether the lower-cased text begins with `lowerPrefix` (itself lower case); the lowering
// works unit by unit, so only the prefix's length of the text is looked at.
bool StartsWithIgnoringCase(TextView text, TextView lowerPrefix) {
    if (text.size() < lowerPrefix.size()) {
        return false;
    }
    for (size_t k = 0; k < lowerPrefix.size(); ++k) {
        if (frame::LowerCodeUnit(text[k]) != lowerPrefix[k]) {
            return false;
        }
    }
    return true;
}

// ---- Image element attributes

// The text after the first "name=" of the lowered attribute text, taken from the original
// attribute text (lowering keeps every position), or nothing when it does not occur.
std::optional<TextView> AttributeValue(TextView attributes, TextView loweredAttributes,
                                       TextView name) {
    const size_t at = loweredAttributes.find(name);
    if (at == TextView::npos) {
        return std::nullopt;
    }
    return attributes.substr(at + name.size());
}

// 0 (not given) when it is missing, 0 or less.
int32_t NumberAttribute(TextView attributes, TextView lowered, TextView name) {
    const auto value = AttributeValue(attributes, lowered, name);
    return value ? std::max(frame::Low32(frame::ParseInt(*value)), 0) : 0;
}

ImageItem ImageFromBody(TextView body, TextView file) {
    ImageItem image;
    image.file = Text(frame::TrimBlanks(file));
    if (body.size() == 3) { // the body lowers to exactly "img": no attributes
        return image;
    }
    const TextView attributes = body.substr(3);
    const Text lowered = frame::ToLower(attributes);
    image.width = NumberAttribute(attributes, lowered, L"width=");
    image.height = NumberAttribute(attributes, lowered, L"height=");
    if (const auto align = AttributeValue(attributes, lowered, L"align=")) {
        image.align = Text(frame::TrimBlanks(align->substr(0, align->find(L' '))));
    }
    return image;
}

// ---- Text tags

struct ScanState {
    RunStyle style;
    std::vector<LayoutItem>& items;
    // The open link's name, from "<link=" to "</link>"; it takes its number with its first run
    // or picture, so that a link with nothing in it is none.
    bool linkOpen = false;
    TextView linkName;
    LinkNumber link = 0;
};

int32_t ClampedSize(TextView text) {
    return std::clamp(frame::Low32(frame::ParseInt(text)), kMinimumSize, kMaximumSize);
}

struct FoundTag {
    const TagSpec* tag = nullptr;
    bool closing = false;
};

FoundTag FindTag(TextView body) {
    // A plain loop: std::find_if comes unrolled fourfold.
    for (const TagSpec& tag : kTags) {
        if (tag.takesValue ? StartsWith(body, tag.opening) : body == tag.opening) {
            return {&tag, false};
        }
        if (!tag.closing.empty() && body == tag.closing) {
            return {&tag, true};
        }
    }
    return {};
}

// `value` is the body after the opening's name (empty for a tag without a value).
void ApplyTag(ScanState& s, const TagSpec& tag, bool closing, TextView value) {
    const RunStyle defaults;
    switch (tag.effect) {
    case TagEffect::Bold:
        s.style.bold = !closing;
        break;
    case TagEffect::Italic:
        s.style.italic = !closing;
        break;
    case TagEffect::Underline:
        s.style.underline = !closing;
        break;
    case TagEffect::Strike:
        s.style.strike = !closing;
        break;
    case TagEffect::Color:
        s.style.color = closing                   ? defaults.color
                        : StartsWith(value, L"#") ? ParseHexColor(value)
                                                  : ColorFromName(value);
        break;
    case TagEffect::Size:
        s.style.size = closing ? defaults.size : ClampedSize(value);
        break;
    case TagEffect::Font:
        s.style.font = closing ? defaults.font : Text(value.substr(0, kLongestFontFace));
        break;
    case TagEffect::Break:
        s.items.emplace_back(std::in_place_type<LineBreak>, LineBreak{s.style.size});
        break;
    case TagEffect::Link:
        // Flat like the styles: a "<link=" inside a link starts the next one, and "</link>"
        // ends whichever is open.
        s.linkOpen = !closing;
        s.linkName = value;
        s.link = 0;
        break;
    }
}

// A run's text as it is drawn: a carriage return and line feed pair, a lone carriage return,
// a lone line feed and a tab are one space each.
Text DrawnRunText(TextView text) {
    Text run;
    run.reserve(text.size());
    for (size_t k = 0; k < text.size(); ++k) {
        const wchar_t unit = text[k];
        if (unit == L'\r' || unit == L'\n' || unit == L'\t') {
            if (unit == L'\r' && k + 1 < text.size() && text[k + 1] == L'\n') {
                ++k;
            }
            run.push_back(L' ');
        } else {
            run.push_back(unit);
        }
    }
    return run;
}

// What no Windows path can hold, or the start of another image element ("{img", any case).
bool EndsFileText(TextView text, size_t at) {
    const wchar_t unit = text[at];
    return unit < 0x20 || unit == L'<' || unit == L'>' || unit == L'"' || unit == L'|' ||
           unit == L'*' || (unit == L'{' && StartsWithIgnoringCase(text.substr(at + 1), L"img"));
}

// For every position, the first position at or after it that EndsFileText: a question about
// any stretch of the text is then one look-up. Made on the first question.
class FileTextEnds {
public:
    explicit FileTextEnds(TextView text) : text_(text) {}

    // Whether [from, to) holds no unit that ends a file text.
    bool Clean(size_t from, size_t to) {
        if (next_.empty()) {
            next_.resize(text_.size() + 1);
            next_[text_.size()] = text_.size();
            for (size_t at = text_.size(); at-- > 0;) {
                next_[at] = EndsFileText(text_, at) ? at : next_[at + 1];
            }
        }
        return next_[from] >= to;
    }

private:
    TextView text_;
    std::vector<size_t> next_;
};

// ---- The two passes

int32_t ReferenceSize(TextView text) {
    int32_t reference = RunStyle{}.size;
    NextUnitFinder closers(text, L'>');
    size_t i = 0;
    while (i < text.size()) {
        const size_t c = text[i] == L'<' ? closers.From(i + 1) : TextView::npos;
        if (c == TextView::npos) {
            ++i;
            continue;
        }
        const TextView body = text.substr(i + 1, c - i - 1);
        if (StartsWith(body, L"size=")) {
            reference = std::max(reference, frame::Low32(frame::ParseInt(body.substr(5))));
        }
        i = c + 1;
    }
    return reference;
}

class MainPass {
public:
    explicit MainPass(TextView text, std::vector<TagSpan>* tags = nullptr)
        : text_(text), tags_(tags), tagClosers_(text, L'>'), braceClosers_(text, L'}'),
          imageEnds_(text, kImageEnd), fileTextEnds_(text) {}

    void Run(std::vector<LayoutItem>& items, std::vector<Text>& links) && {
        while (i_ < text_.size()) {
            Step();
        }
        EmitPendingRun();
        items = std::move(items_);
        links = std::move(links_);
    }

private:
    static constexpr TextView kImageEnd = L"{/img}";

    void Step() {
        const wchar_t opener = text_[i_];
        if (opener != L'<' && opener != L'{') {
            ++i_;
            return;
        }
        NextUnitFinder& closers = opener == L'<' ? tagClosers_ : braceClosers_;
        const size_t c = closers.From(i_ + 1);
        if (c == TextView::npos) {
            ++i_;
            return;
        }
        const TextView body = text_.substr(i_ + 1, c - i_ - 1);
        if (StartsWithIgnoringCase(body, L"img")) {
            EmitPendingRun();
            const size_t e = imageEnds_.From(c);
            // A file text that no path can hold, or that holds another element, makes no image.
            if (e != TextView::npos && fileTextEnds_.Clean(c + 1, e)) {
                ImageItem image = ImageFromBody(body, text_.substr(c + 1, e - c - 1));
                image.link = CurrentLink();
                items_.emplace_back(std::in_place_type<ImageItem>, std::move(image));
                ContinueAt(e + kImageEnd.size());
                return;
            }
        }
        if (opener == L'<') {
            if (const FoundTag found = FindTag(body); found.tag != nullptr) {
                EmitPendingRun();
                const TagSpec& tag = *found.tag;
                ApplyTag(state_, tag, found.closing,
                         found.closing || !tag.takesValue ? TextView()
                                                          : body.substr(tag.opening.size()));
                if (tags_ != nullptr) {
                    tags_->push_back({i_, c + 1});
                }
                ContinueAt(c + 1);
                return;
            }
        }
        ++i_; // the opener is literal; its body is scanned like any other text
    }

    // The pending run is always the unbroken stretch of text from runStart_ to i_: whatever
    // skips text (a tag, an image) emits it first.
    void EmitPendingRun() {
        if (i_ > runStart_) {
            items_.emplace_back(std::in_place_type<TextRun>,
                                TextRun{DrawnRunText(text_.substr(runStart_, i_ - runStart_)),
                                        state_.style, CurrentLink()});
        }
        runStart_ = i_;
    }

    // The number of the open link, given to it now if it had none yet; 0 outside links.
    LinkNumber CurrentLink() {
        if (state_.linkOpen && state_.link == 0) {
            links_.push_back(Text(state_.linkName));
            state_.link = static_cast<LinkNumber>(links_.size());
        }
        return state_.link;
    }

    void ContinueAt(size_t position) {
        i_ = position;
        runStart_ = position;
    }

    TextView text_;
    std::vector<TagSpan>* tags_;
    std::vector<LayoutItem> items_;
    std::vector<Text> links_;
    ScanState state_{RunStyle{}, items_, false, TextView(), 0};
    size_t i_ = 0;
    size_t runStart_ = 0;
    NextUnitFinder tagClosers_;
    NextUnitFinder braceClosers_;
    NextTextFinder imageEnds_;
    FileTextEnds fileTextEnds_;
};

// ---- Colour words

struct NamedColor {
    TextView name;
    ColorRef color;
};

constexpr std::array<NamedColor, 10> kColorNames{{
    {L"red", Rgb(255, 0, 0)},
    {L"green", Rgb(0, 255, 0)},
    {L"blue", Rgb(0, 0, 255)},
    {L"yellow", Rgb(255, 255, 0)},
    {L"cyan", Rgb(0, 255, 255)},
    {L"magenta", Rgb(255, 0, 255)},
    {L"black", Rgb(0, 0, 0)},
    {L"white", Rgb(255, 255, 255)},
    {L"gray", Rgb(128, 128, 128)},
    {L"grey", Rgb(128, 128, 128)},
}};

int HexDigitValue(wchar_t unit) {
    if (unit >= L'0' && unit <= L'9') {
        return unit - L'0';
    }
    if (unit >= L'A' && unit <= L'F') {
        return unit - L'A' + 10;
    }
    if (unit >= L'a' && unit <= L'f') {
        return unit - L'a' + 10;
    }
    return -1;
}

// A two-character pair read as hexadecimal up to its first non-digit: "1G" is 1, "G1" is 0.
uint32_t HexPair(TextView pair) {
    uint32_t value = 0;
    for (const wchar_t unit : pair) {
        const int digit = HexDigitValue(unit);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

} // namespace

ParsedMarkup ParseMarkup(TextView text) {
    ParsedMarkup parsed;
    parsed.referenceSize = ReferenceSize(text);
    MainPass(text).Run(parsed.items, parsed.links);
    return parsed;
}

std::vector<TagSpan> TagSpans(TextView text) {
    std::vector<TagSpan> tags;
    ParsedMarkup unused;
    MainPass(text, &tags).Run(unused.items, unused.links);
    return tags;
}

ColorRef ParseHexColor(TextView text) {
    TextView digits = frame::TrimBlanks(text);
    if (StartsWith(digits, L"#")) {
        digits.remove_prefix(1);
    }
    if (digits.size() != 6) {
        return 0;
    }
    return Rgb(HexPair(digits.substr(0, 2)), HexPair(digits.substr(2, 2)),
               HexPair(digits.substr(4, 2)));
}

ColorRef ColorFromName(TextView text) {
    return FindColorName(text).value_or(0);
}

std::optional<ColorRef> FindColorName(TextView text) {
    const Text name = frame::ToLower(frame::TrimBlanks(text));
    for (const NamedColor& entry : kColorNames) {
        if (entry.name == name) {
            return entry.color;
        }
    }
    return std::nullopt;
}

} // namespace rivelle::markup
