#pragma once
// The one table of the markup's angle-bracket tags. The parser takes a tag by it; the plain
// text follows from the parse; the editor's Remove Tag list is checked against it at compile
// time (rivelle/editor/tag_ops.cpp), and the fuzz dictionary by a native test
// (tests/native/rivelle/markup/tags_test.cpp). A new tag is a new row here.
//
// Image elements ("{img ...}file{/img}", also opened with "<img") are not tags: the parser
// reads them by their own rule (rivelle/markup/markup.h).
#include "frame/text.h"

#include <array>

namespace rivelle::markup {

enum class TagEffect : unsigned char {
    Bold,
    Italic,
    Underline,
    Strike,
    Color,
    Size,
    Font,
    Break,
    Link
};

struct TagSpec {
    // The body of the opening tag between "<" and ">", compared case-sensitively: the whole
    // body ("b"), or its start when `takesValue` ("color=": the rest of the body is the value).
    frame::TextView opening;
    bool takesValue;
    // The whole body of the closing tag, which sets the style back to the default; empty when
    // the tag has none.
    frame::TextView closing;
    // The entry of the editor's Remove Tag box.
    frame::TextView editorName;
    TagEffect effect;
};

inline constexpr std::array<TagSpec, 9> kTags{{
    {L"b", false, L"/b", L"Bold", TagEffect::Bold},
    {L"i", false, L"/i", L"Italic", TagEffect::Italic},
    {L"u", false, L"/u", L"Underline", TagEffect::Underline},
    {L"s", false, L"/s", L"Strike", TagEffect::Strike},
    {L"color=", true, L"/color", L"Color", TagEffect::Color},
    {L"font=", true, L"/font", L"Font", TagEffect::Font},
    {L"size=", true, L"/size", L"Size", TagEffect::Size},
    {L"br", false, L"", L"Line Break", TagEffect::Break},
    // The words up to "</link>" (or the next "<link=", or the end) run the subroutine the
    // value names when pressed; no style of their own.
    {L"link=", true, L"/link", L"Link", TagEffect::Link},
}};

} // namespace rivelle::markup
