#pragma once
// The process-wide cache of the decoded pictures (BMP, PNG, JPEG, GIF) named by the markup's
// image elements.
//
// A key is the image element's file text before host variables are expanded, compared
// case-sensitively. A key is loaded from disk once; afterwards every paint reuses its bitmap,
// even when the file or a host variable named in the key changes. Failures are never cached.
// Only the host's user-interface thread calls these, so nothing is locked.
#include "frame/handles.h"
#include "frame/text.h"

#include <windows.h>

#include <cstdint>

namespace rivelle {

struct CachedImage {
    frame::unique_hbitmap image;
    int32_t width; // natural size in pixels
    int32_t height;
    frame::Text path; // the file that was read, after expansion and directory resolution
    // Some pixel is not fully opaque: the bitmap is premultiplied 32-bit BGRA, to be blended
    // over what lies below it. BMP files are always drawn as they are.
    bool translucent;
};

// Expands host variables in `key` (on every call, through GetVariable), then returns true when
// the cache holds the key, loading the file now if it does not yet.
bool LoadCachedImage(frame::TextView key) noexcept;

// The entry of `key`, or null when it was never loaded successfully. The pointer stays valid
// until the next image is loaded or ReleaseImageCache.
const CachedImage* FindCachedImage(frame::TextView key) noexcept;

// Deletes every cached bitmap and empties the cache.
void ReleaseImageCache() noexcept;

} // namespace rivelle
