#include "tools/plughost/console.h"

#include "tools/plughost/script.h"

#include "frame/handles.h"

#include <windows.h>

#include <string>

namespace plughost {
namespace {

void WriteUtf8(DWORD stream, std::wstring text) {
    text.push_back(L'\n');
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), utf8.data(), static_cast<DWORD>(utf8.size()), &written,
              nullptr);
}

} // namespace

void PrintLine(const std::wstring& text) {
    WriteUtf8(STD_OUTPUT_HANDLE, text);
}

void PrintError(const std::wstring& text) {
    WriteUtf8(STD_ERROR_HANDLE, text);
}

bool ReadScriptFile(const std::wstring& path, std::wstring& text, std::wstring& problem) {
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        problem = L"it cannot be opened";
        return false;
    }
    const frame::scope_exit closeFile([&] { CloseHandle(opened); });
    LARGE_INTEGER size{};
    constexpr LONGLONG kLargestScript = 64LL << 20;
    if (GetFileType(opened) != FILE_TYPE_DISK || !GetFileSizeEx(opened, &size) ||
        size.QuadPart > kLargestScript) {
        problem = L"it is not a file of at most 64 MB";
        return false;
    }
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(opened, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        problem = L"it cannot be read";
        return false;
    }
    const ScriptEncoding encoding = DetectEncoding(bytes);
    const std::string_view body = std::string_view(bytes).substr(encoding.skip);
    switch (encoding.kind) {
    case ScriptEncoding::Kind::Refused:
        problem = encoding.problem;
        return false;
    case ScriptEncoding::Kind::Utf16LittleEndian:
    case ScriptEncoding::Kind::Utf16BigEndian: {
        const bool big = encoding.kind == ScriptEncoding::Kind::Utf16BigEndian;
        text.clear();
        for (size_t i = 0; i + 1 < body.size(); i += 2) {
            const auto first = static_cast<unsigned char>(body[i]);
            const auto second = static_cast<unsigned char>(body[i + 1]);
            text.push_back(
                static_cast<wchar_t>(big ? (first << 8) | second : (second << 8) | first));
        }
        return true;
    }
    case ScriptEncoding::Kind::Utf8:
        break;
    }
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, body.data(), static_cast<int>(body.size()), nullptr, 0);
    text.assign(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, body.data(), static_cast<int>(body.size()), text.data(), units);
    return true;
}

} // namespace plughost
