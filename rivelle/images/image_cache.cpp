#include "rivelle/images/image_cache.h"

#include "frame/handles.h"
#include "frame/plugin.h"
#include "rivelle/images/bmp.h"
#include "rivelle/images/expand.h"

#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

namespace rivelle {
namespace {

// Larger files cannot hold an image PlanDib accepts; refusing them early keeps a stray
// multi-gigabyte name from exhausting the host's address space.
constexpr uint64_t kMaxFileBytes = bmp::kMaxPixelBytes + (uint64_t{1} << 20);
constexpr size_t kBuckets = 512;

// Looks keys up by view, so that a cache hit builds no string.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(frame::TextView key) const noexcept {
        return std::hash<frame::TextView>{}(key);
    }
};
struct KeyEqual {
    using is_transparent = void;
    bool operator()(frame::TextView a, frame::TextView b) const noexcept { return a == b; }
};

using Cache = std::unordered_map<frame::Text, CachedImage, KeyHash, KeyEqual>;

Cache& Entries() {
    static Cache cache;
    return cache;
}

void CloseFile(HANDLE file) noexcept {
    CloseHandle(file);
}
// Null when closed: CreateFileW's INVALID_HANDLE_VALUE is turned into null at the open.
using unique_file = frame::unique_any<HANDLE, CloseFile>;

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

struct FileBytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

// The whole file, opened without sharing. Only disk files qualify: a pipe or a device could
// block the host's user-interface thread inside ReadFile.
std::optional<FileBytes> ReadWholeFile(const frame::Text& path) {
    const unique_file file = OpenUnshared(path);
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) {
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<uint64_t>(size.QuadPart) > kMaxFileBytes) {
        return std::nullopt;
    }
    FileBytes bytes;
    bytes.size = static_cast<size_t>(size.QuadPart);
    bytes.data.reset(new (std::nothrow) uint8_t[bytes.size]);
    if (!bytes.data) {
        return std::nullopt;
    }
    size_t done = 0;
    while (done < bytes.size) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(bytes.size - done);
        if (!ReadFile(file.get(), bytes.data.get() + done, want, &got, nullptr) || got == 0) {
            return std::nullopt; // the file shrank or the read failed: never half an image
        }
        done += got;
    }
    return bytes;
}

// A DIB section in the file's own pixel format, holding the planned rows.
frame::unique_hbitmap CreateBitmap(const bmp::DibPlan& plan, std::span<const uint8_t> file) {
    void* bits = nullptr;
    frame::unique_hbitmap bitmap(
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(plan.info.data()),
                         DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) {
        return {};
    }
    const auto pixels = plan.Pixels(file);
    std::memcpy(bits, pixels.data(), pixels.size());
    return bitmap;
}

bool LoadImageFile(frame::TextView key, frame::Text expanded) {
    auto path = ResolvePath(std::move(expanded));
    if (!path) {
        return false;
    }
    const auto bytes = ReadWholeFile(*path);
    if (!bytes) {
        return false;
    }
    const std::span<const uint8_t> file(bytes->data.get(), bytes->size);
    const auto plan = bmp::PlanDib(file);
    if (!plan) {
        return false;
    }
    frame::unique_hbitmap bitmap = CreateBitmap(*plan, file);
    if (!bitmap) {
        return false;
    }
    Cache& cache = Entries();
    if (cache.bucket_count() < kBuckets) {
        cache.rehash(kBuckets);
    }
    cache.emplace(frame::Text(key),
                  CachedImage{bitmap.get(), plan->width, plan->height, std::move(*path)});
    bitmap.release(); // the cache owns it now
    return true;
}

} // namespace

bool LoadCachedImage(frame::TextView key) noexcept {
    try {
        // Host variables are read on every call, hit or miss, as the author's script expects.
        frame::Text expanded = ExpandHostVariables(key, [](frame::TextView name) {
            return frame::LookupVariable(name);
        });
        if (Entries().find(key) != Entries().end()) {
            return true;
        }
        return LoadImageFile(key, std::move(expanded));
    } catch (...) {
        return false;
    }
}

const CachedImage* FindCachedImage(frame::TextView key) noexcept {
    const auto found = Entries().find(key);
    return found != Entries().end() ? &found->second : nullptr;
}

void ReleaseImageCache() noexcept {
    for (auto& entry : Entries()) {
        DeleteObject(entry.second.image);
    }
    Entries().clear();
}

} // namespace rivelle
