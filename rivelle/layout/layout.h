#pragma once
// Layout of parsed markup: walks the items with a pen, wrapping, centring and lining up the
// baselines of runs of different sizes, and places and scales images. Pure logic: every font,
// measurement and drawing goes through a Canvas, so the positions can be checked natively with
// a fake and the real one is a thin layer over GDI.
//
// Positions are 32-bit device pixels. Every sum and product is formed in 64 bits (or in double
// for the line-height factor) and saturated to the 32-bit range, so no size or rectangle an
// author writes can wrap around.
#include "rivelle/markup/markup.h"

#include <cstdint>
#include <optional>

namespace rivelle::layout {

using markup::ColorRef;
using markup::RunStyle;
using markup::TextView;

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0; // not used: lines below the rectangle are drawn and clipped
};

struct FontMetrics {
    int32_t height = 0; // cell height (tmHeight)
    int32_t ascent = 0; // tmAscent
};

// An image the canvas found: its natural size and whatever the canvas needs to draw it.
struct FoundImage {
    uintptr_t token = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct DrawOptions {
    bool wordWrap = false;
    bool center = false;
    float lineHeight = 1.2f; // a value that is not finite is taken as 1.2
};

// What the layout needs of a device context.
class Canvas {
public:
    // Metrics of "Arial" at `size` pixels, weight 400; asked once per pass.
    virtual FontMetrics ReferenceMetrics(int32_t size) = 0;
    // Selects the font of the run's style (or the context's own when it cannot be made) and
    // returns its metrics; EndRun ends the run. Every text measured or drawn until then is a
    // part of run.text.
    virtual FontMetrics BeginRun(const markup::TextRun& run) = 0;
    virtual void EndRun() noexcept = 0;
    virtual void SetTextColor(ColorRef color) = 0;
    // Width of `text` in the run's font.
    virtual int32_t MeasureText(TextView text) = 0;
    // Draws `text`, whose measured width is `width`, with the top-left corner of its cell at
    // (x, y).
    virtual void DrawText(int32_t x, int32_t y, TextView text, int32_t width) = 0;
    // The image of an element's file text, loading it if need be; nothing when it cannot be had.
    virtual std::optional<FoundImage> FindImage(TextView file) = 0;
    // Stretches all of `image` onto the rectangle at (x, y) of the given size.
    virtual void DrawImage(const FoundImage& image, int32_t x, int32_t y, int32_t width,
                           int32_t height) = 0;

protected:
    ~Canvas() = default; // never deleted through this type
};

// The state of one drawing pass.
struct LayoutPen {
    int32_t x = 0;        // where the next run or image starts
    int32_t y = 0;        // top of the current line
    int32_t lineLeft = 0; // x of every new line
    int32_t rightLimit = 0;
    int32_t centerX = 0;  // centre line of centred runs
    int32_t areaLeft = 0; // horizontal area of aligned images
    int32_t areaRight = 0;
};

LayoutPen StartPen(const Rect& rect, bool center);

// Draws the items of `markup` into `rect`. Keeps nothing between calls.
void LayOut(const markup::ParsedMarkup& markup, const Rect& rect, const DrawOptions& options,
            Canvas& canvas);

} // namespace rivelle::layout
