#include "rivelle/layout/layout.h"

#include "frame/lower.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

namespace rivelle::layout {

namespace {

constexpr int32_t kMargin = 4;
constexpr int32_t kImageGap = 5;
constexpr float kDefaultLineHeight = 1.2f;

int32_t Saturate(int64_t value) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < low ? low : (value > high ? high : value));
}

int32_t Add(int64_t a, int64_t b) {
    return Saturate(a + b);
}

// Int((base) x factor): the product in double, truncated toward zero, saturated.
int32_t ScaledAdvance(double base, float factor) {
    const double product = std::trunc(base * static_cast<double>(factor));
    if (!(product > std::numeric_limits<int32_t>::min())) { // also catches NaN
        return std::numeric_limits<int32_t>::min();
    }
    if (product >= std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(product);
}

bool IsWord(TextView text, TextView lowerWord) {
    return frame::ToLower(text) == lowerWord;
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

class Pass {
public:
    Pass(const markup::ParsedMarkup& markup, const Rect& rect, const DrawOptions& options,
         Canvas& canvas)
        : canvas_(canvas), pen_(StartPen(rect, options.center)), wordWrap_(options.wordWrap),
          center_(options.center),
          lineHeight_(std::isfinite(options.lineHeight) ? options.lineHeight : kDefaultLineHeight),
          referenceSize_(markup.referenceSize),
          reference_(canvas.ReferenceMetrics(markup.referenceSize)) {}

    void operator()(const markup::TextRun& run) { DrawRun(run); }
    void operator()(const markup::LineBreak& lineBreak) { LineFeed(lineBreak.size); }
    void operator()(const markup::ImageItem& image) { DrawImage(image); }

private:
    void NewLine(int32_t advance) {
        pen_.x = pen_.lineLeft;
        pen_.y = Add(pen_.y, advance);
    }

    void DrawRun(const markup::TextRun& run) {
        const RunScope scope(canvas_, run);
        const int64_t shift = int64_t{reference_.ascent} - scope.metrics().ascent;
        canvas_.SetTextColor(run.style.color);
        if (wordWrap_ && pen_.rightLimit > 0 && !center_) {
            DrawWrapped(run.text, shift);
            return;
        }
        const int32_t width = canvas_.MeasureText(run.text);
        const int32_t drawY = Add(pen_.y, shift);
        if (center_) {
            canvas_.DrawText(Add(pen_.centerX, -(int64_t{width} / 2)), drawY, run.text, width);
            pen_.x = pen_.centerX;
        } else {
            canvas_.DrawText(pen_.x, drawY, run.text, width);
            pen_.x = Add(pen_.x, width);
        }
    }

    // Each piece runs up to and including the next space; a piece is never split.
    void DrawWrapped(TextView text, int64_t shift) {
        const int32_t wrapAdvance = ScaledAdvance(reference_.height + 2.0, lineHeight_);
        while (!text.empty()) {
            const size_t space = text.find(L' ');
            const size_t length = space == TextView::npos ? text.size() : space + 1;
            const TextView piece = text.substr(0, length);
            text.remove_prefix(length);
            const int32_t width = canvas_.MeasureText(piece);
            if (int64_t{pen_.x} + width > pen_.rightLimit && pen_.x > pen_.lineLeft) {
                NewLine(wrapAdvance);
            }
            canvas_.DrawText(pen_.x, Add(pen_.y, shift), piece, width);
            pen_.x = Add(pen_.x, width);
        }
    }

    void LineFeed(int32_t size) { NewLine(ScaledAdvance(size + 8.0, lineHeight_)); }

    void DrawImage(const markup::ImageItem& item) {
        const std::optional<FoundImage> found = canvas_.FindImage(item.file);
        if (!found) {
            return;
        }
        const int64_t naturalWidth = found->width;
        const int64_t naturalHeight = found->height;
        int32_t width = item.width != 0 ? item.width : found->width;
        int32_t height = item.height != 0 ? item.height : found->height;
        // One given dimension scales the other in proportion.
        if (item.width > 0 && item.height == 0 && naturalWidth != 0) {
            height = Saturate(naturalHeight * width / naturalWidth);
        } else if (item.height > 0 && item.width == 0 && naturalHeight != 0) {
            width = Saturate(naturalWidth * height / naturalHeight);
        }

        const bool alignCenter = IsWord(item.align, L"center");
        const bool alignRight = IsWord(item.align, L"right");
        int32_t drawX = pen_.x;
        if (alignCenter) {
            drawX = Add(pen_.areaLeft, (int64_t{pen_.areaRight} - pen_.areaLeft - width) / 2);
        } else if (alignRight) {
            drawX = Add(pen_.areaRight, -int64_t{width});
        }
        // Only an image without align text wraps, by the reference size.
        if (wordWrap_ && item.align.empty() && int64_t{pen_.x} + width > pen_.rightLimit &&
            pen_.x > pen_.lineLeft) {
            NewLine(referenceSize_);
            drawX = pen_.x;
        }
        canvas_.DrawImage(*found, drawX, pen_.y, width, height);

        if (item.align.empty() || IsWord(item.align, L"left")) {
            pen_.x = Add(pen_.x, width);
        } else if (!alignRight) {
            NewLine(Saturate(int64_t{height} + kImageGap));
        }
    }

    Canvas& canvas_;
    LayoutPen pen_;
    bool wordWrap_;
    bool center_;
    float lineHeight_;
    int32_t referenceSize_;
    FontMetrics reference_;
};

} // namespace

LayoutPen StartPen(const Rect& rect, bool center) {
    LayoutPen pen;
    pen.centerX = Saturate((int64_t{rect.left} + rect.right) / 2);
    pen.areaLeft = Add(rect.left, kMargin);
    pen.areaRight = Add(rect.right, -kMargin);
    pen.lineLeft = center ? pen.centerX : pen.areaLeft;
    pen.rightLimit = pen.areaRight;
    pen.x = pen.lineLeft;
    pen.y = Add(rect.top, kMargin);
    return pen;
}

void LayOut(const markup::ParsedMarkup& markup, const Rect& rect, const DrawOptions& options,
            Canvas& canvas) {
    Pass pass(markup, rect, options, canvas);
    for (const markup::LayoutItem& item : markup.items) {
        std::visit(pass, item);
    }
}

} // namespace rivelle::layout
