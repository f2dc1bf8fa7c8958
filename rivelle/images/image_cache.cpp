#include "rivelle/images/image_cache.h"

#include "frame/handles.h"
#include "frame/plugin.h"
#include "rivelle/images/bmp.h"
#include "rivelle/images/decoded_picture.h"
#include "rivelle/images/expand.h"
#include "rivelle/images/picture_format.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace rivelle {
namespace {

using bmp::kMaxFileBytes;
// Read first: every header with its masks and colour table fits, and so do the rows of
// small files.
constexpr size_t kHeadBytes = 64 * 1024;

struct Entry {
    frame::Text key;
    CachedImage image;
};

// Sorted by key: a hit is a binary search by view, which builds no string.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

std::vector<Entry>::iterator Position(frame::TextView key) {
    auto& entries = Entries();
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const Entry& entry, frame::TextView wanted) {
                                return frame::TextView(entry.key) < wanted;
                            });
}

using frame::unique_file;

unique_file OpenUnshared(const frame::Text& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return unique_file(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

frame::Text CurrentDirectory() {
    frame::Text directory(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
        if (length == 0) {
            return {};
        }
        if (length < directory.size()) {
            directory.resize(length);
            return directory;
        }
        directory.resize(length); // too small: `length` includes the terminator
    }
}

// The path as given when it names something, else the same under the current directory.
// Nothing when neither exists or the one found is a directory.
std::optional<frame::Text> ResolvePath(frame::Text path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        frame::Text underCurrent = CurrentDirectory();
        if (underCurrent.empty() || underCurrent.back() != L'\\') {
            underCurrent += L'\\';
        }
        path = underCurrent + path;
        attributes = GetFileAttributesW(path.c_str());
    }
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return path;
}

// Every one of `size` bytes from the file position on, or false: never half an image.
bool ReadExactly(HANDLE file, uint8_t* into, size_t size) {
    size_t done = 0;
    while (done < size) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
        if (!ReadFile(file, into + done, want, &got, nullptr) || got == 0) {
            return false;
        }
        done += got;
    }
    return true;
}

std::unique_ptr<uint8_t[]> Allocate(size_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]);
}

// A DIB section in the file's own pixel format, its bits still to be filled.
frame::unique_hbitmap CreateSection(const bmp::DibPlan& plan, void*& bits) {
    frame::unique_hbitmap bitmap(
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(plan.info.data()),
                         DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bits == nullptr) {
        bitmap.reset();
    }
    return bitmap;
}

// The rows of an uncompressed file go from the file straight into the DIB section: the file
// is read once and its pixels are copied once.
frame::unique_hbitmap ReadRows(HANDLE file, const bmp::DibPlan& plan,
                               std::span<const uint8_t> head) {
    void* bits = nullptr;
    frame::unique_hbitmap bitmap = CreateSection(plan, bits);
    if (!bitmap) {
        return {};
    }
    auto* target = static_cast<uint8_t*>(bits);
    size_t copied = 0;
    if (plan.pixelOffset < head.size()) {
        copied = std::min(plan.pixelBytes, head.size() - plan.pixelOffset);
        std::memcpy(target, head.data() + plan.pixelOffset, copied);
    }
    if (copied < plan.pixelBytes) {
        // A fresh section's pages are not yet backed. Under Wine a ReadFile into such pages
        // faults its way through them and costs about twice a read into pages already
        // touched; touching one byte per page first is free elsewhere.
        volatile uint8_t* page = target;
        for (size_t at = copied; at < plan.pixelBytes; at += 4096) {
            page[at] = 0;
        }
        LARGE_INTEGER position{};
        position.QuadPart = static_cast<LONGLONG>(plan.pixelOffset + copied);
        if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN) ||
            !ReadExactly(file, target + copied, plan.pixelBytes - copied)) {
            return {};
        }
    }
    return bitmap;
}

// The whole file: the head already read, then the rest.
std::unique_ptr<uint8_t[]> ReadWhole(HANDLE file, std::span<const uint8_t> head, size_t fileSize) {
    auto whole = Allocate(fileSize);
    if (!whole) {
        return {};
    }
    std::memcpy(whole.get(), head.data(), head.size());
    if (!ReadExactly(file, whole.get() + head.size(), fileSize - head.size())) {
        return {};
    }
    return whole;
}

