#pragma once
// Finding closers without scanning the same text again and again. A markup text is parsed on
// every paint, and an opener without its closer would otherwise search to the end of the
// text each time: 64 KB of "<" would cost 2^31 comparisons per paint. Both finders answer
// "the first occurrence at or after `from`" exactly as a plain search would.
#include "frame/text.h"

#include <algorithm>
#include <vector>

namespace rivelle::markup {

using frame::TextView;

// One code unit. Remembers the last answer: a later question that starts between the last
// start and the last answer has the same answer, so a run of questions whose starts only
// grow reads every code unit at most once.
class NextUnitFinder {
public:
    NextUnitFinder(TextView text, wchar_t unit) : text_(text), unit_(unit) {}

    size_t From(size_t from) {
        if (!known_ || from < searchedFrom_ || from > found_) {
            searchedFrom_ = from;
            found_ = text_.find(unit_, from);
            known_ = true;
        }
        return found_; // npos when there is none: larger than any start
    }

private:
    TextView text_;
    wchar_t unit_;
    bool known_ = false;
    size_t searchedFrom_ = 0;
    size_t found_ = 0;
};

// A fixed text, for starts in any order: every occurrence is listed once, on the first
// question, and each question is a binary search.
class NextTextFinder {
public:
    NextTextFinder(TextView text, TextView pattern) : text_(text), pattern_(pattern) {}

    size_t From(size_t from) {
        if (!listed_) {
            for (size_t at = text_.find(pattern_); at != TextView::npos;
                 at = text_.find(pattern_, at + 1)) {
                positions_.push_back(at);
            }
            listed_ = true;
        }
        const auto next = std::lower_bound(positions_.begin(), positions_.end(), from);
        return next == positions_.end() ? TextView::npos : *next;
    }

private:
    TextView text_;
    TextView pattern_;
    bool listed_ = false;
    std::vector<size_t> positions_;
};

} // namespace rivelle::markup
