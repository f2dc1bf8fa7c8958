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

// A link's items follow each other, with only line breaks between them.
Text LinkWords(const ParsedMarkup& parsed, LinkNumber link) {
    Text words;
    bool inside = false;
    for (const LayoutItem& item : parsed.items) {
        if (std::holds_alternative<LineBreak>(item)) {
            if (inside) {
                words.push_back(L' ');
            }
            continue;
        }
        const auto* run = std::get_if<TextRun>(&item);
        const LinkNumber of = run != nullptr ? run->link : std::get_if<ImageItem>(&item)->link;
        if (of != link) {
            if (inside) {
                break;
            }
            continue;
        }
        inside = true;
        if (run != nullptr) {
            words += run->text;
        }
    }
    return Text(frame::TrimBlanks(words));
}

} // namespace rivelle::markup
