#include "pe_image.h"

#include <algorithm>
#include <cctype>

namespace standin {
namespace {

const IMAGE_NT_HEADERS* NtHeaders(HMODULE module) {
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
}

const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int index) {
    return NtHeaders(module)->OptionalHeader.DataDirectory[index];
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::vector<std::string> ExportedNames(HMODULE module) {
    std::vector<std::string> names;
    const auto& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (directory.VirtualAddress == 0) {
        return names;
    }
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
    }
    return names;
}

std::vector<std::string> ImportedLibraries(HMODULE module) {
    std::vector<std::string> libraries;
    const auto& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (directory.VirtualAddress == 0) {
        return libraries;
    }
    const auto* base = reinterpret_cast<const BYTE*>(module);
    for (const auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name != 0; ++entry) {
        libraries.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    }
    return libraries;
}

std::optional<std::string> ManifestResource(HMODULE module, int id) {
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(24));
    if (resource == nullptr) {
        return std::nullopt;
    }
    HGLOBAL loaded = LoadResource(module, resource);
    const DWORD size = SizeofResource(module, resource);
    const auto* data = static_cast<const char*>(LockResource(loaded));
    if (data == nullptr) {
        return std::nullopt;
    }
    return std::string(data, size);
}

bool ImportsOnlySystemLibraries(HMODULE module, std::string* offender) {
    static const char* const kSystem[] = {
        "kernel32.dll", "user32.dll",   "gdi32.dll",    "msvcrt.dll",   "ole32.dll",
        "oleaut32.dll", "comdlg32.dll", "comctl32.dll", "advapi32.dll", "shell32.dll",
        "uxtheme.dll",  "msimg32.dll",  "ntdll.dll",    "shlwapi.dll",
    };
    for (const std::string& library : ImportedLibraries(module)) {
        const std::string name = Lower(library);
        if (std::find(std::begin(kSystem), std::end(kSystem), name) == std::end(kSystem)) {
            if (offender != nullptr) {
                *offender = library;
            }
            return false;
        }
    }
    return true;
}

} // namespace standin
