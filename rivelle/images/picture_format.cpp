#include "rivelle/images/picture_format.h"

#include "rivelle/images/bmp.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace rivelle::picture {
namespace {

struct Signature {
    std::string_view bytes;
    Format format;
};

constexpr std::array kSignatures{
    Signature{{"\x89PNG\r\n\x1A\n", 8}, Format::Png},
    Signature{{"\xFF\xD8\xFF", 3}, Format::Jpeg},
    Signature{{"GIF87a", 6}, Format::Gif},
    Signature{{"GIF89a", 6}, Format::Gif},
};

uint32_t Big16(std::span<const uint8_t> data, size_t at) {
    return uint32_t{data[at]} << 8 | data[at + 1];
}

uint32_t Big32(std::span<const uint8_t> data, size_t at) {
    return Big16(data, at) << 16 | Big16(data, at + 2);
}

uint32_t Little16(std::span<const uint8_t> data, size_t at) {
    return uint32_t{data[at + 1]} << 8 | data[at];
}

bool IsChunkLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Chunks from the signature to IEND: length, type, data, CRC. IHDR first (13 bytes), image
// data before the end. The decoder checks the CRCs and the compressed stream.
std::optional<PictureSize> CheckPng(std::span<const uint8_t> file) {
    constexpr size_t kChunkOverhead = 12;
    size_t at = 8;
    PictureSize size;
    bool header = false;
    bool imageData = false;
    while (file.size() - at >= kChunkOverhead) {
        const uint32_t length = Big32(file, at);
        if (length > 0x7FFFFFFFu || length > file.size() - at - kChunkOverhead) {
            return std::nullopt;
        }
        const auto type = file.subspan(at + 4, 4);
        for (const uint8_t letter : type) {
            if (!IsChunkLetter(letter)) {
                return std::nullopt;
            }
        }
        const std::string_view name(reinterpret_cast<const char*>(type.data()), 4);
        if (!header) {
            if (name != "IHDR" || length != 13) {
                return std::nullopt;
            }
            size = {Big32(file, at + 8), Big32(file, at + 12)};
            header = true;
        } else if (name == "IDAT") {
            imageData = true;
        } else if (name == "IEND") {
            return imageData ? std::optional(size) : std::nullopt;
        }
        at += kChunkOverhead + length;
    }
    return std::nullopt;
}

bool IsStartOfFrame(uint8_t marker) {
    // C0 to CF, except the Huffman table (C4), the reserved JPG (C8) and arithmetic (CC)
    // markers.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Segments from SOI to the first scan; a frame header before it; after it, the end-of-image
// marker. Inside entropy-coded data an FF byte is always followed by 00 or a restart marker,
// so FF D9 there is the end.
std::optional<PictureSize> CheckJpeg(std::span<const uint8_t> file) {
    size_t at = 2;
    std::optional<PictureSize> size;
    while (at < file.size()) {
        if (file[at] != 0xFF) {
            return std::nullopt;
        }
        while (at < file.size() && file[at] == 0xFF) { // fill bytes
            ++at;
        }
        if (at >= file.size()) {
            return std::nullopt;
        }
        const uint8_t marker = file[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue; // markers without a segment
        }
        if (marker == 0xD9 || file.size() - at < 2) {
            return std::nullopt; // the end before any scan, or a cut length
        }
        const uint32_t length = Big16(file, at);
        if (length < 2 || length > file.size() - at) {
            return std::nullopt;
        }
        if (IsStartOfFrame(marker) && !size) {
            if (length < 8) {
                return std::nullopt;
            }
            // Length, precision, then the height and the width.
            size = PictureSize{Big16(file, at + 5), Big16(file, at + 3)};
        }
        at += length;
        if (marker == 0xDA) {
            if (!size) {
                return std::nullopt;
            }
            for (; at + 1 < file.size(); ++at) {
                if (file[at] == 0xFF && file[at + 1] == 0xD9) {
                    return size;
                }
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Sub-blocks of an extension or of image data, up to and including the empty one; the offset
// after them, or nothing when they run past the file.
std::optional<size_t> SkipSubBlocks(std::span<const uint8_t> file, size_t at) {
    while (at < file.size()) {
        const size_t length = file[at];
        if (length > file.size() - at - 1) {
            return std::nullopt;
        }
        at += 1 + length;
        if (length == 0) {
            return at;
        }
    }
    return std::nullopt;
}

size_t ColourTableBytes(uint8_t flags) {
    return (flags & 0x80) != 0 ? size_t{3} << ((flags & 7) + 1) : 0;
}

// Header, logical screen and its colour table, then extensions up to the first image, whose
// colour table and data must be whole. Both the screen and the image must fit the limits.
std::optional<PictureSize> CheckGif(std::span<const uint8_t> file) {
    constexpr size_t kScreenEnd = 13;
    constexpr size_t kImageDescriptorBytes = 10;
    if (file.size() < kScreenEnd || !FitsLimits(Little16(file, 6), Little16(file, 8))) {
        return std::nullopt;
    }
    size_t at = kScreenEnd + ColourTableBytes(file[10]);
    while (at < file.size()) {
        const uint8_t introducer = file[at];
        if (introducer == 0x21) { // extension: label, then sub-blocks
            if (file.size() - at < 2) {
                return std::nullopt;
            }
            const auto next = SkipSubBlocks(file, at + 2);
            if (!next) {
                return std::nullopt;
            }
            at = *next;
        } else if (introducer == 0x2C) { // the first image
            if (file.size() - at < kImageDescriptorBytes + 1) {
                return std::nullopt;
            }
            const PictureSize size{Little16(file, at + 5), Little16(file, at + 7)};
            const size_t table = ColourTableBytes(file[at + 9]);
            const size_t codeSizeAt = at + kImageDescriptorBytes;
            if (table > file.size() - codeSizeAt - 1) {
                return std::nullopt;
            }
            const uint8_t codeSize = file[codeSizeAt + table];
            if (codeSize < 2 || codeSize > 11 || !SkipSubBlocks(file, codeSizeAt + table + 1)) {
                return std::nullopt;
            }
            return size;
        } else { // the trailer before any image, or no block at all
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

Format SniffFormat(std::span<const uint8_t> head) noexcept {
    for (const Signature& signature : kSignatures) {
        const auto& bytes = signature.bytes;
        if (head.size() >= bytes.size() &&
            std::equal(bytes.begin(), bytes.end(), head.begin(),
                       [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
            return signature.format;
        }
    }
    return Format::Unknown;
}

bool FitsLimits(int64_t width, int64_t height) noexcept {
    return width >= 1 && height >= 1 && width <= bmp::kMaxSide && height <= bmp::kMaxSide &&
           static_cast<uint64_t>(width * height) * 4 <= bmp::kMaxPixelBytes;
}

std::optional<PictureSize> DeclaredSize(Format format, std::span<const uint8_t> file) noexcept {
    if (SniffFormat(file) != format) {
        return std::nullopt;
    }
    switch (format) {
    case Format::Png:
        return CheckPng(file);
    case Format::Jpeg:
        return CheckJpeg(file);
    case Format::Gif:
        return CheckGif(file);
    case Format::Unknown:
        break;
    }
    return std::nullopt;
}

std::optional<PictureSize> CheckStructure(Format format, std::span<const uint8_t> file) noexcept {
    const auto size = DeclaredSize(format, file);
    return size && FitsLimits(size->width, size->height) ? size : std::nullopt;
}

bool AnyTranslucent(std::span<const uint8_t> bgra) noexcept {
    for (size_t at = 3; at < bgra.size(); at += 4) {
        if (bgra[at] != 0xFF) {
            return true;
        }
    }
    return false;
}

} // namespace rivelle::picture
