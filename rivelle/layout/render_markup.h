#pragma once
// Draws one markup text into a rectangle of a device context, as a display window paints.
#include "frame/text.h"

#include <windows.h>

#include <memory>

namespace rivelle {

namespace layout {
struct Placement;
}
namespace markup {
struct ParsedMarkup;
}

class KeptMarkup;

// Parses `text` anew, lays it out by line boxes (rivelle/layout/layout.h) and draws it: each
// run in its own font and colour, wrapped at spaces when `wordWrap` is on, each line centred
// as a whole when `center` is on, lines advanced by `lineHeight` (not finite: 1.2; above 10:
// 10), images from the image cache. The caller has set the background mode to TRANSPARENT;
// the text colour is left at the last run's. rect.bottom is not used. Returns the layout, for
// a display window to keep (empty for a context that is not in plain pixels). Image paths
// read host variables: host code may run. It holds a PicturePaint: a picture it laid out is
// still in the cache when it is drawn, whatever room a later picture of the text needed. With
// `standIns` (the editor's preview), a picture that cannot be had takes the place a picture of
// kStandInSize would take, at the size its element gives, and is drawn as nothing: its piece's
// image token is 0.
KeptMarkup RenderMarkup(HDC dc, const RECT& rect, frame::TextView text, bool wordWrap, bool center,
                        float lineHeight, bool standIns = false);

// The natural width and height of a stand-in for a picture that cannot be had.
inline constexpr int32_t kStandInSize = 48;

// One window's markup, laid out by a paint and kept for the next: a repaint neither parses
// nor measures, and draws only what the clip box can show, with the same calls and so the
// same pixels as RenderMarkup. It is laid out again when the text, the rectangle, the options,
// the context's resolution or the font smoothing differ from the layout's, or when a font of
// it no longer measures as it did (a font installed or removed, a changed substitution). What
// it keeps is freed with it.
class KeptMarkup {
public:
    KeptMarkup() noexcept;
    ~KeptMarkup();
    KeptMarkup(KeptMarkup&&) noexcept;
    KeptMarkup& operator=(KeptMarkup&&) noexcept;

    // Draws `text` as RenderMarkup does, and returns true. When that needs a new layout of
    // markup with images (whose paths read host variables, and reading them may run host
    // code), or when a picture of the layout is no longer in the cache: false, with nothing
    // drawn; the caller draws a copy of the text with RenderMarkup and may keep what it
    // returns. So for every context that is not in plain pixels.
    bool Draw(HDC dc, const RECT& rect, frame::TextView text, bool wordWrap, bool center,
              float lineHeight);

    // What the last layout placed, and the markup it placed: for hit tests and previews. Null
    // when nothing is kept.
    const layout::Placement* placement() const noexcept;
    const markup::ParsedMarkup* markup() const noexcept;
    // Whether what is kept was laid out from `text`.
    bool Holds(frame::TextView text) const noexcept;

    struct Layout;
    explicit KeptMarkup(std::unique_ptr<Layout> layout) noexcept;

private:
    std::unique_ptr<Layout> layout_;
};

// Deletes the contexts that keep fonts in use while a repaint of many styles draws (made by the
// first such paint, at most 64 GDI objects for the process): at unload.
void ReleaseFontHolds() noexcept;

// How the fonts of a paint are made: CreateFontIndirectW (what CreateFontW calls), unless
// tests put a function in its place to see the arguments or to make creation fail. Null
// restores the system's.
using FontMaker = HFONT(WINAPI*)(const LOGFONTW* font);
void SetFontMaker(FontMaker maker) noexcept;

} // namespace rivelle
