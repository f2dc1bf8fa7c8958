#pragma once
// The process-wide cache of the decoded pictures (BMP, PNG, JPEG, GIF) named by the markup's
// image elements.
//
// A key is the image element's file text before host variables are expanded, compared
// case-sensitively. A key is loaded from disk once; afterwards every paint reuses its bitmap,
// even when the file or a host variable named in the key changes.
//
// The decoded pictures share one budget (images::BudgetLimits, picture_budget.h). A picture
// that would pass it is not decoded: to make room, pictures that no paint has used for a while
// are dropped (never one a paint still going on has found: see PicturePaint), and a dropped
// picture is read again when it is next shown. A key whose file was read and gave no picture
// (damaged, another format, over the limits or the budget) is remembered with the text it
// expanded to and the file's size and time: it is not read again until one of them changes
// (or, when the budget refused it, until there is room). A file that is missing or cannot be
// opened now is looked for again at the next call, which costs no reading.
//
// Only the host's user-interface thread calls these, so nothing is locked.
#include "frame/handles.h"
#include "frame/text.h"
#include "rivelle/images/picture_budget.h"

#include <windows.h>

#include <cstddef>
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

// Held by a paint for its length (a window's WM_PAINT, whichever layout draws it): every
// picture found meanwhile stays in the cache, however much room another picture needs, until
// the paint ends. Paints may nest (host code run during a paint may paint another window):
// what a nested paint found stays until the outermost one ends.
class PicturePaint {
public:
    PicturePaint() noexcept;
    ~PicturePaint();
    PicturePaint(const PicturePaint&) = delete;
    PicturePaint& operator=(const PicturePaint&) = delete;
};

// `file` with the host variables it names expanded through GetVariable, as the cache reads
// it (a name the host has no value for stays as it is written).
frame::Text ExpandPicturePath(frame::TextView file);

// Expands host variables in `key` (on every call, through GetVariable), then returns true when
// the cache holds the key, loading the file now if it does not yet (or no longer).
bool LoadCachedImage(frame::TextView key) noexcept;

// The entry of `key`, or null when it is not loaded. The pointer stays valid until the
// picture is dropped: to the end of the current PicturePaint, else until the next load.
const CachedImage* FindCachedImage(frame::TextView key) noexcept;

// Deletes every cached bitmap and forgets every failure.
void ReleaseImageCache() noexcept;

// The budget in force (tests set smaller ones); it applies from the next load on.
void SetPictureLimits(const images::BudgetLimits& limits) noexcept;
// What the decoded pictures take now, in bytes.
uint64_t PictureBytesInUse() noexcept;

} // namespace rivelle
