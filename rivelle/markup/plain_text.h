#pragma once
// What a display window shows of its markup, as plain text: for screen readers, which read a
// window's text. Pure logic: no windows.h, built natively too.
#include "rivelle/markup/markup.h"

namespace rivelle::markup {

// The text of the runs in order, as the window draws them: tags that take effect are gone,
// those that stay literal are kept, image elements are left out, and every line break (a
// "<br>", a carriage return, a line feed, or the pair of the two) and every tab is one space,
// as the window draws it.
Text PlainText(const ParsedMarkup& parsed);

// The words of link `link` (ParsedMarkup::links; 1 for the first, never 0) as the window text
// holds them, blanks at both ends left out: its name for screen readers. Empty for a link that
// is only pictures, or no link of `parsed`.
Text LinkWords(const ParsedMarkup& parsed, LinkNumber link);

} // namespace rivelle::markup
