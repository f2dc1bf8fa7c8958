// Any bytes through the BMP checks and the RLE expansion: no read outside the buffer, an
// accepted file's plan is consistent with what CreateDIBSection will be given, and a plan made
// from the head of the file (as the image cache reads it) agrees with one from the whole file.
#include "rivelle/images/bmp.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Smaller than the cache's head, so that rows often lie past it, but larger than any header
// with its masks and colour table.
constexpr size_t kHeadBytes = 2048;

void CheckPlan(const rivelle::bmp::DibPlan& plan, std::span<const uint8_t> file) {
    using namespace rivelle::bmp;
    if (plan.width < 1 || plan.width > kMaxSide || plan.height < 1 || plan.height > kMaxSide ||
        plan.pixelBytes > kMaxPixelBytes || plan.info.size() < 40 ||
        plan.info.size() > 40 + 4 * 256) {
        __builtin_trap();
    }
    const auto pixels = plan.Pixels(file);
    if (pixels.size() != plan.pixelBytes) {
        __builtin_trap();
    }
    // Touch every row byte, as the copy into the DIB section will.
    volatile uint8_t sum = 0;
    for (const uint8_t byte : pixels) {
        sum = static_cast<uint8_t>(sum + byte);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const auto whole = rivelle::bmp::PlanDib(file);
    if (whole) {
        CheckPlan(*whole, file);
    }
    const auto head = rivelle::bmp::PlanDibHead(file.first(std::min(size, kHeadBytes)), size);
    if (!head) {
        if (whole) {
            __builtin_trap(); // the head holds every header, so it must judge alike
        }
    } else if (!head->runLength) {
        if (!whole || whole->info != head->info || whole->pixelOffset != head->pixelOffset ||
            whole->pixelBytes != head->pixelBytes) {
            __builtin_trap();
        }
    }
    return 0;
}
