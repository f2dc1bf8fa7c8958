#pragma once
// Reads a loaded module's PE image: its export names, imported libraries, manifest and
// version resource.
#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

std::vector<std::string> ExportedNames(HMODULE module);
std::vector<std::string> ImportedLibraries(HMODULE module);
// The RT_MANIFEST resource with the given id, as text.
std::optional<std::string> ManifestResource(HMODULE module, int id = 1);
// The version resource as the system reads it: the fixed file and product versions and the
// strings of its first language block.
struct VersionResource {
    std::array<uint16_t, 4> fileVersion{};
    std::array<uint16_t, 4> productVersion{};
    std::map<std::wstring, std::wstring> strings;
};
std::optional<VersionResource> ReadVersionResource(HMODULE module);

// The project's version, as every deliverable's version resource gives it.
inline constexpr std::array<uint16_t, 4> kProjectVersion{
    PLUGINS_VERSION_MAJOR, PLUGINS_VERSION_MINOR, PLUGINS_VERSION_PATCH, 0};
inline constexpr const wchar_t* kProjectVersionText = PLUGINS_VERSION_TEXT;

// True when every imported library is one that ships with Windows.
bool ImportsOnlySystemLibraries(HMODULE module, std::string* offender = nullptr);

} // namespace standin
