#include "rivelle/layout/layout.h"

#include "frame/lower.h"
#include "frame/wide_division.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace rivelle::layout {

namespace {

constexpr int32_t kMargin = 4;
// Below a centred picture, below a picture taller than its line's step, and between a
// right-aligned picture and the text that wraps beside it.
constexpr int32_t kImageGap = 5;
constexpr float kDefaultLineHeight = 1.2f;
constexpr float kLargestLineHeight = 10.0f;

int32_t Saturate(int64_t value) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < low ? low : (value > high ? high : value));
}

int32_t Add(int64_t a, int64_t b) {
    return Saturate(a + b);
}

// Int(base x factor): the single-precision factor's value times base in double, truncated
// toward zero, saturated. Both are finite, so the product is too.
int32_t ScaledAdvance(double base, float factor) {
    const double product = std::trunc(base * static_cast<double>(factor));
    if (product <= std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    if (product >= std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(product);
}

float UsedLineHeight(float factor) {
    return !std::isfinite(factor) ? kDefaultLineHeight : std::min(factor, kLargestLineHeight);
}

bool IsWord(TextView text, TextView lowerWord) {
    return frame::ToLower(text) == lowerWord;
}

uint32_t Index(size_t value) {
    return static_cast<uint32_t>(std::min<size_t>(value, std::numeric_limits<uint32_t>::max()));
}

// Ends the run on every way out, so a font never stays selected.
class RunScope {
public:
    RunScope(Canvas& canvas, const markup::TextRun& run)
        : canvas_(canvas), metrics_(canvas.BeginRun(run)) {}
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    ~RunScope() { canvas_.EndRun(); }
    const FontMetrics& metrics() const { return metrics_; }

private:
    Canvas& canvas_;
    FontMetrics metrics_;
};

// A right-aligned picture's claim on the right of the lines beside it.
struct Reservation {
    int32_t left = 0;   // the picture's left edge
    int32_t bottom = 0; // lines whose top is above this lie beside it
};

class Pass {
public:
    Pass(const markup::ParsedMarkup& markup, const Rect& rect, const DrawOptions& options,
         Canvas& canvas)
        : markup_(markup), canvas_(canvas), pen_(StartPen(rect)), wordWrap_(options.wordWrap),
          center_(options.center), lineHeight_(UsedLineHeight(options.lineHeight)),
          referenceSize_(markup.referenceSize),
          reference_(canvas.ReferenceMetrics(markup.referenceSize)),
          wrapAdvance_(ScaledAdvance(reference_.height + 2.0, lineHeight_)) {}

    Placement Run() && {
        // By std::get_if, not std::visit: a visit brings the throwing of bad_variant_access
        // (its class, its type information and its unwinding) for a state no item is in.
        for (size_t k = 0; k < markup_.items.size(); ++k) {
            item_ = Index(k);
            const auto& item = markup_.items[k];
            if (const auto* run = std::get_if<markup::TextRun>(&item)) {
                PlaceRun(*run);
            } else if (const auto* image = std::get_if<markup::ImageItem>(&item)) {
                PlaceImage(*image);
            } else if (const auto* lineBreak = std::get_if<markup::LineBreak>(&item)) {
                NewLine(ScaledAdvance(lineBreak->size + 8.0, lineHeight_));
            }
        }
        CloseLine(wrapAdvance_);
        return std::move(placement_);
    }

private:
    // ---- lines

    // The line's step: the advance its end asks for (by the reference metrics), unless a
    // picture on it is taller, when the next line starts kImageGap below that picture.
    int32_t CloseLine(int32_t advance) {
        const int32_t step =
            tallest_ > 0 && tallest_ > advance ? Add(tallest_, kImageGap) : advance;
        std::vector<Piece>& pieces = placement_.pieces;
        if (center_) {
            // The line as a whole between the margins (beside a right-aligned picture, between
            // the left margin and the picture's gap), as a run by itself was centred before.
            const int64_t width = int64_t{pen_.x} - pen_.areaLeft;
            const int32_t middle = reservations_.empty()
                                       ? pen_.centerX
                                       : Saturate((int64_t{pen_.areaLeft} + RightLimit()) / 2);
            const int64_t shift = int64_t{Add(middle, -(width / 2))} - pen_.areaLeft;
            for (size_t k = lineFirst_; k < pieces.size(); ++k) {
                if (!pieces[k].aligned) {
                    pieces[k].x = Add(pieces[k].x, shift);
                }
            }
        }
        const uint32_t line = Index(placement_.lines.size());
        for (size_t k = lineFirst_; k < pieces.size(); ++k) {
            pieces[k].line = line;
        }
        placement_.lines.push_back({pen_.y, step, Add(pen_.y, reference_.ascent), Index(lineFirst_),
                                    Index(pieces.size() - lineFirst_)});
        return step;
    }

    void NewLine(int32_t advance) {
        const int32_t step = CloseLine(advance);
        pen_.x = pen_.areaLeft;
        pen_.y = Add(pen_.y, step);
        lineFirst_ = placement_.pieces.size();
        tallest_ = 0;
        std::erase_if(reservations_,
                      [&](const Reservation& r) { return int64_t{r.bottom} <= pen_.y; });
    }

    // Where text and inline pictures of the current line wrap: the right margin, or short of
    // the right-aligned pictures beside the line.
    int32_t RightLimit() const {
        int32_t limit = pen_.areaRight;
        for (const Reservation& r : reservations_) {
            limit = std::min(limit, Add(r.left, -kImageGap));
        }
        return limit;
    }

    int32_t ClipRight() const {
        int32_t clip = kNotClipped;
        for (const Reservation& r : reservations_) {
            clip = std::min(clip, r.left);
        }
        return clip;
    }

    // ---- text

    void PlaceRun(const markup::TextRun& run) {
        const RunScope scope(canvas_, run);
        const FontMetrics& metrics = scope.metrics();
        const int64_t shift = int64_t{reference_.ascent} - metrics.ascent;
        if (!wordWrap_ || pen_.areaRight <= 0) {
            const int32_t width = canvas_.MeasureText(run.text);
            AddText(run, 0, run.text.size(), width, shift, metrics);
            return;
        }
        // Each piece runs up to and including the next space; a piece is never split.
        size_t start = 0;
        while (start < run.text.size()) {
            const size_t space = run.text.find(L' ', start);
            const size_t end = space == TextView::npos ? run.text.size() : space + 1;
            const int32_t width =
                canvas_.MeasureText(TextView(run.text).substr(start, end - start));
            if (int64_t{pen_.x} + width > RightLimit() && pen_.x > pen_.areaLeft) {
                NewLine(wrapAdvance_);
            }
            AddText(run, start, end - start, width, shift, metrics);
            start = end;
        }
    }

    void AddText(const markup::TextRun& run, size_t start, size_t length, int32_t width,
                 int64_t shift, const FontMetrics& metrics) {
        const int32_t y = Add(pen_.y, shift);
        const int32_t clip = ClipRight();
        std::vector<Piece>& pieces = placement_.pieces;
        if (metrics.joinable && pieces.size() > lineFirst_) {
            Piece& last = pieces.back();
            if (last.kind == PieceKind::Text && last.item == item_ && last.y == y &&
                last.clipRight == clip && last.start + last.length == start &&
                int64_t{last.x} + last.width == pen_.x &&
                int64_t{last.width} + width <= std::numeric_limits<int32_t>::max()) {
                last.length += Index(length);
                last.width += width;
                pen_.x = Add(pen_.x, width);
                return;
            }
        }
        Piece piece;
        piece.kind = PieceKind::Text;
        piece.item = item_;
        piece.start = Index(start);
        piece.length = Index(length);
        piece.x = pen_.x;
        piece.y = y;
        piece.width = width;
        piece.height = metrics.height;
        piece.baseline = Add(y, metrics.ascent);
        piece.clipRight = clip;
        piece.font = metrics.font;
        piece.color = run.style.color;
        pieces.push_back(piece);
        pen_.x = Add(pen_.x, width);
    }

    // ---- pictures

    void PlaceImage(const markup::ImageItem& item) {
        const std::optional<FoundImage> found = canvas_.FindImage(item.file);
        if (!found) {
            return;
        }
        const int64_t naturalWidth = found->width;
        const int64_t naturalHeight = found->height;
        int32_t width = item.width > 0 ? item.width : found->width;
        int32_t height = item.height > 0 ? item.height : found->height;
        // One given dimension scales the other in proportion (a product of two 32-bit
        // sizes, divided in 32-bit steps).
        if (item.width > 0 && item.height <= 0 && naturalWidth != 0) {
            height = Saturate(frame::DivideWideSigned(naturalHeight * width, found->width));
        } else if (item.height > 0 && item.width <= 0 && naturalHeight != 0) {
            width = Saturate(frame::DivideWideSigned(naturalWidth * height, found->height));
        }

        const bool alignCenter = IsWord(item.align, L"center");
        const bool alignRight = IsWord(item.align, L"right");
        Piece piece;
        piece.kind = PieceKind::Picture;
        piece.item = item_;
        piece.width = width;
        piece.height = height;
        piece.image = *found;
        if (alignCenter) {
            piece.aligned = true;
            piece.x = Add(pen_.areaLeft, (int64_t{pen_.areaRight} - pen_.areaLeft - width) / 2);
            Put(piece);
            NewLine(Add(height, kImageGap));
            return;
        }
        if (alignRight) {
            // At the right margin, or left of the right-aligned pictures already there; the
            // lines beside it wrap short of it.
            piece.aligned = true;
            int32_t right = pen_.areaRight;
            for (const Reservation& r : reservations_) {
                right = std::min(right, Add(r.left, -kImageGap));
            }
            piece.x = Add(right, -int64_t{width});
            Put(piece);
            reservations_.push_back({piece.x, Add(pen_.y, height)});
            return;
        }
        // Only an image without align text wraps, by the reference size.
        if (wordWrap_ && item.align.empty() && int64_t{pen_.x} + width > RightLimit() &&
            pen_.x > pen_.areaLeft) {
            NewLine(referenceSize_);
        }
        piece.x = pen_.x;
        Put(piece);
        if (item.align.empty() || IsWord(item.align, L"left")) {
            // Unaligned and left-aligned pictures follow the pen and make their line taller.
            tallest_ = std::max(tallest_, height);
            pen_.x = Add(pen_.x, width);
        } else {
            // Any other align text: where the pen is, on a line of its own from there on.
            NewLine(Add(height, kImageGap));
        }
    }

    void Put(Piece& piece) {
        piece.y = pen_.y;
        piece.baseline = Add(pen_.y, piece.height);
        placement_.pieces.push_back(piece);
    }

    const markup::ParsedMarkup& markup_;
    Canvas& canvas_;
    LayoutPen pen_;
    bool wordWrap_;
    bool center_;
    float lineHeight_;
    int32_t referenceSize_;
    FontMetrics reference_;
    int32_t wrapAdvance_;
    Placement placement_;
    uint32_t item_ = 0;
    size_t lineFirst_ = 0; // the current line's first piece
    int32_t tallest_ = 0;  // its tallest picture that follows the pen
    std::vector<Reservation> reservations_;
};

} // namespace

LayoutPen StartPen(const Rect& rect) {
    LayoutPen pen;
    pen.centerX = Saturate((int64_t{rect.left} + rect.right) / 2);
    pen.areaLeft = Add(rect.left, kMargin);
    pen.areaRight = Add(rect.right, -kMargin);
    pen.x = pen.areaLeft;
    pen.y = Add(rect.top, kMargin);
    return pen;
}

Placement LayOut(const markup::ParsedMarkup& markup, const Rect& rect, const DrawOptions& options,
                 Canvas& canvas) {
    return Pass(markup, rect, options, canvas).Run();
}

TextView PieceText(const markup::ParsedMarkup& markup, const Piece& piece) {
    if (piece.kind != PieceKind::Text || piece.item >= markup.items.size()) {
        return {};
    }
    const auto* run = std::get_if<markup::TextRun>(&markup.items[piece.item]);
    return run == nullptr ? TextView() : TextView(run->text).substr(piece.start, piece.length);
}

namespace {

markup::LinkNumber LinkOf(const markup::ParsedMarkup& markup, const Piece& piece) {
    if (piece.item >= markup.items.size()) {
        return 0;
    }
    const markup::LayoutItem& item = markup.items[piece.item];
    if (const auto* run = std::get_if<markup::TextRun>(&item)) {
        return run->link;
    }
    const auto* image = std::get_if<markup::ImageItem>(&item);
    return image != nullptr ? image->link : 0;
}

// The piece's box as a hit test and a screen reader see it: text beside a right-aligned
// picture ends where it is cut off.
Rect BoxOf(const Piece& piece) {
    return {piece.x, piece.y, std::min(Add(piece.x, piece.width), piece.clipRight),
            Add(piece.y, piece.height)};
}

} // namespace

markup::LinkNumber LinkAt(const markup::ParsedMarkup& markup, const Placement& placement, int32_t x,
                          int32_t y) {
    markup::LinkNumber found = 0;
    for (const Piece& piece : placement.pieces) {
        const Rect box = BoxOf(piece);
        if (box.left <= x && x < box.right && box.top <= y && y < box.bottom) {
            found = LinkOf(markup, piece);
        }
    }
    return found;
}

Rect LinkBounds(const markup::ParsedMarkup& markup, const Placement& placement,
                markup::LinkNumber link) {
    Rect bounds;
    bool any = false;
    for (const Piece& piece : placement.pieces) {
        const Rect box = BoxOf(piece);
        if (link != 0 && LinkOf(markup, piece) == link && box.left < box.right &&
            box.top < box.bottom) {
            bounds =
                any ? Rect{std::min(bounds.left, box.left), std::min(bounds.top, box.top),
                           std::max(bounds.right, box.right), std::max(bounds.bottom, box.bottom)}
                    : box;
            any = true;
        }
    }
    return bounds;
}

} // namespace rivelle::layout
