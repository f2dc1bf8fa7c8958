#pragma once
// Printing for the command-line host: UTF-8 lines on standard output and standard error,
// written at once so that a plug-in that faults later cannot swallow them.
#include <string>

namespace plughost {

void PrintLine(const std::wstring& text);
void PrintError(const std::wstring& text);

// A file read whole as UTF-8 (a byte-order mark is skipped); nullopt when it cannot be read.
bool ReadUtf8File(const std::wstring& path, std::wstring& text);

} // namespace plughost
