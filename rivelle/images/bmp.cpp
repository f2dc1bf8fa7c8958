#include "rivelle/images/bmp.h"

#include "rivelle/images/bmp_header.h"

#include <algorithm>
#include <array>
#include <bit>

namespace rivelle::bmp {
namespace {

using namespace header;

// The info is made at its full size, zero-filled, and its fields written in place: no
// growing, so no vector insertion code.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (size_t k = 0; k < 4; ++k) {
        out[at + k] = static_cast<uint8_t>(value >> (8 * k));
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

// The header, then `tableBytes` of masks or colour table, zero until written.
std::vector<uint8_t> InfoHeader(int64_t width, int64_t height, uint32_t bits, uint32_t compression,
                                size_t tableBytes) {
    std::vector<uint8_t> info(kInfoHeaderBytes + tableBytes);
    Put32(info, 0, kInfoHeaderBytes);
    Put32(info, 4, static_cast<uint32_t>(width));
    Put32(info, 8, static_cast<uint32_t>(static_cast<int32_t>(height)));
    Put32(info, 12, 1 | bits << 16); // planes, then bits per pixel
    Put32(info, 16, compression);
    // Image size, resolution and colours stay zero.
    return info;
}

// The file's `entries` colours as RGBQUADs from `at` on. The table holds 2^bits entries, and
// those the file's short table lacks stay black, so that every index a row can hold has a
// defined colour.
void PutPalette(std::vector<uint8_t>& info, size_t at, std::span<const uint8_t> file,
                const Header& header, size_t entries) {
    for (size_t i = 0; i < entries; ++i) {
        const size_t from = header.paletteStart + i * header.paletteEntryBytes;
        for (size_t k = 0; k < 3; ++k) {
            info[at + 4 * i + k] = file[from + k];
        }
    }
}

// Expands an RLE8 or RLE4 stream into top-down 8-bit rows of `stride` bytes. Pixels the
// stream skips (deltas, early ends of lines or of the bitmap) keep index 0. Runs longer than
// the row are cut at its end; a pixel below the last row, a delta out of the image or a code
// cut short by the end of the data make the stream malformed.
bool ExpandRle(std::span<const uint8_t> data, bool four, int64_t width, int64_t height,
               bool topDown, size_t stride, std::span<uint8_t> out) {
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

bool HasBmpSignature(std::span<const uint8_t> head) noexcept {
    return head.size() >= kMinFileBytes && head[0] == 'B' && head[1] == 'M' &&
           Read16(head, 6) == 0 && Read16(head, 8) == 0;
}

std::optional<DibPlan> PlanDibHead(std::span<const uint8_t> head, uint64_t fileSize) {
    // Every return gives back this one result, empty until the checks pass, so that it is made
    // in the caller's place and no plan is moved.
    std::optional<DibPlan> result;
    if (head.size() > fileSize || !HasBmpSignature(head)) {
        return result;
    }
    const auto read = ReadHeader(head);
    if (!read || !IsSupportedFormat(*read)) {
        return result;
    }
    const Header& header = *read;
    const int64_t rows = header.height < 0 ? -header.height : header.height;
    if (header.width <= 0 || header.width > kMaxSide || rows == 0 || rows > kMaxSide) {
        return result;
    }
    const bool bitFields =
        header.compression == kBitFields || header.compression == kAlphaBitFields;
    if (bitFields && !AreUsableMasks(header.masks, header.bits)) {
        return result;
    }

    const uint64_t offBits = Read32(head, 10);
    if (offBits < header.paletteStart || offBits > fileSize) {
        return result;
    }
    size_t paletteEntries = 0;
    const uint32_t fullEntries = header.bits <= 8 ? 1u << header.bits : 0;
    if (fullEntries > 0) {
        const uint32_t declared = header.colorsUsed == 0 || header.colorsUsed > fullEntries
                                      ? fullEntries
                                      : header.colorsUsed;
        // The offset comes from a 32-bit field and is not below the start, so the difference
        // fits in 32 bits (a 64-bit division would bring the runtime's into the DLL).
        const size_t available =
            static_cast<uint32_t>(offBits - header.paletteStart) / header.paletteEntryBytes;
        paletteEntries = std::min<size_t>(declared, available);
        if (paletteEntries * header.paletteEntryBytes > head.size() - header.paletteStart) {
            return result; // the caller read too little of the file
        }
    }

    DibPlan& plan = result.emplace();
    plan.width = static_cast<int32_t>(header.width);
    plan.height = static_cast<int32_t>(rows);
    plan.pixelOffset = static_cast<size_t>(offBits);
    if (IsRunLength(header)) {
        const uint64_t bytes = PixelBytes(header);
        if (bytes > kMaxPixelBytes) {
            result.reset();
            return result;
        }
        // 8-bit rows: RLE4's 16 entries, then black.
        plan.info = InfoHeader(header.width, -rows, 8, kRgb, 4 * 256);
        PutPalette(plan.info, kInfoHeaderBytes, head, header, paletteEntries);
        plan.pixelBytes = static_cast<size_t>(bytes);
        plan.runLength = true;
        plan.fourBitRuns = header.compression == kRle4;
        plan.topDownRuns = header.height < 0;
        return result;
    }

    const uint64_t bytes = PixelBytes(header);
    if (bytes > kMaxPixelBytes || bytes > fileSize - offBits) {
        result.reset();
        return result;
    }
    const size_t maskBytes = bitFields ? 4 * header.masks.size() : 0;
    plan.info = InfoHeader(header.width, header.height, header.bits,
                           bitFields ? uint32_t{kBitFields} : uint32_t{kRgb},
                           maskBytes + 4 * size_t{fullEntries});
    for (size_t i = 0; i < maskBytes / 4; ++i) {
        Put32(plan.info, kInfoHeaderBytes + 4 * i, header.masks[i]);
    }
    PutPalette(plan.info, kInfoHeaderBytes + maskBytes, head, header, paletteEntries);
    plan.pixelBytes = static_cast<size_t>(bytes);
    return result;
}

bool ExpandRunLengths(const DibPlan& plan, std::span<const uint8_t> file, std::span<uint8_t> rows) {
    if (!plan.runLength || plan.pixelOffset > file.size() || rows.size() != plan.pixelBytes) {
        return false;
    }
    std::fill(rows.begin(), rows.end(), uint8_t{0});
    const size_t stride = (static_cast<size_t>(plan.width) + 3) & ~size_t{3};
    return ExpandRle(file.subspan(plan.pixelOffset), plan.fourBitRuns, plan.width, plan.height,
                     plan.topDownRuns, stride, rows);
}

std::optional<DibPlan> PlanDib(std::span<const uint8_t> file) {
    auto plan = PlanDibHead(file, file.size());
    if (plan && plan->runLength) {
        plan->expanded.resize(plan->pixelBytes);
        if (!ExpandRunLengths(*plan, file, plan->expanded)) {
            plan.reset(); // one named result, so that it is not moved out
        }
    }
    return plan;
}

} // namespace rivelle::bmp
