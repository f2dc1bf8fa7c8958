#include "rivelle/images/bmp.h"

#include <algorithm>
#include <array>
#include <bit>

namespace rivelle::bmp {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;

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

void Append32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void Append16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// What the file's headers say, in one shape for every header kind.
struct Header {
    int64_t width = 0;
    int64_t height = 0; // negative for top-down rows
    uint32_t bits = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    size_t paletteEntryBytes = 4;
    size_t paletteStart = 0;        // first byte after the headers and separate masks
    std::array<uint32_t, 3> masks{}; // red, green, blue for the bit-field kinds
};

bool IsInfoHeaderSize(uint32_t size) {
    // BITMAPINFOHEADER, its V2 and V3 extensions (with masks), OS/2 2.x, V4 and V5.
    constexpr std::array kSizes{40u, 52u, 56u, 64u, 108u, 124u};
    return std::find(kSizes.begin(), kSizes.end(), size) != kSizes.end();
}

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
        const bool supported = header.bits == 1 || header.bits == 4 || header.bits == 8 ||
                               header.bits == 24;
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

// Each mask one run of set bits inside the pixel, none sharing a bit with another.
bool AreUsableMasks(const std::array<uint32_t, 3>& masks, uint32_t bits) {
    const uint64_t pixelBits = bits == 32 ? 0xFFFFFFFFu : (uint64_t{1} << bits) - 1;
    uint32_t seen = 0;
    for (const uint32_t mask : masks) {
        if (mask == 0 || (mask & ~pixelBits) != 0 || (mask & seen) != 0) {
            return false;
        }
        const uint32_t shifted = mask >> std::countr_zero(mask);
        if ((shifted & (shifted + 1)) != 0) {
            return false;
        }
        seen |= mask;
    }
    return true;
}

std::vector<uint8_t> InfoHeader(int64_t width, int64_t height, uint32_t bits,
                                uint32_t compression) {
    std::vector<uint8_t> info;
    info.reserve(kInfoHeaderBytes + 4 * 256);
    Append32(info, kInfoHeaderBytes);
    Append32(info, static_cast<uint32_t>(width));
    Append32(info, static_cast<uint32_t>(static_cast<int32_t>(height)));
    Append16(info, 1); // planes
    Append16(info, static_cast<uint16_t>(bits));
    Append32(info, compression);
    for (int field = 0; field < 5; ++field) { // image size, resolution, colours: all zero
        Append32(info, 0);
    }
    return info;
}

// The file's colour table as a full table of 2^bits RGBQUADs. Entries missing from a short
// table are black, so that every index a row can hold has a defined colour.
void AppendPalette(std::vector<uint8_t>& info, std::span<const uint8_t> file,
                   const Header& header, size_t entries, uint32_t fullEntries) {
    for (size_t i = 0; i < fullEntries; ++i) {
        if (i < entries) {
            const size_t at = header.paletteStart + i * header.paletteEntryBytes;
            info.insert(info.end(), {file[at], file[at + 1], file[at + 2], 0});
        } else {
            info.insert(info.end(), {0, 0, 0, 0});
        }
    }
}

// Expands an RLE8 or RLE4 stream into top-down 8-bit rows of `stride` bytes. Pixels the
// stream skips (deltas, early ends of lines or of the bitmap) keep index 0. Runs longer than
// the row are cut at its end; a pixel below the last row, a delta out of the image or a code
// cut short by the end of the data make the stream malformed.
bool ExpandRle(std::span<const uint8_t> data, bool four, int64_t width, int64_t height,
               bool topDown, size_t stride, std::vector<uint8_t>& out) {
    int64_t x = 0;
    int64_t row = 0; // in the stream's order
    size_t i = 0;
    const auto rowStart = [&] {
        const int64_t outRow = topDown ? row : height - 1 - row;
        return static_cast<size_t>(outRow) * stride;
    };
    // Puts `count` pixels, the k-th of which is pixel(k), from the pen on.
    const auto put = [&](int64_t count, auto&& pixel) {
        if (row >= height) {
            return false;
        }
        const int64_t inside = std::min(count, width - x);
        if (inside > 0) {
            uint8_t* target = out.data() + rowStart() + static_cast<size_t>(x);
            for (int64_t k = 0; k < inside; ++k) {
                target[k] = pixel(k);
            }
        }
        x = std::min(x + count, width);
        return true;
    };
    while (i + 1 < data.size()) {
        const uint8_t count = data[i];
        const uint8_t value = data[i + 1];
        i += 2;
        if (count > 0) { // an encoded run of one byte's pixels
            const uint8_t high = four ? value >> 4 : value;
            const uint8_t low = four ? value & 0x0F : value;
            if (!put(count, [&](int64_t k) { return (k & 1) == 0 ? high : low; })) {
                return false;
            }
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++row;
            break;
        case 1: // end of bitmap
            return true;
        case 2: { // delta: move the pen right and down
            if (i + 2 > data.size()) {
                return false;
            }
            x += data[i];
            row += data[i + 1];
            i += 2;
            if (x > width || row > height) {
                return false;
            }
            break;
        }
        default: { // an absolute run of `value` pixels, padded to a 16-bit boundary
            const size_t bytes = four ? (value + 1u) / 2 : value;
            if (bytes > data.size() - i) {
                return false;
            }
            const uint8_t* source = data.data() + i;
            const bool ok = put(value, [&](int64_t k) {
                if (!four) {
                    return source[k];
                }
                const uint8_t pair = source[k / 2];
                return static_cast<uint8_t>((k & 1) == 0 ? pair >> 4 : pair & 0x0F);
            });
            if (!ok) {
                return false;
            }
            i += bytes + (bytes & 1);
            break;
        }
        }
    }
    // Data that simply stops counts as the end of the bitmap; a lone byte is a cut code.
    return i >= data.size();
}

} // namespace

