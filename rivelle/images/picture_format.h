#pragma once
// PNG, JPEG and GIF files, looked at without windows.h so that the checks run (and are fuzzed)
// natively. The system's imaging component decodes these formats; what it is handed has first
// been recognised by its leading bytes and walked through its block structure here, so that a
// file that is cut short, says one format and holds another, or declares a picture larger than
// the cache takes never reaches the decoder.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace rivelle::picture {

enum class Format : uint8_t { Unknown, Png, Jpeg, Gif };

// Bytes enough to recognise every format.
inline constexpr size_t kSignatureBytes = 8;

// The format the file's first bytes announce (BMP files are not this module's business).
Format SniffFormat(std::span<const uint8_t> head) noexcept;

struct PictureSize {
    int64_t width = 0;
    int64_t height = 0;
};

// Whether a picture of this size may be decoded into 32-bit pixels: 1 to 32768 a side and at
// most 64 MB of pixels, the limits of BMP files.
bool FitsLimits(int64_t width, int64_t height) noexcept;

// The size of the file's first picture when the file is whole up to the end of that picture
// (every block inside the file, the parts that picture needs present) and the size fits the
// limits; nothing otherwise. `file` is the whole file.
std::optional<PictureSize> CheckStructure(Format format, std::span<const uint8_t> file) noexcept;

// The same walk without the size limits: the size a whole file declares, however large.
std::optional<PictureSize> DeclaredSize(Format format, std::span<const uint8_t> file) noexcept;

// Whether any pixel of 32-bit BGRA rows has an alpha below 255.
bool AnyTranslucent(std::span<const uint8_t> bgra) noexcept;

} // namespace rivelle::picture
