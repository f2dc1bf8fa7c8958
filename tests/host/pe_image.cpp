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

std::optional<VersionResource> ReadVersionResource(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data())) {
        return std::nullopt;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        fixed == nullptr || length < sizeof(VS_FIXEDFILEINFO)) {
        return std::nullopt;
    }
    VersionResource version;
    auto split = [](DWORD high, DWORD low) {
        return std::array<uint16_t, 4>{HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low)};
    };
    version.fileVersion = split(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    version.productVersion = split(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    for (const wchar_t* name : {L"FileDescription", L"FileVersion", L"InternalName",
                                L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value),
                           &length) &&
            value != nullptr) {
            version.strings[name] = value;
        } else {
            version.strings[name] = L"";
        }
    }
    return version;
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
