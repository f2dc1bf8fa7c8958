#pragma once
// Layout of parsed markup by line boxes: walks the items with a pen, wrapping, lining up the
// baselines of runs of different sizes, placing and scaling images, and centring each line as
// a whole. It draws nothing: it returns what it placed (a Placement), and painting, hit tests
// and previews read that. Pure logic: every font and measurement goes through a Canvas, so
// the positions can be checked natively with a fake and the real one is a thin layer over GDI.
//
// Positions are 32-bit device pixels. Every sum and product is formed in 64 bits (or in double
// for the line-height factor) and saturated to the 32-bit range, so no size or rectangle an
// author writes can wrap around.
#include "rivelle/markup/markup.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace rivelle::layout {

using markup::ColorRef;
using markup::RunStyle;
using markup::TextView;

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0; // not used by the layout: lines below the rectangle are laid out too
};

// The canvas's name for a font of its own (FontMetrics::font) is 0 or more; these are not.
inline constexpr int32_t kOwnFont = -1;      // the context's own: the run's could not be made
inline constexpr int32_t kUncachedFont = -2; // made again from the run's style when drawn

struct FontMetrics {
    int32_t height = 0; // cell height (tmHeight)
    int32_t ascent = 0; // tmAscent
    int32_t font = kOwnFont;
    // The widths of the parts of the run add up to the width of their whole, and a part drawn
    // where the one before it ends draws as if both were drawn in one call: consecutive parts
    // of one run on one line are then one piece.
    bool joinable = false;
};

// An image the canvas found: its natural size and whatever the canvas needs to draw it. The
// token is valid only until the canvas finds (and so perhaps loads) the next image.
struct FoundImage {
    uintptr_t token = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct DrawOptions {
    bool wordWrap = false;
    bool center = false;
    float lineHeight = 1.2f; // a value that is not finite is taken as 1.2; above 10 as 10
};

// What the layout needs of a device context: measurements only.
class Canvas {
public:
    // Metrics of "Arial" at `size` pixels, weight 400; asked once per layout.
    virtual FontMetrics ReferenceMetrics(int32_t size) = 0;
    // Selects the font of the run's style (or the context's own when it cannot be made) and
    // returns its metrics; EndRun ends the run. Every text measured until then is a part of
    // run.text.
    virtual FontMetrics BeginRun(const markup::TextRun& run) = 0;
    virtual void EndRun() noexcept = 0;
    // Width of `text` in the run's font.
    virtual int32_t MeasureText(TextView text) = 0;
    // The image of an element's file text, loading it if need be; nothing when it cannot be had.
    virtual std::optional<FoundImage> FindImage(TextView file) = 0;

protected:
    ~Canvas() = default; // never deleted through this type
};

enum class PieceKind : uint8_t { Text, Picture };

inline constexpr int32_t kNotClipped = std::numeric_limits<int32_t>::max();

// One thing placed: a part of a run on one line, or a picture.
struct Piece {
    PieceKind kind = PieceKind::Text;
    // A picture placed by its align text ("center", "right") rather than by the pen: it does
    // not move with its line when the line is centred.
    bool aligned = false;
    // In ParsedMarkup::items: the TextRun (its style) or the ImageItem (whose file text is the
    // picture's key in the image cache).
    uint32_t item = 0;
    uint32_t start = 0;  // text: the part of the run's text, from
    uint32_t length = 0; // ...for so many code units
    uint32_t line = 0;   // in Placement::lines
    // The box: for text, the font's cell (x, y is where TextOutW draws it) and the measured
    // width; for a picture, the rectangle it is stretched onto.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0; // text: y plus the font's ascent; picture: its bottom
    // Text: drawn only left of this x (it lies beside a right-aligned picture that starts
    // there); kNotClipped when nothing is beside it.
    int32_t clipRight = kNotClipped;
    int32_t font = kOwnFont; // text: FontMetrics::font of its run
    ColorRef color = 0;      // text: its run's colour
    FoundImage image;        // picture: its natural size (the token only as FoundImage says)
};

struct Line {
    int32_t top = 0;
    // How far below its top the next line starts (its step); for the last line, the step a
    // wrap would take, or what its tallest picture needs.
    int32_t height = 0;
    int32_t baseline = 0; // top plus the reference font's ascent: every run's baseline
    uint32_t firstPiece = 0;
    uint32_t pieceCount = 0;
};

// Everything the layout placed. The pieces are in the order of the items (and of painting);
// the pieces of one line follow each other.
struct Placement {
    std::vector<Piece> pieces;
    std::vector<Line> lines;
};

// Where the first line starts: inside the margins of `rect`.
struct LayoutPen {
    int32_t x = 0;        // where the next run or image starts
    int32_t y = 0;        // top of the current line
    int32_t areaLeft = 0; // horizontal area of lines and aligned images
    int32_t areaRight = 0;
    int32_t centerX = 0; // centre line of centred lines
};

LayoutPen StartPen(const Rect& rect);

// Lays the items of `markup` out into `rect`. Keeps nothing between calls.
Placement LayOut(const markup::ParsedMarkup& markup, const Rect& rect, const DrawOptions& options,
                 Canvas& canvas);

// The text of a text piece: a view into its run.
TextView PieceText(const markup::ParsedMarkup& markup, const Piece& piece);

// The link whose placed words or picture hold the point: the box of a piece, its right column
// and bottom row outside it (text beside a right-aligned picture ends where it is clipped);
// where pieces overlap, the one painted last. 0 when the point is on no link.
markup::LinkNumber LinkAt(const markup::ParsedMarkup& markup, const Placement& placement, int32_t x,
                          int32_t y);

// The smallest rectangle around every piece of the link (right and bottom outside it); empty
// (all 0) when nothing of it was placed.
Rect LinkBounds(const markup::ParsedMarkup& markup, const Placement& placement,
                markup::LinkNumber link);

} // namespace rivelle::layout