// Run-length files are read whole and expanded straight into the section's 8-bit rows.
frame::unique_hbitmap ExpandRows(HANDLE file, const bmp::DibPlan& plan,
                                 std::span<const uint8_t> head, size_t fileSize) {
    const auto whole = ReadWhole(file, head, fileSize);
    if (!whole) {
        return {};
    }
    void* bits = nullptr;
    frame::unique_hbitmap bitmap = CreateSection(plan, bits);
    if (!bitmap ||
        !bmp::ExpandRunLengths(plan, std::span<const uint8_t>(whole.get(), fileSize),
                               std::span<uint8_t>(static_cast<uint8_t*>(bits), plan.pixelBytes))) {
        return {};
    }
    return bitmap;
}

std::optional<DecodedPicture> DecodeBmp(HANDLE file, std::span<const uint8_t> head,
                                        size_t fileSize) {
    auto plan = bmp::PlanDibHead(head, fileSize);
    if (!plan) {
        return std::nullopt;
    }
    frame::unique_hbitmap bitmap =
        plan->runLength ? ExpandRows(file, *plan, head, fileSize) : ReadRows(file, *plan, head);
    if (!bitmap) {
        return std::nullopt;
    }
    return DecodedPicture{std::move(bitmap), plan->width, plan->height, false};
}

// PNG, JPEG and GIF files are read whole and checked before the system's decoder sees them.
std::optional<DecodedPicture> DecodeOther(HANDLE file, picture::Format format,
                                          std::span<const uint8_t> head, size_t fileSize) {
    const auto whole = ReadWhole(file, head, fileSize);
    if (!whole) {
        return std::nullopt;
    }
    const std::span<const uint8_t> bytes(whole.get(), fileSize);
    if (!picture::CheckStructure(format, bytes)) {
        return std::nullopt;
    }
    return DecodeWithImaging(format, bytes);
}

// Opens the file without sharing and decodes it. Only disk files qualify: a pipe or a device
// could block the host's user-interface thread inside ReadFile.
std::optional<DecodedPicture> DecodeFile(const frame::Text& path) {
    const unique_file file = OpenUnshared(path);
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) {
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<uint64_t>(size.QuadPart) > kMaxFileBytes) {
        return std::nullopt;
    }
    const auto fileSize = static_cast<size_t>(size.QuadPart);
    const size_t headSize = std::min(fileSize, kHeadBytes);
    const auto head = Allocate(headSize);
    if (!head || !ReadExactly(file.get(), head.get(), headSize)) {
        return std::nullopt;
    }
    const std::span<const uint8_t> headBytes(head.get(), headSize);
    const picture::Format format = picture::SniffFormat(headBytes);
    return format == picture::Format::Unknown
               ? DecodeBmp(file.get(), headBytes, fileSize)
               : DecodeOther(file.get(), format, headBytes, fileSize);
}

bool LoadImageFile(frame::TextView key, frame::Text expanded) {
    auto path = ResolvePath(std::move(expanded));
    if (!path) {
        return false;
    }
    auto decoded = DecodeFile(*path);
    if (!decoded) {
        return false;
    }
    Entries().insert(Position(key),
                     Entry{frame::Text(key),
                           CachedImage{std::move(decoded->bitmap), decoded->width, decoded->height,
                                       std::move(*path), decoded->translucent}});
    return true;
}

} // namespace

bool LoadCachedImage(frame::TextView key) noexcept {
    try {
        // Host variables are read on every call, hit or miss, as the author's script expects.
        frame::Text expanded = ExpandHostVariables(
            key, [](frame::TextView name) { return frame::LookupVariable(name); });
        return FindCachedImage(key) != nullptr || LoadImageFile(key, std::move(expanded));
    } catch (...) {
        return false;
    }
}

const CachedImage* FindCachedImage(frame::TextView key) noexcept {
    const auto found = Position(key);
    return found != Entries().end() && found->key == key ? &found->image : nullptr;
}

void ReleaseImageCache() noexcept {
    Entries().clear();
}

} // namespace rivelle
