#pragma once
// A picture decoded from its file, before the cache takes it: the bitmap, its natural size,
// and whether it must be blended (some pixel is not fully opaque).
#include "frame/handles.h"
#include "rivelle/images/picture_format.h"

#include <cstdint>
#include <optional>
#include <span>

namespace rivelle {

struct DecodedPicture {
    frame::unique_hbitmap bitmap;
    int32_t width = 0;
    int32_t height = 0;
    bool translucent = false;
    uint64_t bytes = 0; // what its pixels take
};

// Decodes the first frame of a whole PNG, JPEG or GIF file (already checked by
// picture::CheckStructure) through the system's imaging component into a top-down 32-bit
// DIB section of premultiplied BGRA. Runs on the host's thread, in the apartment the plug-in
// starts there for it (frame/ole.h) or the host's own; nothing when the component is missing
// or the file does not decode.
std::optional<DecodedPicture> DecodeWithImaging(picture::Format format,
                                                std::span<const uint8_t> file);

} // namespace rivelle
