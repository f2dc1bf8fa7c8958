#include "rivelle/layout/render_markup.h"

#include "rivelle/images/image_cache.h"
#include "rivelle/layout/gdi_canvas.h"
#include "rivelle/markup/markup.h"

#include <new>
#include <utility>

namespace rivelle {

namespace {

// Whether fonts made for a kept layout stay with it between paints, or are made again by
// every paint that draws it. Measured, the two paint alike (making a font and deleting it is
// cheap next to drawing with it), and a layout that keeps no font between paints holds no GDI
// handle, however many windows a page shows.
constexpr bool kKeepFonts = false;

void ReleaseFonts(KeptMarkup::Layout& layout) noexcept {
    if (!kKeepFonts) {
        for (RunFont& font : layout.fonts) {
            font.font.reset();
        }
    }
}

// Markup without "img" in any case has no image element; other markup must be parsed to know.
bool MayHoldPictures(frame::TextView text) noexcept {
    for (size_t k = 0; k + 2 < text.size(); ++k) {
        if ((text[k] | 0x20) == L'i' && (text[k + 1] | 0x20) == L'm' &&
            (text[k + 2] | 0x20) == L'g') {
            return true;
        }
    }
    return false;
}

} // namespace

KeptMarkup::KeptMarkup() noexcept = default;
KeptMarkup::~KeptMarkup() = default;
KeptMarkup::KeptMarkup(KeptMarkup&&) noexcept = default;
KeptMarkup& KeptMarkup::operator=(KeptMarkup&&) noexcept = default;
KeptMarkup::KeptMarkup(std::unique_ptr<Layout> layout) noexcept : layout_(std::move(layout)) {}

const layout::Placement* KeptMarkup::placement() const noexcept {
    return layout_ != nullptr ? &layout_->placement : nullptr;
}

const markup::ParsedMarkup* KeptMarkup::markup() const noexcept {
    return layout_ != nullptr ? &layout_->markup : nullptr;
}

bool KeptMarkup::Holds(frame::TextView text) const noexcept {
    return layout_ != nullptr && layout_->text == text;
}

bool KeptMarkup::Draw(HDC dc, const RECT& rect, frame::TextView text, bool wordWrap, bool center,
                      float lineHeight) {
    if (!PlainPixels(dc)) {
        return false;
    }
    const layout::DrawOptions options{wordWrap, center, lineHeight};
    try {
        if (layout_ != nullptr && layout_->text == text &&
            layout_->inputs == InputsOf(dc, rect, options)) {
            const bool drawn = PaintLayout(dc, *layout_, true);
            ReleaseFonts(*layout_);
            if (drawn) {
                return true;
            }
            if (layout_->hasPictures) {
                layout_.reset();
                return false;
            }
        }
        layout_.reset();
        if (MayHoldPictures(text)) {
            // Laid out by the caller, whose copy of the text outlives any host code.
            return false;
        }
        layout_ = LayOutOnCanvas(dc, rect, text, options);
        PaintLayout(dc, *layout_, false);
        ReleaseFonts(*layout_);
        return true;
    } catch (const std::bad_alloc&) {
        layout_.reset();
        return false;
    }
}

KeptMarkup RenderMarkup(HDC dc, const RECT& rect, frame::TextView text, bool wordWrap, bool center,
                        float lineHeight, bool standIns) {
    // A picture the layout found is still there when it is drawn, whatever room a later
    // picture of the same text needs: the placement names it by its key.
    const PicturePaint pictures;
    std::unique_ptr<KeptMarkup::Layout> made =
        LayOutOnCanvas(dc, rect, text, {wordWrap, center, lineHeight}, standIns);
    PaintLayout(dc, *made, false);
    ReleaseFonts(*made);
    if (!PlainPixels(dc)) {
        made.reset();
    }
    return KeptMarkup(std::move(made));
}

} // namespace rivelle
