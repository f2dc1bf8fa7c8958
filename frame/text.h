#pragma once
// Internal text of every deliverable: UTF-16 on Windows. The pure logic only looks at ASCII
// characters, so it builds and runs natively with the platform's wide strings too.
#include <string>
#include <string_view>

namespace frame {

using Text = std::wstring;
using TextView = std::wstring_view;

// Without leading and trailing blanks; only the space character counts as one.
inline TextView TrimBlanks(TextView text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == TextView::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

} // namespace frame
