#pragma once
// Draws one markup text into a rectangle of a device context, as a display window paints.
#include "frame/text.h"

#include <windows.h>

#include <memory>

namespace rivelle {

// Parses `text` anew and draws it: each run in its own font and colour, wrapped at spaces
// when `wordWrap` is on, each run centred by itself when `center` is on, lines advanced by
// `lineHeight` (not finite: 1.2), images from the image cache. The caller has set the
// background mode to TRANSPARENT; the text colour is left at the last run's. rect.bottom is
// not used. Nothing is kept between calls but the cached bitmaps.
void RenderMarkup(HDC dc, const RECT& rect, frame::TextView text, bool wordWrap, bool center,
                  float lineHeight);

// One window's markup, laid out by its first paint and kept for the next: a repaint neither
// parses nor measures, and draws only the text the clip box can show, with the same calls and
// so the same pixels as RenderMarkup. It is laid out again when the text, the rectangle, the
// options or the context's resolution differ from the last paint's. What it keeps is freed
// with it.
class KeptMarkup {
public:
    KeptMarkup() noexcept;
    ~KeptMarkup();
    KeptMarkup(KeptMarkup&&) noexcept;
    KeptMarkup& operator=(KeptMarkup&&) noexcept;

    // Draws `text` as RenderMarkup does, and returns true. Markup with images is not kept (its
    // image paths read host variables, and reading them may run host code): false then, with
    // nothing drawn, and the caller draws it with RenderMarkup. So is every context that is
    // not in plain pixels.
    bool Draw(HDC dc, const RECT& rect, frame::TextView text, bool wordWrap, bool center,
              float lineHeight);

    struct Layout;

private:
    std::unique_ptr<Layout> layout_;
};

// How the fonts of a paint are made: CreateFontIndirectW (what CreateFontW calls), unless
// tests put a function in its place to see the arguments or to make creation fail. Null
// restores the system's.
using FontMaker = HFONT(WINAPI*)(const LOGFONTW* font);
void SetFontMaker(FontMaker maker) noexcept;

} // namespace rivelle
