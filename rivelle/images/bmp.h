#pragma once
// Windows BMP files, read without windows.h so that the checks run (and are fuzzed) natively.
//
// A file is untrusted: PlanDib checks every header field against the buffer before any pixel
// is looked at, and answers nothing for a file it cannot show safely. Its plan is what
// CreateDIBSection takes: a BITMAPINFO block in the DIB's own pixel format (GDI converts the
// pixels when they are drawn), and the rows to copy into the section. Only RLE-compressed
// files, which a DIB section cannot hold, are expanded here, into top-down 8-bit rows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rivelle::bmp {

// The file gate: "BM", at least this many bytes, both reserved fields zero.
inline constexpr size_t kMinFileBytes = 54;
inline constexpr int64_t kMaxSide = 32768;
inline constexpr uint64_t kMaxPixelBytes = uint64_t{256} << 20;

struct DibPlan {
    int32_t width = 0;  // natural size, both at least 1
    int32_t height = 0;
    // BITMAPINFOHEADER (40 bytes, little-endian), then three colour masks or a full colour
    // table of 2^bits RGBQUAD entries. The height keeps the file's row order.
    std::vector<uint8_t> info;
    // The rows, exactly as large as the DIB section's bits: taken from the file at
    // `pixelOffset` when `expanded` is empty, else `expanded` itself.
    size_t pixelOffset = 0;
    size_t pixelBytes = 0;
    std::vector<uint8_t> expanded;

    std::span<const uint8_t> Pixels(std::span<const uint8_t> file) const {
        return expanded.empty() ? file.subspan(pixelOffset, pixelBytes)
                                : std::span<const uint8_t>(expanded);
    }
};

// True when the buffer passes the file gate.
bool HasBmpSignature(std::span<const uint8_t> file) noexcept;

// The plan for showing the file, or nothing when the file is malformed, unsupported or too
// large. Never reads outside `file`.
std::optional<DibPlan> PlanDib(std::span<const uint8_t> file);

} // namespace rivelle::bmp
