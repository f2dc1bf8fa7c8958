// GdiCanvas: the layout's measuring and drawing over a GDI device context.
#include "rivelle/layout/gdi_canvas.h"

#include "frame/window.h"
#include "rivelle/images/image_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace rivelle {

namespace {

using layout::FontMetrics;
using layout::FoundImage;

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

FontMaker fontMaker = nullptr;

using AlphaBlendFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

// Loaded by full path at the first translucent picture, and kept for the life of the process.
AlphaBlendFn AlphaBlender() {
    static const AlphaBlendFn blend = [] {
        const HMODULE library = frame::LoadSystemLibrary(L"msimg32.dll");
        return library != nullptr ? frame::FindFunction<AlphaBlendFn>(library, "AlphaBlend")
                                  : nullptr;
    }();
    return blend;
}

// Blends premultiplied pixels over what the target shows, onto the rectangle the layout gave.
// Blending cannot mirror: a negative size covers the same rectangle unmirrored.
void BlendOnto(AlphaBlendFn blend, HDC target, int32_t x, int32_t y, int32_t width, int32_t height,
               HDC source, const CachedImage& picture) {
    const auto start = [](int32_t at, int32_t size) {
        return static_cast<int>(std::max<int64_t>(INT_MIN, int64_t{at} + std::min(size, 0)));
    };
    const BLENDFUNCTION function{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    blend(target, start(x, width), start(y, height), std::abs(Mirrorable(width)),
          std::abs(Mirrorable(height)), source, 0, 0, picture.width, picture.height, function);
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

bool SameFont(const markup::RunStyle& a, const markup::RunStyle& b) {
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.strike == b.strike && a.font == b.font;
}

} // namespace

// The defaults: ANSI character set, default precisions, quality and pitch. The face is cut to
// what a LOGFONTW holds, as CreateFontW cuts it.
HFONT MakeFont(int32_t height, bool bold, bool italic, bool underline, bool strike,
               const wchar_t* face) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfStrikeOut = strike;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return fontMaker != nullptr ? fontMaker(&font) : CreateFontIndirectW(&font);
}

void SetFontMaker(FontMaker maker) noexcept {
    fontMaker = maker;
}

namespace {

// The layout's canvas over one device context, for one paint.
//
// Each run's font is selected over the one before (FontSelection). Fonts of equal style are
// made once per paint and deleted when the paint ends (at most kMaxFonts of them; further
// styles get a font per run).
//
// Word-wrapped runs arrive piece by piece, each drawn where the one before it ended; such
// pieces are joined into one TextOutW call, which draws the same pixels at a fraction of the
// cost of a call per word.
//
// With a KeptMarkup::Layout to fill, nothing is drawn: every call is written down, whatever
// the clip box, and the fonts are handed to the layout at the end.
class GdiCanvas final : public layout::Canvas {
public:
    explicit GdiCanvas(HDC dc, KeptMarkup::Layout* recording = nullptr)
        : dc_(dc),
          // Other contexts get every call as the layout makes it.
          plainPixels_(PlainPixels(dc)), recording_(recording), selection_(dc) {
        RECT clip{};
        if (plainPixels_ && recording_ == nullptr && GetClipBox(dc, &clip) != ERROR) {
            clipTop_ = clip.top;
            clipBottom_ = clip.bottom;
            clipRect_ = clip;
            clipped_ = true;
        }
    }
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;
    ~GdiCanvas() { Flush(); }

    FontMetrics ReferenceMetrics(int32_t size) override {
        const frame::unique_hfont font(MakeFont(size, false, false, false, false, L"Arial"));
        if (!font) {
            return SelectedMetrics(dc_);
        }
        const frame::unique_select_object selection(dc_, font.get());
        return SelectedMetrics(dc_);
    }

