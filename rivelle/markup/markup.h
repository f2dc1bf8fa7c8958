#pragma once
// The styled-text markup: tags in angle brackets switch the style of the text that follows,
// "{img ...}file{/img}" places a bitmap. Pure logic: no windows.h, built natively too.
//
// A display window parses its text when its first paint lays it out; later paints draw the
// layout it keeps (rivelle/layout/render_markup.h).
#include "frame/text.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace rivelle::markup {

using frame::Text;
using frame::TextView;

// red | green << 8 | blue << 16, as the system's COLORREF.
using ColorRef = uint32_t;

// A font face name has at most 31 code units (the system's LF_FACESIZE less its terminator);
// the system ignores the rest when it makes the font. The parser keeps no more than that, so
// that a long "<font=...>" copied into every run costs no more than a short one.
inline constexpr size_t kLongestFontFace = 31;

// The style in force while scanning: one flat set of values, not a stack. A closing tag sets
// its field back to the default, whatever was open before.
struct RunStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    ColorRef color = 0;
    int32_t size = 16;    // font cell height in pixels
    Text font = L"Arial"; // as written, cut to kLongestFontFace

    friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

// Which link of ParsedMarkup::links an item belongs to: 1 for the first, 0 for none.
using LinkNumber = uint32_t;

// A non-empty text and the style in force when it was emitted. The text is as drawn: each
// carriage return and line feed pair, lone carriage return, lone line feed and tab of the
// markup is one space.
struct TextRun {
    Text text;
    RunStyle style;
    LinkNumber link = 0;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// An image element: the file text (trimmed), its width and height (0 = not given, as is a
// value of 0 or less) and its align text ("" = not given, case kept). A file text holding
// what no Windows path can hold ("<", ">", '"', "|", "*", a control character) or another
// "{img" makes no image element: its opener is literal text, as when "{/img}" is missing.
struct ImageItem {
    Text file;
    int32_t width = 0;
    int32_t height = 0;
    Text align;
    LinkNumber link = 0;

    friend bool operator==(const ImageItem&, const ImageItem&) = default;
};

// A "<br>": the Size of the style in force at the break.
struct LineBreak {
    int32_t size = 16;

    friend bool operator==(const LineBreak&, const LineBreak&) = default;
};

using LayoutItem = std::variant<TextRun, ImageItem, LineBreak>;

// A "<link=Name>" makes the runs and pictures after it, up to the "</link>", the next
// "<link=" (the inner of two nested links counts) or the end of the text, one link; a link
// with nothing in it is none. Links change no style.
struct ParsedMarkup {
    int32_t referenceSize = 16; // largest "size=" of the text, not clamped, at least 16
    std::vector<LayoutItem> items;
    // The subroutine of each link, as written after "link=", in the order of the text.
    std::vector<Text> links;
};

// Never fails: malformed or unknown constructs become literal text.
ParsedMarkup ParseMarkup(TextView text);

// Where a tag of rivelle/markup/tags.h stands in a text: from its "<" to just after its ">".
struct TagSpan {
    size_t begin = 0;
    size_t end = 0;
    friend bool operator==(const TagSpan&, const TagSpan&) = default;
};

// The tags the parser takes in `text`, in order: every other "<" and ">" is literal text, and
// so is all of an image element.
std::vector<TagSpan> TagSpans(TextView text);

// "#" and six hexadecimal digits (the "#" may be left out); anything unreadable is black.
ColorRef ParseHexColor(TextView text);

// One of ten colour words, any case, blanks around it ignored; anything else is black.
ColorRef ColorFromName(TextView text);
// The colour of such a word, or nothing for any other text.
std::optional<ColorRef> FindColorName(TextView text);

} // namespace rivelle::markup
