#pragma once
// Windows BMP files, read without windows.h so that the checks run (and are fuzzed) natively.
//
// A file is untrusted: PlanDib checks every header field against the buffer before any pixel
// is looked at, and answers nothing for a file it cannot show safely. Its plan is what
// CreateDIBSection takes: a BITMAPINFO block in the DIB's own pixel format (GDI converts the
// pixels when they are drawn), and where the rows to copy into the section are. Only
// RLE-compressed files, which a DIB section cannot hold, are expanded here, into top-down
// 8-bit rows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rivelle::bmp {

// The file gate: "BM", at least this many bytes, both reserved fields zero.
inline constexpr size_t kMinFileBytes = 54;
inline constexpr int64_t kMaxSide = 32768;
// The most one decoded picture may take. Decoding a compressed one holds the file, the
// decoder's rows and the bitmap at once, each in one piece of the host's address space: a
// 32-bit host keeps room for its own large blocks beside a few such pictures (16 megapixels,
// 4096 by 4096, a larger photo than a page shows).
inline constexpr uint64_t kMaxPixelBytes = uint64_t{64} << 20;
// No image within the pixel cap needs a larger file (headers, colour table and rows, or an
// RLE stream); the cache refuses larger files of any format before reading them, so that a
// stray multi-gigabyte name cannot exhaust the host's address space.
inline constexpr uint64_t kMaxFileBytes = kMaxPixelBytes + (uint64_t{1} << 20);

struct DibPlan {
    int32_t width = 0; // natural size, both at least 1
    int32_t height = 0;
    // BITMAPINFOHEADER (40 bytes, little-endian), then three colour masks or a full colour
    // table of 2^bits RGBQUAD entries. The height keeps the file's row order.
    std::vector<uint8_t> info;
    // The rows are exactly `pixelBytes`, as large as the DIB section's bits. Uncompressed,
    // they are the file's bytes from `pixelOffset` on; run-length encoded, they are
    // expanded by ExpandRunLengths from the stream at `pixelOffset` (PlanDib keeps them in
    // `expanded`).
    size_t pixelOffset = 0;
    size_t pixelBytes = 0;
    bool runLength = false;
    bool fourBitRuns = false;
    bool topDownRuns = false;
    std::vector<uint8_t> expanded;

    std::span<const uint8_t> Pixels(std::span<const uint8_t> file) const {
        return runLength ? std::span<const uint8_t>(expanded)
                         : file.subspan(pixelOffset, pixelBytes);
    }
};

// True when the buffer passes the file gate.
bool HasBmpSignature(std::span<const uint8_t> head) noexcept;

// The plan for showing a whole file, or nothing when the file is malformed, unsupported or
// too large. Never reads outside `file`.
std::optional<DibPlan> PlanDib(std::span<const uint8_t> file);

// The same checks for a file read in parts: `head` is its first bytes (through the colour
// table at least; 64 KB hold the headers of any file), `fileSize` its whole size. The rows of
// an uncompressed plan may then be read from the file straight into the bitmap; a
// run-length plan needs ExpandRunLengths with the whole file.
std::optional<DibPlan> PlanDibHead(std::span<const uint8_t> head, uint64_t fileSize);

// Expands the stream of a run-length plan into `rows` (`pixelBytes` long, for instance the DIB
// section's bits); false when the stream is malformed.
bool ExpandRunLengths(const DibPlan& plan, std::span<const uint8_t> file, std::span<uint8_t> rows);

} // namespace rivelle::bmp