    FontMetrics BeginRun(const markup::TextRun& run) override {
        Flush();
        run_ = run.text;
        runExtents_ = Extents::NotTaken;
        const RunFont* font = FindFont(run.style);
        if (font == nullptr) {
            font = MakeRunFont(run.style);
        }
        if (font == nullptr) {
            // Without a font of its own the run uses the context's.
            selection_.SelectOwn();
            runFont_ = kOwnFont;
            joinable_ = false;
            const FontMetrics metrics = SelectedMetrics(dc_);
            cellHeight_ = metrics.height;
            return metrics;
        }
        selection_.Select(font->font.get());
        if (font == &uncached_) {
            runFont_ = kOwnFont;
            if (recording_ != nullptr) {
                recording_->kept = false;
            }
        } else {
            runFont_ = static_cast<int32_t>(font - fonts_.data());
        }
        joinable_ = plainPixels_ && font->joinable;
        cellHeight_ = font->metrics.height;
        return font->metrics;
    }

    // The run's font stays selected: the next run selects its own over it.
    void EndRun() noexcept override { Flush(); }

    void SetTextColor(markup::ColorRef color) override {
        Flush();
        if (recording_ != nullptr) {
            recording_->colored = true;
            recording_->lastColor = color;
        } else {
            ::SetTextColor(dc_, color);
        }
        color_ = color;
    }

    // Hands the fonts made for the recording to it.
    void HandOverFonts() {
        Flush();
        recording_->fonts = std::move(fonts_);
        fonts_.clear();
    }

    int32_t MeasureText(frame::TextView text) override {
        if (const std::optional<int32_t> width = WidthFromRunExtents(text)) {
            return *width;
        }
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
                Output(x, y, text);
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
        // Drawn right after this, before any other image is loaded.
        return FoundImage{reinterpret_cast<uintptr_t>(image), image->width, image->height};
    }

