#include "tools/plughost/picture_check.h"

#include "tools/plughost/authoring.h"

#include "frame/handles.h"
#include "rivelle/images/bmp.h"
#include "rivelle/images/decoded_picture.h"
#include "rivelle/images/picture_format.h"

#include <windows.h>

#include <objbase.h>

#include <vector>

namespace plughost {
namespace {

std::wstring UnderCurrentFolder(const std::wstring& file) {
    std::wstring folder(MAX_PATH, L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length >= folder.size()) {
        return file;
    }
    folder.resize(length);
    if (folder.back() != L'\\') {
        folder += L'\\';
    }
    return folder + file;
}

// The system's decoder, in an apartment of this thread for as long as it runs.
bool SystemDecodes(rivelle::picture::Format format, std::span<const uint8_t> bytes) {
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const frame::scope_exit stop([started] {
        if (SUCCEEDED(started)) {
            CoUninitialize();
        }
    });
    return rivelle::DecodeWithImaging(format, bytes).has_value();
}

} // namespace

std::wstring WhyPictureWillNotShow(const std::wstring& file) {
    std::wstring path = file;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        path = UnderCurrentFolder(file);
        attributes = GetFileAttributesW(path.c_str());
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return L"missing";
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return L"a folder, not a file";
    }
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const frame::unique_file opened(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
    if (!opened) {
        return L"it cannot be opened";
    }
    LARGE_INTEGER size{};
    if (GetFileType(opened.get()) != FILE_TYPE_DISK || !GetFileSizeEx(opened.get(), &size)) {
        return L"it cannot be read";
    }
    if (static_cast<uint64_t>(size.QuadPart) > rivelle::bmp::kMaxFileBytes) {
        return DescribePictureProblem(rivelle::PictureProblem::TooLarge);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(opened.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        return L"it cannot be read";
    }
    const rivelle::PictureProblem problem = rivelle::ProblemOfPicture(bytes);
    if (problem != rivelle::PictureProblem::None) {
        return DescribePictureProblem(problem);
    }
    const auto format = rivelle::picture::SniffFormat(bytes);
    if (format != rivelle::picture::Format::Unknown && !SystemDecodes(format, bytes)) {
        return L"damaged (the system's decoder cannot read it)";
    }
    return {};
}

} // namespace plughost
