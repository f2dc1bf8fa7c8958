#pragma once
// Writes BMP files for the tests, field by field, so that each test states exactly the headers
// and rows it hands to the decoder (including wrong ones). No windows.h: the native suites
// and the seed-corpus maker use it too.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace bmptest {

struct Rgb {
    uint8_t red, green, blue;
};

struct BmpShape {
    uint32_t headerSize = 40; // 12 (core), 40 (info), 108 (V4), 124 (V5)
    int32_t width = 1;
    int32_t height = 1; // negative: rows stored top-down
    uint16_t bits = 24;
    uint32_t compression = 0;
    std::vector<Rgb> palette;
    std::optional<uint32_t> colorsUsed; // default: the palette's size when it is short
    std::array<uint32_t, 4> masks{};    // red, green, blue, alpha
    bool masksAfterHeader = false;      // a 40-byte header with BI_BITFIELDS
    std::vector<uint8_t> pixels;        // the stored rows, or the RLE stream
    std::optional<uint32_t> offBits;    // default: right after the palette
};

inline void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

inline std::vector<uint8_t> WriteBmp(const BmpShape& shape) {
    std::vector<uint8_t> header;
    Put32(header, shape.headerSize);
    if (shape.headerSize == 12) {
        Put16(header, static_cast<uint32_t>(shape.width));
        Put16(header, static_cast<uint32_t>(shape.height));
        Put16(header, 1);
        Put16(header, shape.bits);
    } else {
        Put32(header, static_cast<uint32_t>(shape.width));
        Put32(header, static_cast<uint32_t>(shape.height));
        Put16(header, 1);
        Put16(header, shape.bits);
        Put32(header, shape.compression);
        Put32(header, static_cast<uint32_t>(shape.pixels.size()));
        Put32(header, 2835);
        Put32(header, 2835);
        const bool shortPalette = shape.bits <= 8 && shape.palette.size() < (1u << shape.bits);
        Put32(header, shape.colorsUsed.value_or(
                          shortPalette ? static_cast<uint32_t>(shape.palette.size()) : 0));
        Put32(header, 0);
        if (shape.masksAfterHeader) {
            for (int i = 0; i < 3; ++i) {
                Put32(header, shape.masks[i]);
            }
        } else if (shape.headerSize >= 108) {
            for (const uint32_t mask : shape.masks) {
                Put32(header, mask);
            }
            Put32(header, 0x73524742);          // 'sRGB'
            header.resize(shape.headerSize, 0); // endpoints, gamma, the V5 fields
        }
    }
    for (const Rgb& entry : shape.palette) {
        header.insert(header.end(), {entry.blue, entry.green, entry.red});
        if (shape.headerSize != 12) {
            header.push_back(0);
        }
    }
    const uint32_t offBits = shape.offBits.value_or(14 + static_cast<uint32_t>(header.size()));
    std::vector<uint8_t> file{'B', 'M'};
    Put32(file, 14 + static_cast<uint32_t>(header.size() + shape.pixels.size()));
    Put32(file, 0); // both reserved fields
    Put32(file, offBits);
    file.insert(file.end(), header.begin(), header.end());
    file.resize(std::max<size_t>(file.size(), offBits), 0);
    file.insert(file.end(), shape.pixels.begin(), shape.pixels.end());
    return file;
}

// Stored rows of an indexed or 8-bit-per-channel image from its pixels given top-down, row
// by row: `pixel(x, y)` yields the index (bits <= 8) or the stored value (16, 24, 32 bits).
template <typename Pixel>
std::vector<uint8_t> StoreRows(int32_t width, int32_t height, uint16_t bits, Pixel&& pixel) {
    const int32_t rows = height < 0 ? -height : height;
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    std::vector<uint8_t> out(stride * static_cast<size_t>(rows), 0);
    for (int32_t y = 0; y < rows; ++y) {
        const int32_t stored = height < 0 ? y : rows - 1 - y;
        uint8_t* row = out.data() + static_cast<size_t>(stored) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t value = pixel(x, y);
            if (bits < 8) {
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                row[x / perByte] |= static_cast<uint8_t>(value << shift);
            } else {
                for (int byte = 0; byte < bits / 8; ++byte) {
                    row[static_cast<size_t>(x) * (bits / 8) + byte] =
                        static_cast<uint8_t>(value >> (8 * byte));
                }
            }
        }
    }
    return out;
}

} // namespace bmptest