    void DrawImage(const FoundImage& image, int32_t x, int32_t y, int32_t width,
                   int32_t height) override {
        Flush();
        if (!MayShow(x, y, width, height)) {
            return;
        }
        const frame::unique_hdc memory(CreateCompatibleDC(dc_));
        if (!memory) {
            return;
        }
        const auto& picture = *reinterpret_cast<const CachedImage*>(image.token);
        const frame::unique_select_object selection(memory.get(), picture.image.get());
        // Without AlphaBlend a translucent picture is at least shown; a blend that fails draws
        // nothing rather than its premultiplied pixels.
        const AlphaBlendFn blend = picture.translucent ? AlphaBlender() : nullptr;
        if (blend != nullptr) {
            BlendOnto(blend, dc_, x, y, width, height, memory.get(), picture);
            return;
        }
        StretchBlt(dc_, x, y, Mirrorable(width), Mirrorable(height), memory.get(), 0, 0,
                   image.width, image.height, SRCCOPY);
    }

private:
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
        // Selected now, as the run is about to draw with it.
        selection_.Select(made.font.get());
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc_, &metrics)) {
            made.metrics = {metrics.tmHeight, metrics.tmAscent};
            made.joinable = metrics.tmOverhang == 0;
        }
        if (fonts_.size() < kMaxFonts) {
            fonts_.push_back(std::move(made));
            return &fonts_.back();
        }
        selection_.Release(uncached_.font.get());
        uncached_ = std::move(made);
        return &uncached_;
    }

    void Flush() noexcept {
        if (!pending_.empty()) {
            Output(pendingX_, pendingY_, pending_);
            pending_ = {};
        }
    }

    void Output(int32_t x, int32_t y, frame::TextView text) noexcept {
        if (recording_ == nullptr) {
            if (MayShow(y)) {
                TextOutW(dc_, x, y, text.data(), TextLength(text));
            }
            return;
        }
        try {
            recording_->texts.push_back(
                {x, y, recording_->drawn.size(), text.size(), runFont_, cellHeight_, color_});
            recording_->drawn.append(text);
        } catch (...) {
            // Out of memory: the recording is dropped by its owner.
            recording_->kept = false;
        }
    }

    // Text whose cell lies a whole cell height or more outside the clip box draws nothing
    // (the margin is for glyphs that reach beyond their cell); measuring it is still needed
    // for what follows. Lines far below the window cost no drawing.
    bool MayShow(int32_t y) const noexcept {
        if (!clipped_) {
            return true;
        }
        const int64_t margin = cellHeight_ > 0 ? cellHeight_ : 0;
        return int64_t{y} - margin < clipBottom_ && int64_t{y} + margin + margin > clipTop_;
    }

    // StretchBlt draws only inside its destination rectangle (mirrored for negative sizes).
    bool MayShow(int32_t x, int32_t y, int32_t width, int32_t height) const noexcept {
        if (!clipped_) {
            return true;
        }
        const int64_t left = std::min<int64_t>(x, int64_t{x} + width);
        const int64_t right = std::max<int64_t>(x, int64_t{x} + width);
        const int64_t top = std::min<int64_t>(y, int64_t{y} + height);
        const int64_t bottom = std::max<int64_t>(y, int64_t{y} + height);
        return left < clipRect_.right && right > clipRect_.left && top < clipRect_.bottom &&
               bottom > clipRect_.top;
    }

    // The width of a part of the run from the run's partial extents, taken with one call per
    // run: for fonts and text where extents are sums of advances (see JoinableText) this is
    // what GetTextExtentPoint32W of the part gives, without a call per word.
    std::optional<int32_t> WidthFromRunExtents(frame::TextView text) {
        const bool insideRun =
            text.data() >= run_.data() && text.data() + text.size() <= run_.data() + run_.size();
        if (!joinable_ || !insideRun || text.empty() || text.size() == run_.size()) {
            return std::nullopt;
        }
        const size_t offset = static_cast<size_t>(text.data() - run_.data());
        if (runExtents_ == Extents::NotTaken) {
            runExtents_ = Extents::Unusable;
            if (JoinableText(run_) && run_.size() <= INT_MAX) {
                extents_.resize(run_.size());
                SIZE size{};
                if (GetTextExtentExPointW(dc_, run_.data(), TextLength(run_), 0, nullptr,
                                          extents_.data(), &size)) {
                    runExtents_ = Extents::Taken;
                }
            }
        }
        if (runExtents_ != Extents::Taken) {
            return std::nullopt;
        }
        const int before = offset == 0 ? 0 : extents_[offset - 1];
        return extents_[offset + text.size() - 1] - before;
    }

    enum class Extents { NotTaken, Taken, Unusable };

    HDC dc_;
    bool plainPixels_;
    KeptMarkup::Layout* recording_;
    bool clipped_ = false;
    int32_t clipTop_ = 0;
    int32_t clipBottom_ = 0;
    RECT clipRect_{};
    int32_t cellHeight_ = 0;
    frame::TextView run_; // the text of the current run
    Extents runExtents_ = Extents::NotTaken;
    std::vector<int> extents_;   // partial extents of the current run, when taken
    std::vector<RunFont> fonts_; // deleted after...
    RunFont uncached_;
    FontSelection selection_; // ...the context's own font is back
    int32_t runFont_ = kOwnFont;
    markup::ColorRef color_ = 0;
    bool joinable_ = false;
    frame::TextView pending_; // pieces of the current run not drawn yet
    int32_t pendingX_ = 0;
    int32_t pendingY_ = 0;
    int32_t pendingEnd_ = 0; // where the next piece must start to join them
};

} // namespace

void PaintOnCanvas(HDC dc, const markup::ParsedMarkup& markup, const RECT& rect,
                   const layout::DrawOptions& options, KeptMarkup::Layout* recording) {
    GdiCanvas canvas(dc, recording);
    layout::LayOut(markup, {rect.left, rect.top, rect.right, rect.bottom}, options, canvas);
    if (recording != nullptr) {
        canvas.HandOverFonts();
    }
}

} // namespace rivelle
