#pragma once
// Why the image cache will not show a picture file, named by the checks the cache itself runs
// before it decodes (BMP plans, PNG, JPEG and GIF structure walks, the size limits), for tools
// that tell an author what went wrong. Pure logic: no windows.h.
#include <cstdint>
#include <span>

namespace rivelle {

enum class PictureProblem : uint8_t {
    None,        // the checks pass (the system's decoder may still refuse a PNG, JPEG or GIF)
    Empty,       // a file of no bytes
    TooLarge,    // a file over bmp::kMaxFileBytes, or a picture over the size limits
    NotAPicture, // neither a BMP nor a PNG, JPEG or GIF file
    Unsupported, // a BMP of a kind that is not shown
    Damaged,     // cut short or broken inside
};

// `file` is the whole file.
PictureProblem ProblemOfPicture(std::span<const uint8_t> file);

} // namespace rivelle
