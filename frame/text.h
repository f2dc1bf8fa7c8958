#pragma once
// Internal text of every deliverable: UTF-16 on Windows. The pure logic only looks at ASCII
// characters, so it builds and runs natively with the platform's wide strings too.
#include <string>
#include <string_view>

namespace frame {

using Text = std::wstring;
using TextView = std::wstring_view;

} // namespace frame
