#include "rivelle/markup/plain_text.h"

namespace rivelle::markup {
namespace {

void AppendRun(Text& out, TextView run) {
    for (size_t i = 0; i < run.size(); ++i) {
        if (run[i] == L'\r' || run[i] == L'\n') {
            // The editor stores a line as it ends it: CR LF.
            if (run[i] == L'\r' && i + 1 < run.size() && run[i + 1] == L'\n') {
                ++i;
            }
            out.push_back(L' ');
        } else {
            out.push_back(run[i]);
        }
    }
}

} // namespace

Text PlainText(const ParsedMarkup& parsed) {
    Text out;
    for (const LayoutItem& item : parsed.items) {
        if (const auto* run = std::get_if<TextRun>(&item)) {
            AppendRun(out, run->text);
        } else if (std::holds_alternative<LineBreak>(item)) {
            out.push_back(L' ');
        }
    }
    return out;
}

} // namespace rivelle::markup
