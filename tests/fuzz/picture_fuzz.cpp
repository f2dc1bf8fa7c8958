// Any bytes through the recognition and structure checks of PNG, JPEG and GIF files: no read
// outside the buffer, an accepted size within the limits, and a file that was whole stays
// accepted, with the same size, whatever follows the end of its first picture. The reason
// named for a file that will not show agrees with the checks that refuse it.
#include "rivelle/images/bmp.h"
#include "rivelle/images/picture_format.h"
#include "rivelle/images/picture_problem.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rivelle::picture;
    const std::span<const uint8_t> file(data, size);
    const Format format = SniffFormat(file);
    for (const Format asked : {Format::Png, Format::Jpeg, Format::Gif, Format::Unknown}) {
        const auto checked = CheckStructure(asked, file);
        if (!checked) {
            continue;
        }
        if (asked != format || !FitsLimits(checked->width, checked->height)) {
            __builtin_trap();
        }
    }
    if (size > 0) {
        const auto shorter = CheckStructure(format, file.first(size - 1));
        const auto whole = CheckStructure(format, file);
        if (shorter &&
            (!whole || whole->width != shorter->width || whole->height != shorter->height)) {
            __builtin_trap();
        }
    }
    // No problem exactly when the cache's own checks pass: the structure walk for a PNG, JPEG
    // or GIF file, the BMP plan for any other.
    const bool shown = format != Format::Unknown ? CheckStructure(format, file).has_value()
                                                 : rivelle::bmp::PlanDib(file).has_value();
    const rivelle::PictureProblem problem = rivelle::ProblemOfPicture(file);
    if ((problem == rivelle::PictureProblem::None) != (size > 0 && shown)) {
        __builtin_trap();
    }
    volatile bool translucent = AnyTranslucent(file);
    (void)translucent;
    return 0;
}
