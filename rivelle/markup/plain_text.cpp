#include "rivelle/markup/plain_text.h"

namespace rivelle::markup {

// A run's text is as drawn already: every carriage return, line feed and tab is a space.
Text PlainText(const ParsedMarkup& parsed) {
    Text out;
    for (const LayoutItem& item : parsed.items) {
        if (const auto* run = std::get_if<TextRun>(&item)) {
            out += run->text;
        } else if (std::holds_alternative<LineBreak>(item)) {
            out.push_back(L' ');
        }
    }
    return out;
}

} // namespace rivelle::markup
