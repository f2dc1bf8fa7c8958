#include "rivelle/layout/render_markup.h"

#include "frame/handles.h"
#include "rivelle/images/image_cache.h"
#include "rivelle/layout/layout.h"
#include "rivelle/markup/markup.h"

#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace rivelle {

namespace {

using layout::FontMetrics;
using layout::FoundImage;

int TextLength(frame::TextView text) {
    return text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
}

// A negative size mirrors the image; -2^31 has no positive counterpart, and GDI
// implementations that take the absolute value divide by zero on it.
int Mirrorable(int32_t size) {
    return size == INT_MIN ? -INT_MAX : size;
}

FontMetrics SelectedMetrics(HDC dc) {
    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(dc, &metrics)) {
        return {};
    }
    return {metrics.tmHeight, metrics.tmAscent};
}

// A positive height asks for that cell height in pixels; every other argument is the
// system's default (ANSI character set, default precisions, quality and pitch).
HFONT MakeFont(int32_t height, bool bold, bool italic, bool underline, bool strike,
               const wchar_t* face) {
    return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, strike,
                       ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

// Pieces may be joined into one TextOutW only when the system places their glyphs side by
// side at the sums of their advances, which is what GetTextExtentPoint32W measures: scripts
// without shaping or reordering (Latin), no control characters.
bool JoinableText(frame::TextView text) {
    for (const wchar_t unit : text) {
        if (unit < 0x20 || unit > 0x24F) {
            return false;
        }
    }
    return true;
}

// A run's font with what the layout reads of it.
struct RunFont {
    markup::RunStyle style; // the colour is not part of the font
    frame::unique_hfont font;
    FontMetrics metrics;
    bool joinable = false; // no overhang, so extents are exact advance sums
};

bool SameFont(const markup::RunStyle& a, const markup::RunStyle& b) {
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.strike == b.strike && a.font == b.font;
}

// The layout's canvas over one device context, for one paint.
//
// Each run's font is selected while the run is drawn and the previous font selected back
// after it. Fonts of equal style are made once per paint and deleted when the paint ends
// (at most kMaxFonts of them; further styles get a font per run). Nothing outlives the paint.
//
// Word-wrapped runs arrive piece by piece, each drawn where the one before it ended; such
// pieces are joined into one TextOutW call, which draws the same pixels at a fraction of the
// cost of a call per word.
class GdiCanvas final : public layout::Canvas {
public:
    explicit GdiCanvas(HDC dc) : dc_(dc) {}
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;
    ~GdiCanvas() override { EndRun(); }

    FontMetrics ReferenceMetrics(int32_t size) override {
        const frame::unique_hfont font(MakeFont(size, false, false, false, false, L"Arial"));
        if (!font) {
            return SelectedMetrics(dc_);
        }
        const frame::unique_select_object selection(dc_, font.get());
        return SelectedMetrics(dc_);
    }

    FontMetrics BeginRun(const markup::RunStyle& style) override {
        EndRun();
        const RunFont* font = FindFont(style);
        if (font == nullptr) {
            font = MakeRunFont(style);
        }
        if (font == nullptr) {
            // Without a font of its own the run uses whatever the context has selected.
            joinable_ = false;
            return SelectedMetrics(dc_);
        }
        selection_.emplace(dc_, font->font.get());
        joinable_ = font->joinable;
        return font->metrics;
    }

    void EndRun() noexcept override {
        Flush();
        selection_.reset();
        uncached_.font.reset();
    }

    void SetTextColor(markup::ColorRef color) override {
        Flush();
        ::SetTextColor(dc_, color);
    }

    int32_t MeasureText(frame::TextView text) override {
        SIZE size{};
        if (!GetTextExtentPoint32W(dc_, text.data(), TextLength(text), &size)) {
            // An unknown width: later pieces can no longer be placed by joining.
            joinable_ = false;
            return 0;
        }
        return size.cx;
    }

    void DrawText(int32_t x, int32_t y, frame::TextView text, int32_t width) override {
        const bool follows = !pending_.empty() && y == pendingY_ && x == pendingEnd_ &&
                             text.data() == pending_.data() + pending_.size();
        if (follows && joinable_ && JoinableText(text)) {
            pending_ = frame::TextView(pending_.data(), pending_.size() + text.size());
        } else {
            Flush();
            if (!joinable_ || !JoinableText(text)) {
                TextOutW(dc_, x, y, text.data(), TextLength(text));
                return;
            }
            pending_ = text;
            pendingX_ = x;
            pendingY_ = y;
        }
        pendingEnd_ = static_cast<int32_t>(int64_t{x} + width);
        if (int64_t{x} + width != pendingEnd_) {
            Flush(); // the next piece cannot follow past the end of the range
        }
    }

    std::optional<FoundImage> FindImage(frame::TextView file) override {
        if (!LoadCachedImage(file)) {
            return std::nullopt;
        }
        const CachedImage* image = FindCachedImage(file);
        if (image == nullptr) {
            return std::nullopt;
        }
        return FoundImage{reinterpret_cast<uintptr_t>(image->image), image->width, image->height};
    }

    void DrawImage(const FoundImage& image, int32_t x, int32_t y, int32_t width,
                   int32_t height) override {
        Flush();
        const frame::unique_hdc memory(CreateCompatibleDC(dc_));
        if (!memory) {
            return;
        }
        const frame::unique_select_object selection(memory.get(),
                                                    reinterpret_cast<HBITMAP>(image.token));
        StretchBlt(dc_, x, y, Mirrorable(width), Mirrorable(height), memory.get(), 0, 0,
                   image.width, image.height, SRCCOPY);
    }

private:
    static constexpr size_t kMaxFonts = 32;

    const RunFont* FindFont(const markup::RunStyle& style) const {
        for (const RunFont& font : fonts_) {
            if (SameFont(font.style, style)) {
                return &font;
            }
        }
        return nullptr;
    }

    // Null when the system cannot make the font; failures are not kept.
    const RunFont* MakeRunFont(const markup::RunStyle& style) {
        RunFont made{
            style,
            frame::unique_hfont(MakeFont(style.size, style.bold, style.italic, style.underline,
                                         style.strike, style.font.c_str())),
            {},
            false};
        if (!made.font) {
            return nullptr;
        }
        {
            const frame::unique_select_object selection(dc_, made.font.get());
            TEXTMETRICW metrics{};
            if (GetTextMetricsW(dc_, &metrics)) {
                made.metrics = {metrics.tmHeight, metrics.tmAscent};
                made.joinable = metrics.tmOverhang == 0;
            }
        }
        if (fonts_.size() < kMaxFonts) {
            fonts_.push_back(std::move(made));
            return &fonts_.back();
        }
        uncached_ = std::move(made);
        return &uncached_;
    }

    void Flush() noexcept {
        if (!pending_.empty()) {
            TextOutW(dc_, pendingX_, pendingY_, pending_.data(), TextLength(pending_));
            pending_ = {};
        }
    }

    HDC dc_;
    std::vector<RunFont> fonts_; // deleted after...
    RunFont uncached_;
    std::optional<frame::unique_select_object> selection_; // ...the old font is back
    bool joinable_ = false;
    frame::TextView pending_; // pieces of the current run not drawn yet
    int32_t pendingX_ = 0;
    int32_t pendingY_ = 0;
    int32_t pendingEnd_ = 0; // where the next piece must start to join them
};

} // namespace

void RenderMarkup(HDC dc, const RECT& rect, frame::TextView text, bool wordWrap, bool center,
                  float lineHeight) {
    const markup::ParsedMarkup parsed = markup::ParseMarkup(text);
    GdiCanvas canvas(dc);
    layout::LayOut(parsed, {rect.left, rect.top, rect.right, rect.bottom},
                   {wordWrap, center, lineHeight}, canvas);
}

} // namespace rivelle
