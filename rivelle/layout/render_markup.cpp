#include "rivelle/layout/render_markup.h"

#include "frame/handles.h"
#include "rivelle/layout/gdi_canvas.h"
#include "rivelle/markup/markup.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <variant>

namespace rivelle {

namespace {

// Whether fonts made for a kept layout stay with it between paints, or are made again by
// every paint that draws it. Measured, the two paint alike (making a font and deleting it is
// cheap next to drawing with it), and a layout that keeps no font between paints holds no GDI
// handle, however many windows a page shows.
constexpr bool kKeepFonts = false;

HFONT MakeStyleFont(const markup::RunStyle& style) {
    return MakeFont(style.size, style.bold, style.italic, style.underline, style.strike,
                    style.font.c_str());
}

// A font kept in use for the length of a paint by a one-pixel context of its own. The system's
// glyph cache keeps the glyphs of every font in use but those of only a few fonts out of use:
// more fonts taking turns in one context than it keeps would lose their glyphs at every turn
// (under Wine, above about seven), and a paint would draw each run's glyphs anew.
class FontHold {
public:
    FontHold() noexcept = default;
    FontHold(const FontHold&) = delete;
    FontHold& operator=(const FontHold&) = delete;
    ~FontHold() {
        if (previousFont_ != nullptr) {
            SelectObject(dc_.get(), previousFont_);
        }
        if (previousBitmap_ != nullptr) {
            SelectObject(dc_.get(), previousBitmap_);
        }
    }

    bool holds() const noexcept { return static_cast<bool>(dc_); }
    void Hold(HFONT font) noexcept {
        dc_.reset(CreateCompatibleDC(nullptr));
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        // Of the same kind as a window's surface (not the context's monochrome default), so
        // that the system caches the same font for both.
        bitmap_.reset(dc_ ? CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                          : nullptr);
        if (bitmap_) {
            previousBitmap_ = SelectObject(dc_.get(), bitmap_.get());
            previousFont_ = SelectObject(dc_.get(), font);
        }
    }

private:
    frame::unique_hdc dc_;
    frame::unique_hbitmap bitmap_; // deleted after the context gave it back
    HGDIOBJ previousBitmap_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
};

// How many fonts may take turns in a paint without being held.
constexpr size_t kFontsTakingTurns = 7;

// Draws the calls of a kept layout whose cell can show in the clip box, by the same rule as a
// fresh paint (GdiCanvas::MayShow).
void DrawKeptLayout(HDC dc, KeptMarkup::Layout& layout) {
    RECT clip{};
    const bool clipped = GetClipBox(dc, &clip) != ERROR;
    const bool hold = layout.fonts.size() > kFontsTakingTurns;
    {
        FontHold holds[kMaxFonts];
        FontSelection selection(dc);
        bool colored = false;
        markup::ColorRef color = 0;
        for (const KeptText& text : layout.texts) {
            if (clipped) {
                const int64_t margin = text.cellHeight > 0 ? text.cellHeight : 0;
                if (int64_t{text.y} - margin >= clip.bottom ||
                    int64_t{text.y} + margin + margin <= clip.top) {
                    continue;
                }
            }
            HFONT font = nullptr;
            if (text.font >= 0) {
                RunFont& run = layout.fonts[static_cast<size_t>(text.font)];
                if (!run.font) {
                    run.font.reset(MakeStyleFont(run.style));
                }
                FontHold& held = holds[static_cast<size_t>(text.font)];
                if (hold && run.font && !held.holds()) {
                    held.Hold(run.font.get());
                }
                font = run.font.get();
            }
            if (font != nullptr) {
                selection.Select(font);
            } else {
                selection.SelectOwn();
            }
            if (!colored || color != text.color) {
                SetTextColor(dc, text.color);
                colored = true;
                color = text.color;
            }
            const frame::TextView drawn(layout.drawn.data() + text.start, text.length);
            TextOutW(dc, text.x, text.y, drawn.data(), TextLength(drawn));
        }
        if (layout.colored) {
            SetTextColor(dc, layout.lastColor);
        }
    }
    if (!kKeepFonts) {
        for (RunFont& font : layout.fonts) {
            font.font.reset();
        }
    }
}

} // namespace

KeptMarkup::KeptMarkup() noexcept = default;
KeptMarkup::~KeptMarkup() = default;
KeptMarkup::KeptMarkup(KeptMarkup&&) noexcept = default;
KeptMarkup& KeptMarkup::operator=(KeptMarkup&&) noexcept = default;

bool KeptMarkup::Draw(HDC dc, const RECT& rect, frame::TextView text, bool wordWrap, bool center,
                      float lineHeight) {
    if (!PlainPixels(dc)) {
        return false;
    }
    // Every value that is not finite lays out as 1.2 alike.
    const uint32_t lineHeightBits =
        std::bit_cast<uint32_t>(std::isfinite(lineHeight) ? lineHeight : 1.2f);
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const bool same = layout_ != nullptr && EqualRect(&layout_->rect, &rect) &&
                      layout_->wordWrap == wordWrap && layout_->center == center &&
                      layout_->lineHeightBits == lineHeightBits && layout_->dpiX == dpiX &&
                      layout_->dpiY == dpiY && layout_->text == text;
    if (!same) {
        layout_.reset();
        auto made = std::make_unique<Layout>();
        made->text = frame::Text(text);
        made->rect = rect;
        made->wordWrap = wordWrap;
        made->center = center;
        made->lineHeightBits = lineHeightBits;
        made->dpiX = dpiX;
        made->dpiY = dpiY;
        const markup::ParsedMarkup parsed = markup::ParseMarkup(text);
        made->kept = true;
        for (const markup::LayoutItem& item : parsed.items) {
            if (std::holds_alternative<markup::ImageItem>(item)) {
                made->kept = false;
            }
        }
        if (made->kept) {
            PaintOnCanvas(dc, parsed, rect, {wordWrap, center, lineHeight}, made.get());
        }
        if (!made->kept) {
            // Only the inputs are kept, so that the next paint knows without parsing.
            made->drawn.clear();
            made->texts.clear();
            made->fonts.clear();
        }
        layout_ = std::move(made);
    }
    if (!layout_->kept) {
        return false;
    }
    DrawKeptLayout(dc, *layout_);
    return true;
}

void RenderMarkup(HDC dc, const RECT& rect, frame::TextView text, bool wordWrap, bool center,
                  float lineHeight) {
    const markup::ParsedMarkup parsed = markup::ParseMarkup(text);
    PaintOnCanvas(dc, parsed, rect, {wordWrap, center, lineHeight});
}

} // namespace rivelle
