#include "rivelle/images/picture_problem.h"

#include "rivelle/images/bmp.h"
#include "rivelle/images/bmp_header.h"
#include "rivelle/images/picture_format.h"

namespace rivelle {
namespace {

using namespace bmp::header;

// Why PlanDib refuses a file that passes the "BM" gate.
PictureProblem BmpRefusal(std::span<const uint8_t> file) {
    const uint32_t headerSize = Read32(file, kFileHeaderBytes);
    if (headerSize > file.size() - kFileHeaderBytes) {
        return PictureProblem::Damaged;
    }
    const auto header = ReadHeader(file);
    if (!header) {
        // A 40-byte header fails only when its masks run past the file; every other header
        // that fits fails for its size, its bit depth or an OS/2 compression.
        return headerSize == kInfoHeaderBytes ? PictureProblem::Damaged
                                              : PictureProblem::Unsupported;
    }
    if (!IsSupportedFormat(*header)) {
        return PictureProblem::Unsupported;
    }
    const int64_t rows = header->height < 0 ? -header->height : header->height;
    if (header->width <= 0 || rows == 0) {
        return PictureProblem::Damaged;
    }
    if (header->width > bmp::kMaxSide || rows > bmp::kMaxSide ||
        PixelBytes(*header) > bmp::kMaxPixelBytes) {
        return PictureProblem::TooLarge;
    }
    // Unusable masks, a colour table or rows outside the file, a broken run-length stream.
    return PictureProblem::Damaged;
}

} // namespace

PictureProblem ProblemOfPicture(std::span<const uint8_t> file) {
    if (file.empty()) {
        return PictureProblem::Empty;
    }
    if (file.size() > bmp::kMaxFileBytes) {
        return PictureProblem::TooLarge;
    }
    const picture::Format format = picture::SniffFormat(file);
    if (format != picture::Format::Unknown) {
        if (picture::CheckStructure(format, file)) {
            return PictureProblem::None;
        }
        // Whole but declaring more than the limits, or broken.
        return picture::DeclaredSize(format, file) ? PictureProblem::TooLarge
                                                   : PictureProblem::Damaged;
    }
    // The cache takes every other file for a BMP file.
    if (!bmp::HasBmpSignature(file)) {
        return PictureProblem::NotAPicture;
    }
    return bmp::PlanDib(file) ? PictureProblem::None : BmpRefusal(file);
}

} // namespace rivelle
