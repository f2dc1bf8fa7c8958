#include "rivelle/images/image_cache.h"

#include "frame/handles.h"
#include "frame/plugin.h"
#include "frame/system.h"
#include "rivelle/images/bmp.h"
#include "rivelle/images/decoded_picture.h"
#include "rivelle/images/expand.h"
#include "rivelle/images/picture_format.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace rivelle {
namespace {

using bmp::kMaxFileBytes;
// Read first: every header with its masks and colour table fits, and so do the rows of
// small files.
constexpr size_t kHeadBytes = 64 * 1024;

// A file as it was when it was looked at: a failure is tried again once either changes.
struct FileStamp {
    bool found = false; // a file was there
    uint64_t size = 0;
    uint64_t written = 0; // the last-write time
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct Entry {
    frame::Text key;                  // the element's file text
    std::optional<CachedImage> image; // decoded
    uint64_t bytes = 0;               // what the decoded picture takes of the budget
    uint64_t lastUse = 0;             // the cache's clock at its last use
    uint32_t foundInPaint = 0;        // the paint that last found it (Cache::paint)
    // A failure: the text the key expanded to and its file then (nothing: none was found);
    // refusedBytes > 0 when the budget refused a picture of that size.
    frame::Text failedAs;
    FileStamp failedFile;
    uint64_t refusedBytes = 0;
};

// Each entry in a place of its own, so that its picture stays where it is while others come
// and go, until that entry goes. Looked up by a pass over them: a page shows a few pictures.
using Entries = std::vector<std::unique_ptr<Entry>>;

struct Cache {
    Entries entries;
    uint64_t usedBytes = 0;
    images::BudgetLimits limits;
    // The outermost paint going on, counted from 1; its nested paints share it: what any of them
    // found stays until it ends (host code run during a paint may paint another window).
    uint32_t paint = 0;
    uint32_t paintsGoingOn = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

Entry* FindEntry(frame::TextView key) {
    for (const std::unique_ptr<Entry>& entry : TheCache().entries) {
        if (entry->key == key) {
            return entry.get();
        }
    }
    return nullptr;
}

// The entry of `key`, made empty when there is none yet.
Entry& EntryOf(frame::TextView key) {
    if (Entry* entry = FindEntry(key)) {
        return *entry;
    }
    auto& made = TheCache().entries.emplace_back(std::make_unique<Entry>());
    made->key = frame::Text(key);
    return *made;
}

uint64_t Now() {
    return GetTickCount64();
}

// A use of a decoded picture: it is recent now, and the paints going on keep it.
void Use(Entry& entry) {
    const Cache& cache = TheCache();
    entry.lastUse = Now();
    entry.foundInPaint = cache.paint;
}

bool IsPinned(const Entry& entry) {
    const Cache& cache = TheCache();
    return cache.paintsGoingOn > 0 && entry.foundInPaint == cache.paint;
}

// What the budget knows of each entry, in the cache's order. An entry without a picture (a
// failure remembered) takes nothing and is never dropped.
std::vector<images::BudgetEntry> BudgetEntries() {
    const Entries& cached = TheCache().entries;
    std::vector<images::BudgetEntry> entries(cached.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = *cached[i];
        entries[i] = {entry.bytes, entry.lastUse, !entry.image || IsPinned(entry)};
    }
    return entries;
}

// The entries to drop so that `bytes` more fit, or nothing when they cannot be made to fit.
std::optional<std::vector<size_t>> DropsFor(uint64_t bytes) {
    const Cache& cache = TheCache();
    return images::ChooseDrops(BudgetEntries(), cache.usedBytes, bytes, Now(), cache.limits);
}

// Whether `bytes` more would fit, after dropping what may be dropped.
bool RoomFor(uint64_t bytes) {
    return DropsFor(bytes).has_value();
}

// Drops idle pictures until `bytes` more fit; false, with nothing dropped, when they cannot.
bool MakeRoom(uint64_t bytes) {
    const std::optional<std::vector<size_t>> drops = DropsFor(bytes);
    if (!drops) {
        return false;
    }
    Cache& cache = TheCache();
    for (const size_t drop : *drops) {
        cache.usedBytes -= cache.entries[drop]->bytes;
        cache.entries[drop].reset();
    }
    std::erase(cache.entries, nullptr);
    return true;
}

using frame::unique_file;

// Others may read the file meanwhile (a viewer that holds it open, say); one writing it keeps
// it from us until it is done.
unique_file OpenForReading(const frame::Text& path) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return unique_file(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

struct FoundFile {
    frame::Text path;
    FileStamp stamp;
};

std::optional<WIN32_FILE_ATTRIBUTE_DATA> Attributes(const frame::Text& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    return data;
}

// The path as given when it names something, else the same under the current directory, with
// the file's size and time. Nothing when neither exists or the one found is a directory.
std::optional<FoundFile> ResolvePath(frame::Text path) {
    std::optional<WIN32_FILE_ATTRIBUTE_DATA> data = Attributes(path);
    if (!data) {
        frame::Text underCurrent = frame::CurrentDirectory();
        if (underCurrent.empty() || underCurrent.back() != L'\\') {
            underCurrent += L'\\';
        }
        path = underCurrent + path;
        data = Attributes(path);
    }
    if (!data || (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    const auto join = [](DWORD high, DWORD low) { return (uint64_t{high} << 32) | low; };
    return FoundFile{
        std::move(path),
        {true, join(data->nFileSizeHigh, data->nFileSizeLow),
         join(data->ftLastWriteTime.dwHighDateTime, data->ftLastWriteTime.dwLowDateTime)}};
}

// Every one of `size` bytes from byte `from` of the file on, or false: never half an image.
// The handle is synchronous, so ReadFile reads at the OVERLAPPED's offset and waits for it;
// files are far below 4 GB, so the high half of the offset stays 0.
bool ReadExactly(HANDLE file, size_t from, uint8_t* into, size_t size) {
    size_t done = 0;
    while (done < size) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(from + done);
        if (!ReadFile(file, into + done, want, &got, &at) || got == 0) {
            return false;
        }
        done += got;
    }
    return true;
}

// A file's bytes, from the plain operator new: the array forms of new and delete would bring
// the library's copies of them into the DLL.
struct FreeBytes {
    void operator()(uint8_t* bytes) const noexcept { ::operator delete(bytes); }
};
using Bytes = std::unique_ptr<uint8_t, FreeBytes>;

Bytes Allocate(size_t size) {
    return Bytes(static_cast<uint8_t*>(::operator new(size, std::nothrow)));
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
        if (!ReadExactly(file, plan.pixelOffset + copied, target + copied,
                         plan.pixelBytes - copied)) {
            return {};
        }
    }
    return bitmap;
}

// The whole file: the head already read, then the rest.
Bytes ReadWhole(HANDLE file, std::span<const uint8_t> head, size_t fileSize) {
    auto whole = Allocate(fileSize);
    if (!whole) {
        return {};
    }
    std::memcpy(whole.get(), head.data(), head.size());
    if (!ReadExactly(file, head.size(), whole.get() + head.size(), fileSize - head.size())) {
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

// What a decoding gave: the picture, or nothing; without a picture, refusedBytes > 0 when the
// picture would have taken that much and the budget had no room for it.
struct Decoding {
    std::optional<DecodedPicture> picture;
    uint64_t refusedBytes = 0;
    // The file was opened and read: a file that cannot be opened now (another program writes
    // it, say) costs nothing to try again.
    bool read = true;
};

// Asked, once the size of the decoded picture is known and before anything is made for it,
// whether the budget has room: it makes room by dropping idle pictures, or says no.
using RoomMaker = bool (*)(uint64_t bytes);

Decoding Refused(uint64_t bytes) {
    return {std::nullopt, bytes};
}

Decoding DecodeBmp(HANDLE file, std::span<const uint8_t> head, size_t fileSize, RoomMaker room) {
    auto plan = bmp::PlanDibHead(head, fileSize);
    if (!plan) {
        return {};
    }
    if (!room(plan->pixelBytes)) {
        return Refused(plan->pixelBytes);
    }
    frame::unique_hbitmap bitmap =
        plan->runLength ? ExpandRows(file, *plan, head, fileSize) : ReadRows(file, *plan, head);
    if (!bitmap) {
        return {};
    }
    return {DecodedPicture{std::move(bitmap), plan->width, plan->height, false, plan->pixelBytes}};
}

// PNG, JPEG and GIF files are read whole and checked before the system's decoder sees them.
Decoding DecodeOther(HANDLE file, picture::Format format, std::span<const uint8_t> head,
                     size_t fileSize, RoomMaker room) {
    const auto whole = ReadWhole(file, head, fileSize);
    if (!whole) {
        return {};
    }
    const std::span<const uint8_t> bytes(whole.get(), fileSize);
    const std::optional<picture::PictureSize> size = picture::CheckStructure(format, bytes);
    if (!size) {
        return {};
    }
    // 32-bit pixels; within the limits, so no overflow.
    const auto pixelBytes = static_cast<uint64_t>(size->width * size->height) * 4;
    if (!room(pixelBytes)) {
        return Refused(pixelBytes);
    }
    return {DecodeWithImaging(format, bytes)};
}

// Opens the file and decodes it. Only disk files qualify: a pipe or a device could block the
// host's user-interface thread inside ReadFile.
Decoding DecodeFile(const frame::Text& path, RoomMaker room) {
    const unique_file file = OpenForReading(path);
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) {
        return {std::nullopt, 0, false};
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<uint64_t>(size.QuadPart) > kMaxFileBytes) {
        return {};
    }
    const auto fileSize = static_cast<size_t>(size.QuadPart);
    const size_t headSize = std::min(fileSize, kHeadBytes);
    const auto head = Allocate(headSize);
    if (!head || !ReadExactly(file.get(), 0, head.get(), headSize)) {
        return {};
    }
    const std::span<const uint8_t> headBytes(head.get(), headSize);
    const picture::Format format = picture::SniffFormat(headBytes);
    return format == picture::Format::Unknown
               ? DecodeBmp(file.get(), headBytes, fileSize, room)
               : DecodeOther(file.get(), format, headBytes, fileSize, room);
}

// Remembers that the key gave no picture, as it was tried.
void RememberFailure(frame::TextView key, frame::Text expanded, const FileStamp& file,
                     uint64_t refusedBytes) {
    Entry& entry = EntryOf(key);
    entry.failedAs = std::move(expanded);
    entry.failedFile = file;
    entry.refusedBytes = refusedBytes;
}

// Whether a key that gave no picture would be tried in vain again: nothing it depends on has
// changed (nor, after a refusal of the budget, has room appeared).
bool FailsAsBefore(const Entry& failed, const frame::Text& expanded,
                   const std::optional<FoundFile>& file) {
    const FileStamp stamp = file ? file->stamp : FileStamp{};
    return failed.failedAs == expanded && failed.failedFile == stamp &&
           (failed.refusedBytes == 0 || !RoomFor(failed.refusedBytes));
}

bool LoadImageFile(frame::TextView key, frame::Text expanded) {
    std::optional<FoundFile> file = ResolvePath(expanded);
    Cache& cache = TheCache();
    const Entry* known = FindEntry(key);
    if (known != nullptr && FailsAsBefore(*known, expanded, file)) {
        return false;
    }
    if (!file) {
        return false; // nothing was read: looking again costs no more than remembering
    }
    Decoding decoding = DecodeFile(file->path, &MakeRoom);
    if (!decoding.picture) {
        if (decoding.read) {
            RememberFailure(key, std::move(expanded), file->stamp, decoding.refusedBytes);
        }
        return false;
    }
    DecodedPicture& decoded = *decoding.picture;
    const uint64_t bytes = decoded.bytes;
    Entry& entry = EntryOf(key);
    CachedImage& image = entry.image.emplace();
    image.image = std::move(decoded.bitmap);
    image.width = decoded.width;
    image.height = decoded.height;
    image.path = std::move(file->path);
    image.translucent = decoded.translucent;
    entry.bytes = bytes;
    // In place of a failure remembered before.
    entry.failedAs = frame::Text();
    entry.failedFile = {};
    entry.refusedBytes = 0;
    cache.usedBytes += bytes;
    Use(entry);
    return true;
}

} // namespace

PicturePaint::PicturePaint() noexcept {
    Cache& cache = TheCache();
    if (cache.paintsGoingOn++ == 0) {
        ++cache.paint;
    }
}

PicturePaint::~PicturePaint() {
    --TheCache().paintsGoingOn;
}

// One function for the cache and the editor's preview: one copy of the expansion.
frame::Text ExpandPicturePath(frame::TextView file) {
    return ExpandHostVariables(file,
                               [](frame::TextView name) { return frame::LookupVariable(name); });
}

bool LoadCachedImage(frame::TextView key) noexcept {
    try {
        // Host variables are read on every call, hit or miss, as the author's script expects.
        frame::Text expanded = ExpandPicturePath(key);
        return FindCachedImage(key) != nullptr || LoadImageFile(key, std::move(expanded));
    } catch (...) {
        return false;
    }
}

const CachedImage* FindCachedImage(frame::TextView key) noexcept {
    try {
        Entry* found = FindEntry(key);
        if (found == nullptr || !found->image) {
            return nullptr;
        }
        Use(*found);
        return &*found->image;
    } catch (...) {
        return nullptr;
    }
}

void ReleaseImageCache() noexcept {
    Cache& cache = TheCache();
    cache.entries.clear();
    cache.usedBytes = 0;
}

void SetPictureLimits(const images::BudgetLimits& limits) noexcept {
    TheCache().limits = limits;
}

uint64_t PictureBytesInUse() noexcept {
    return TheCache().usedBytes;
}

} // namespace rivelle
