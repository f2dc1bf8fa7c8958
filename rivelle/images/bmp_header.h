#pragma once
// The headers of a BMP file read into one shape, for PlanDib (bmp.cpp) and for the reasons
// that name why it refuses a file (picture_problem.cpp). Internal to each file that includes
// it: the DLL, which plans files and never names reasons, keeps them inside PlanDib as if they
// were PlanDib's own.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace rivelle::bmp::header {
namespace {

inline constexpr size_t kFileHeaderBytes = 14;
inline constexpr size_t kInfoHeaderBytes = 40;

enum Compression : uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

uint16_t Read16(std::span<const uint8_t> data, size_t at) {
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

uint32_t Read32(std::span<const uint8_t> data, size_t at) {
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

// What the file's headers say, in one shape for every header kind.
struct Header {
    int64_t width = 0;
    int64_t height = 0; // negative for top-down rows
    uint32_t bits = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    size_t paletteEntryBytes = 4;
    size_t paletteStart = 0;         // first byte after the headers and separate masks
    std::array<uint32_t, 3> masks{}; // red, green, blue for the bit-field kinds
};

bool IsInfoHeaderSize(uint32_t size) {
    // BITMAPINFOHEADER, its V2 and V3 extensions (with masks), OS/2 2.x, V4 and V5.
    constexpr std::array kSizes{40u, 52u, 56u, 64u, 108u, 124u};
    return std::find(kSizes.begin(), kSizes.end(), size) != kSizes.end();
}

// Reads only what lies inside `file` (the head of the file).
std::optional<Header> ReadHeader(std::span<const uint8_t> file) {
    const uint32_t headerSize = Read32(file, kFileHeaderBytes);
    if (headerSize > file.size() - kFileHeaderBytes) {
        return std::nullopt;
    }
    Header header;
    constexpr size_t at = kFileHeaderBytes;
    if (headerSize == 12) { // BITMAPCOREHEADER: unsigned 16-bit sizes, rows bottom-up
        header.width = Read16(file, at + 4);
        header.height = Read16(file, at + 6);
        header.bits = Read16(file, at + 10);
        header.paletteEntryBytes = 3;
        header.paletteStart = at + headerSize;
        const bool supported =
            header.bits == 1 || header.bits == 4 || header.bits == 8 || header.bits == 24;
        return supported ? std::optional(header) : std::nullopt;
    }
    if (!IsInfoHeaderSize(headerSize)) {
        return std::nullopt;
    }
    header.width = static_cast<int32_t>(Read32(file, at + 4));
    header.height = static_cast<int32_t>(Read32(file, at + 8));
    header.bits = Read16(file, at + 14);
    header.compression = Read32(file, at + 16);
    header.colorsUsed = Read32(file, at + 32);
    header.paletteStart = at + headerSize;
    // OS/2 2.x numbers its own compressions 3 and 4 (Huffman, RLE24) differently.
    if (headerSize == 64 && header.compression > kRle4) {
        return std::nullopt;
    }
    if (header.compression == kBitFields || header.compression == kAlphaBitFields) {
        if (headerSize >= 52) { // the masks are part of the header
            for (size_t i = 0; i < 3; ++i) {
                header.masks[i] = Read32(file, at + 40 + 4 * i);
            }
        } else { // the masks follow a 40-byte header
            const size_t maskBytes = header.compression == kAlphaBitFields ? 16 : 12;
            if (maskBytes > file.size() - header.paletteStart) {
                return std::nullopt;
            }
            for (size_t i = 0; i < 3; ++i) {
                header.masks[i] = Read32(file, header.paletteStart + 4 * i);
            }
            header.paletteStart += maskBytes;
        }
    }
    return header;
}

bool IsSupportedFormat(const Header& header) {
    switch (header.compression) {
    case kRgb:
        return header.bits == 1 || header.bits == 4 || header.bits == 8 || header.bits == 16 ||
               header.bits == 24 || header.bits == 32;
    case kRle8:
        return header.bits == 8;
    case kRle4:
        return header.bits == 4;
    case kBitFields:
    case kAlphaBitFields:
        return header.bits == 16 || header.bits == 32;
    default: // JPEG, PNG and the printer-only kinds
        return false;
    }
}

bool IsRunLength(const Header& header) {
    return header.compression == kRle8 || header.compression == kRle4;
}

// The bytes of the DIB section's rows for a header of at most kMaxSide a side: 8-bit rows for
// a run-length file, the file's own rows otherwise.
uint64_t PixelBytes(const Header& header) {
    const auto width = static_cast<uint64_t>(header.width);
    const uint64_t stride =
        IsRunLength(header) ? (width + 3) & ~uint64_t{3} : (width * header.bits + 31) / 32 * 4;
    return stride * static_cast<uint64_t>(header.height < 0 ? -header.height : header.height);
}

} // namespace
} // namespace rivelle::bmp::header
