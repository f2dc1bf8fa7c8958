#pragma once
// Reads a loaded module's PE image: its export names, imported libraries and manifest.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace standin {

std::vector<std::string> ExportedNames(HMODULE module);
std::vector<std::string> ImportedLibraries(HMODULE module);
// The RT_MANIFEST resource with the given id, as text.
std::optional<std::string> ManifestResource(HMODULE module, int id = 1);
// True when every imported library is one that ships with Windows.
bool ImportsOnlySystemLibraries(HMODULE module, std::string* offender = nullptr);

} // namespace standin