bool HasBmpSignature(std::span<const uint8_t> file) noexcept {
    return file.size() >= kMinFileBytes && file[0] == 'B' && file[1] == 'M' &&
           Read16(file, 6) == 0 && Read16(file, 8) == 0;
}

std::optional<DibPlan> PlanDib(std::span<const uint8_t> file) {
    if (!HasBmpSignature(file)) {
        return std::nullopt;
    }
    const auto read = ReadHeader(file);
    if (!read || !IsSupportedFormat(*read)) {
        return std::nullopt;
    }
    const Header& header = *read;
    const int64_t rows = header.height < 0 ? -header.height : header.height;
    if (header.width <= 0 || header.width > kMaxSide || rows == 0 || rows > kMaxSide) {
        return std::nullopt;
    }
    const bool bitFields =
        header.compression == kBitFields || header.compression == kAlphaBitFields;
    if (bitFields && !AreUsableMasks(header.masks, header.bits)) {
        return std::nullopt;
    }

    const uint64_t offBits = Read32(file, 10);
    if (offBits < header.paletteStart || offBits > file.size()) {
        return std::nullopt;
    }
    size_t paletteEntries = 0;
    const uint32_t fullEntries = header.bits <= 8 ? 1u << header.bits : 0;
    if (fullEntries > 0) {
        const uint32_t declared = header.colorsUsed == 0 || header.colorsUsed > fullEntries
                                      ? fullEntries
                                      : header.colorsUsed;
        const size_t available = (offBits - header.paletteStart) / header.paletteEntryBytes;
        paletteEntries = std::min<size_t>(declared, available);
    }

    DibPlan plan;
    plan.width = static_cast<int32_t>(header.width);
    plan.height = static_cast<int32_t>(rows);
    const bool rle = header.compression == kRle8 || header.compression == kRle4;
    if (rle) {
        const uint64_t stride = (static_cast<uint64_t>(header.width) + 3) & ~uint64_t{3};
        const uint64_t bytes = stride * static_cast<uint64_t>(rows);
        if (bytes > kMaxPixelBytes) {
            return std::nullopt;
        }
        plan.info = InfoHeader(header.width, -rows, 8, kRgb);
        AppendPalette(plan.info, file, header, paletteEntries, fullEntries);
        plan.info.resize(kInfoHeaderBytes + 4 * 256, 0); // RLE4's 16 entries, then black
        plan.expanded.assign(static_cast<size_t>(bytes), 0);
        plan.pixelBytes = static_cast<size_t>(bytes);
        if (!ExpandRle(file.subspan(static_cast<size_t>(offBits)), header.compression == kRle4,
                       header.width, rows, header.height < 0, static_cast<size_t>(stride),
                       plan.expanded)) {
            return std::nullopt;
        }
        return plan;
    }

    const uint64_t stride =
        (static_cast<uint64_t>(header.width) * header.bits + 31) / 32 * 4;
    const uint64_t bytes = stride * static_cast<uint64_t>(rows);
    if (bytes > kMaxPixelBytes || bytes > file.size() - offBits) {
        return std::nullopt;
    }
    plan.info = InfoHeader(header.width, header.height, header.bits,
                           bitFields ? uint32_t{kBitFields} : uint32_t{kRgb});
    if (bitFields) {
        for (const uint32_t mask : header.masks) {
            Append32(plan.info, mask);
        }
    }
    AppendPalette(plan.info, file, header, paletteEntries, fullEntries);
    plan.pixelOffset = static_cast<size_t>(offBits);
    plan.pixelBytes = static_cast<size_t>(bytes);
    return plan;
}

} // namespace rivelle::bmp
