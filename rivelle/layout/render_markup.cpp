#include "rivelle/layout/render_markup.h"

#include "frame/handles.h"
#include "rivelle/images/image_cache.h"
#include "rivelle/layout/layout.h"
#include "rivelle/markup/markup.h"

#include <climits>
#include <optional>

namespace rivelle {

namespace {

using layout::FontMetrics;
using layout::FoundImage;

int TextLength(frame::TextView text) {
    return text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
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

// The layout's canvas over one device context. A run's font is made when the run begins
// and deleted when it ends; the previous font is selected back first.
class GdiCanvas final : public layout::Canvas {
public:
    explicit GdiCanvas(HDC dc) : dc_(dc) {}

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
        runFont_.reset(MakeFont(style.size, style.bold, style.italic, style.underline,
                                style.strike, style.font.c_str()));
        // Without a font of its own the run uses whatever the context has selected.
        if (runFont_) {
            selection_.emplace(dc_, runFont_.get());
        }
        return SelectedMetrics(dc_);
    }

    void EndRun() noexcept override {
        selection_.reset();
        runFont_.reset();
    }

    void SetTextColor(markup::ColorRef color) override { ::SetTextColor(dc_, color); }

    int32_t MeasureText(frame::TextView text) override {
        SIZE size{};
        if (!GetTextExtentPoint32W(dc_, text.data(), TextLength(text), &size)) {
            return 0;
        }
        return size.cx;
    }

    void DrawText(int32_t x, int32_t y, frame::TextView text) override {
        TextOutW(dc_, x, y, text.data(), TextLength(text));
    }

    std::optional<FoundImage> FindImage(frame::TextView file) override {
        if (!LoadCachedImage(file)) {
            return std::nullopt;
        }
        const CachedImage* image = FindCachedImage(file);
        if (image == nullptr) {
            return std::nullopt;
        }
        return FoundImage{reinterpret_cast<uintptr_t>(image->image), image->width,
                          image->height};
    }

    void DrawImage(const FoundImage& image, int32_t x, int32_t y, int32_t width,
                   int32_t height) override {
        const frame::unique_hdc memory(CreateCompatibleDC(dc_));
        if (!memory) {
            return;
        }
        const frame::unique_select_object selection(memory.get(),
                                                    reinterpret_cast<HBITMAP>(image.token));
        StretchBlt(dc_, x, y, width, height, memory.get(), 0, 0, image.width, image.height,
                   SRCCOPY);
    }

private:
    HDC dc_;
    frame::unique_hfont runFont_;                         // deleted after...
    std::optional<frame::unique_select_object> selection_; // ...the old font is back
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
