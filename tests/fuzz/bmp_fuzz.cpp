// Any bytes through the BMP checks and the RLE expansion: no read outside the buffer, and an
// accepted file's plan is consistent with what CreateDIBSection will be given.
#include "rivelle/images/bmp.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const auto plan = rivelle::bmp::PlanDib(file);
    if (!plan) {
        return 0;
    }
    if (plan->width < 1 || plan->width > rivelle::bmp::kMaxSide || plan->height < 1 ||
        plan->height > rivelle::bmp::kMaxSide || plan->pixelBytes > rivelle::bmp::kMaxPixelBytes ||
        plan->info.size() < 40 || plan->info.size() > 40 + 4 * 256) {
        __builtin_trap();
    }
    const auto pixels = plan->Pixels(file);
    if (pixels.size() != plan->pixelBytes) {
        __builtin_trap();
    }
    // Touch every row byte, as the copy into the DIB section will.
    volatile uint8_t sum = 0;
    for (const uint8_t byte : pixels) {
        sum = static_cast<uint8_t>(sum + byte);
    }
    return 0;
}
