#pragma once
// Draws one markup text into a rectangle of a device context, as a display window paints.
#include "frame/text.h"

#include <windows.h>

namespace rivelle {

// Parses `text` anew and draws it: each run in its own font and colour, wrapped at spaces
// when `wordWrap` is on, each run centred by itself when `center` is on, lines advanced by
// `lineHeight` (not finite: 1.2), images from the image cache. The caller has set the
// background mode to TRANSPARENT; the text colour is left at the last run's. rect.bottom is
// not used. Nothing is kept between calls but the cached bitmaps.
void RenderMarkup(HDC dc, const RECT& rect, frame::TextView text, bool wordWrap, bool center,
                  float lineHeight);

} // namespace rivelle
