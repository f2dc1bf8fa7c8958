#pragma once
// Printing for the command-line host: UTF-8 lines on standard output and standard error,
// written at once so that a plug-in that faults later cannot swallow them.
#include <string>

namespace plughost {

void PrintLine(const std::wstring& text);
void PrintError(const std::wstring& text);

// A script file read whole: UTF-8 (a byte-order mark is skipped), or UTF-16 after its
// byte-order mark; false with the reason when it cannot be read.
bool ReadScriptFile(const std::wstring& path, std::wstring& text, std::wstring& problem);

} // namespace plughost
