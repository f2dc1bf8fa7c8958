#include "tools/plughost/console.h"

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

bool ReadUtf8File(const std::wstring& path, std::wstring& text) {
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return false;
    }
    const frame::scope_exit closeFile([&] { CloseHandle(opened); });
    LARGE_INTEGER size{};
    constexpr LONGLONG kLargestScript = 64LL << 20;
    if (GetFileType(opened) != FILE_TYPE_DISK || !GetFileSizeEx(opened, &size) ||
        size.QuadPart > kLargestScript) {
        return false;
    }
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(opened, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        return false;
    }
    size_t skip = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data() + skip,
                                          static_cast<int>(bytes.size() - skip), nullptr, 0);
    text.assign(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data() + skip, static_cast<int>(bytes.size() - skip),
                        text.data(), units);
    return true;
}

} // namespace plughost
