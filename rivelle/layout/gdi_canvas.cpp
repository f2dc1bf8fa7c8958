// GdiCanvas: the layout's measuring over a GDI device context; the painting of a layout.
#include "rivelle/layout/gdi_canvas.h"

#include "frame/fpu.h"
#include "frame/window.h"
#include "rivelle/images/image_cache.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <variant>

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

// Pieces may be joined into one drawing call only when the system places their glyphs side by
// side at the sums of their advances, which is what the whole text's extent measures: scripts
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
    // What lstrcpynW would copy: at most LF_FACESIZE - 1 units, the rest of the array zero.
    for (size_t k = 0; k + 1 < LF_FACESIZE && face[k] != L'\0'; ++k) {
        font.lfFaceName[k] = face[k];
    }
    return fontMaker != nullptr ? fontMaker(&font) : CreateFontIndirectW(&font);
}

void SetFontMaker(FontMaker maker) noexcept {
    fontMaker = maker;
}

bool operator==(const FontSignature& a, const FontSignature& b) noexcept {
    const TEXTMETRICW& m = a.metrics;
    const TEXTMETRICW& n = b.metrics;
    return m.tmHeight == n.tmHeight && m.tmAscent == n.tmAscent && m.tmDescent == n.tmDescent &&
           m.tmInternalLeading == n.tmInternalLeading &&
           m.tmExternalLeading == n.tmExternalLeading && m.tmAveCharWidth == n.tmAveCharWidth &&
           m.tmMaxCharWidth == n.tmMaxCharWidth && m.tmWeight == n.tmWeight &&
           m.tmOverhang == n.tmOverhang && m.tmItalic == n.tmItalic &&
           m.tmUnderlined == n.tmUnderlined && m.tmStruckOut == n.tmStruckOut &&
           m.tmPitchAndFamily == n.tmPitchAndFamily && m.tmCharSet == n.tmCharSet &&
           // The same face, exactly: both arrays are zero past the name (ReadSignature).
           std::memcmp(a.face, b.face, sizeof a.face) == 0;
}

bool ReadSignature(HDC dc, FontSignature& signature) noexcept {
    signature = {};
    return GetTextMetricsW(dc, &signature.metrics) &&
           GetTextFaceW(dc, LF_FACESIZE, signature.face) > 0;
}

bool operator==(const LayoutInputs& a, const LayoutInputs& b) noexcept {
    return std::memcmp(&a.rect, &b.rect, sizeof a.rect) == 0 && a.wordWrap == b.wordWrap &&
           a.center == b.center && a.lineHeightBits == b.lineHeightBits && a.dpiX == b.dpiX &&
           a.dpiY == b.dpiY && a.smoothing == b.smoothing && a.smoothingType == b.smoothingType;
}

LayoutInputs InputsOf(HDC dc, const RECT& rect, const layout::DrawOptions& options) noexcept {
    LayoutInputs inputs;
    inputs.rect = rect;
    inputs.wordWrap = options.wordWrap;
    inputs.center = options.center;
    inputs.lineHeightBits =
        std::bit_cast<uint32_t>(std::isfinite(options.lineHeight) ? options.lineHeight : 1.2f);
    inputs.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    inputs.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &inputs.smoothing, 0);
    SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &inputs.smoothingType, 0);
    return inputs;
}

namespace {

// The layout's measuring over one device context, for one layout.
//
// Each run's font is selected over the one before (FontSelection). Fonts of equal style are
// made once per layout and handed to it (at most kMaxFonts of them; further styles get a font
// per run, made again when drawn).
class GdiCanvas final : public layout::Canvas {
public:
    GdiCanvas(HDC dc, bool standIns)
        : dc_(dc), plainPixels_(PlainPixels(dc)), standIns_(standIns), selection_(dc) {}
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;
    ~GdiCanvas() = default;

    FontMetrics ReferenceMetrics(int32_t size) override {
        const frame::HostFpuScope hostState; // see PaintLayout
        const frame::unique_hfont font(MakeFont(size, false, false, false, false, L"Arial"));
        if (!font) {
            return SelectedMetrics(dc_);
        }
        const frame::unique_select_object selection(dc_, font.get());
        return SelectedMetrics(dc_);
    }

    FontMetrics BeginRun(const markup::TextRun& run) override {
        const frame::HostFpuScope hostState; // see PaintLayout
        run_ = run.text;
        runExtents_ = Extents::NotTaken;
        const RunFont* font = FindFont(run.style);
        if (font == nullptr) {
            font = MakeRunFont(run.style);
        }
        if (font == nullptr) {
            // Without a font of its own the run uses the context's.
            selection_.SelectOwn();
            joinable_ = false;
            FontMetrics metrics = SelectedMetrics(dc_);
            metrics.font = layout::kOwnFont;
            return metrics;
        }
        selection_.Select(font->font.get());
        joinable_ = plainPixels_ && font->joinable;
        FontMetrics metrics = font->metrics;
        metrics.font =
            font == &uncached_ ? layout::kUncachedFont : static_cast<int32_t>(font - fonts_.data());
        metrics.joinable = joinable_ && JoinableText(run.text);
        return metrics;
    }

    // The run's font stays selected: the next run selects its own over it.
    void EndRun() noexcept override {}

    int32_t MeasureText(frame::TextView text) override {
        if (const std::optional<int32_t> width = WidthFromRunExtents(text)) {
            return *width;
        }
        const frame::HostFpuScope hostState; // see PaintLayout
        SIZE size{};
        // GetTextExtentPoint32W's measure, through the function the run's extents use.
        if (!GetTextExtentExPointW(dc_, text.data(), TextLength(text), 0, nullptr, nullptr,
                                   &size)) {
            return 0;
        }
        return size.cx;
    }

    std::optional<FoundImage> FindImage(frame::TextView file) override {
        const CachedImage* image = LoadCachedImage(file) ? FindCachedImage(file) : nullptr;
        if (image != nullptr) {
            return FoundImage{reinterpret_cast<uintptr_t>(image), image->width, image->height};
        }
        if (standIns_) {
            return FoundImage{0, kStandInSize, kStandInSize};
        }
        return std::nullopt;
    }

    // The fonts made, for the layout; the context's own font is selected again first.
    std::vector<RunFont> TakeFonts() {
        selection_.SelectOwn();
        return std::move(fonts_);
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
        RunFont made{style, frame::unique_hfont(MakeStyleFont(style)), {}, false, {}};
        if (!made.font) {
            return nullptr;
        }
        // Selected now, as the run is about to be measured with it.
        selection_.Select(made.font.get());
        if (ReadSignature(dc_, made.signature)) {
            made.metrics = {made.signature.metrics.tmHeight, made.signature.metrics.tmAscent};
            made.joinable = made.signature.metrics.tmOverhang == 0;
        }
        if (fonts_.size() < kMaxFonts) {
            fonts_.push_back(std::move(made));
            return &fonts_.back();
        }
        selection_.Release(uncached_.font.get());
        uncached_ = std::move(made);
        return &uncached_;
    }

    // The width of a part of the run from the run's partial extents, taken with one call per
    // run: for fonts and text where extents are sums of advances (see JoinableText) this is
    // what measuring the part on its own gives, without a call per word.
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
                const frame::HostFpuScope hostState; // see PaintLayout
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
    bool standIns_;
    frame::TextView run_; // the text of the current run
    Extents runExtents_ = Extents::NotTaken;
    std::vector<int> extents_;   // partial extents of the current run, when taken
    std::vector<RunFont> fonts_; // deleted after...
    RunFont uncached_;
    FontSelection selection_; // ...the context's own font is back
    bool joinable_ = false;
};

// ---- painting

// A one-pixel context that keeps a font in use while a paint draws with it. The system's glyph
// cache keeps the glyphs of every font in use but those of only a few fonts out of use: more
// fonts taking turns in one context than it keeps would lose their glyphs at every turn (under
// Wine, above about seven), and a paint would draw each run's glyphs anew. The contexts are
// made by the first paint that needs them and kept for the process (at most kMaxFonts, each
// with a bitmap of the same kind as a window's surface, not the monochrome default, so that
// the system caches the same font for both); between paints they hold no font, and
// ReleaseFontHolds deletes them. Made anew by every paint, they would cost more than the
// glyphs they keep.
struct HoldContext {
    frame::unique_hdc dc;
    frame::unique_hbitmap bitmap; // deleted after the context gave it back
    HGDIOBJ previousBitmap = nullptr;
};

// One object, not an array made by new[]: the array forms of new and delete would bring the
// library's copies of them into the DLL.
using HoldContexts = std::array<HoldContext, kMaxFonts>;
HoldContexts* holdContexts = nullptr; // made on first use

HoldContext* HoldContextAt(size_t index) noexcept {
    if (holdContexts == nullptr) {
        holdContexts = new (std::nothrow) HoldContexts;
        if (holdContexts == nullptr) {
            return nullptr;
        }
    }
    HoldContext& hold = (*holdContexts)[index];
    if (!hold.dc) {
        hold.dc.reset(CreateCompatibleDC(nullptr));
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        hold.bitmap.reset(
            hold.dc ? CreateDIBSection(hold.dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                    : nullptr);
        if (!hold.bitmap) {
            hold.dc.reset();
            return nullptr;
        }
        hold.previousBitmap = SelectObject(hold.dc.get(), hold.bitmap.get());
    }
    return &hold;
}

// A font held in use for the length of a paint.
class FontHold {
public:
    FontHold() noexcept = default;
    FontHold(const FontHold&) = delete;
    FontHold& operator=(const FontHold&) = delete;
    ~FontHold() {
        if (hold_ != nullptr) {
            SelectObject(hold_->dc.get(), previousFont_);
        }
    }

    bool holds() const noexcept { return hold_ != nullptr; }
    void Hold(size_t index, HFONT font) noexcept {
        HoldContext* hold = HoldContextAt(index);
        if (hold != nullptr) {
            previousFont_ = SelectObject(hold->dc.get(), font);
            hold_ = hold;
        }
    }

private:
    HoldContext* hold_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
};

// How many fonts may take turns in a repaint without being held.
constexpr size_t kFontsTakingTurns = 7;

const markup::ImageItem* ImageOf(const KeptMarkup::Layout& layout, const layout::Piece& piece) {
    return piece.item < layout.markup.items.size()
               ? std::get_if<markup::ImageItem>(&layout.markup.items[piece.item])
               : nullptr;
}

const markup::TextRun* RunOf(const KeptMarkup::Layout& layout, const layout::Piece& piece) {
    return piece.item < layout.markup.items.size()
               ? std::get_if<markup::TextRun>(&layout.markup.items[piece.item])
               : nullptr;
}

// Every picture is in the cache under its key, at the natural size it was laid out with.
bool PicturesStillCached(const KeptMarkup::Layout& layout) {
    for (const layout::Piece& piece : layout.placement.pieces) {
        if (piece.kind != layout::PieceKind::Picture) {
            continue;
        }
        const markup::ImageItem* item = ImageOf(layout, piece);
        const CachedImage* image = item != nullptr ? FindCachedImage(item->file) : nullptr;
        if (image == nullptr || image->width != piece.image.width ||
            image->height != piece.image.height) {
            return false;
        }
    }
    return true;
}

class Painter {
public:
    Painter(HDC dc, KeptMarkup::Layout& layout, bool hold)
        : dc_(dc), layout_(layout), hold_(hold), selection_(dc) {
        RECT clip{};
        if (PlainPixels(dc) && GetClipBox(dc, &clip) != ERROR) {
            clip_ = clip;
            clipped_ = true;
        }
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Makes every font of the layout and compares it with what the layout measured.
    bool FontsMeasureAlike() {
        for (RunFont& font : layout_.fonts) {
            if (!Made(font)) {
                return false;
            }
            selection_.Select(font.font.get());
            FontSignature now;
            if (!ReadSignature(dc_, now) || !(now == font.signature)) {
                return false;
            }
        }
        return true;
    }

    void Paint() {
        const std::vector<layout::Piece>& pieces = layout_.placement.pieces;
        for (size_t line = 0; line < layout_.placement.lines.size(); ++line) {
            const layout::Line& placed = layout_.placement.lines[line];
            if (clipped_ && line < layout_.lineReach.size() &&
                !MayShowLine(layout_.lineReach[line])) {
                continue; // no piece of it could pass its own test below
            }
            const size_t end =
                std::min<size_t>(size_t{placed.firstPiece} + placed.pieceCount, pieces.size());
            for (size_t k = placed.firstPiece; k < end; ++k) {
                if (pieces[k].kind == layout::PieceKind::Text) {
                    PaintText(pieces[k]);
                } else {
                    PaintPicture(pieces[k]);
                }
            }
        }
        // The colour of the last run stays set, whether or not it showed.
        if (layout_.anyRun && (!colored_ || color_ != layout_.lastColor)) {
            SetTextColor(dc_, layout_.lastColor);
        }
    }

    ~Painter() { selection_.Release(uncached_.get()); }

private:
    static bool Made(RunFont& font) {
        if (!font.font) {
            font.font.reset(MakeStyleFont(font.style));
        }
        return static_cast<bool>(font.font);
    }

    bool MayShowLine(const LineReach& reach) const noexcept {
        return reach.top < clip_.bottom && reach.bottom > clip_.top;
    }

    // Text whose cell lies a whole cell height or more outside the clip box draws nothing (the
    // margin is for glyphs that reach beyond their cell).
    bool MayShowText(const layout::Piece& piece) const noexcept {
        if (!clipped_) {
            return true;
        }
        const int64_t margin = piece.height > 0 ? piece.height : 0;
        return int64_t{piece.y} - margin < clip_.bottom &&
               int64_t{piece.y} + margin + margin > clip_.top;
    }

    void PaintText(const layout::Piece& piece) {
        if (!MayShowText(piece)) {
            return;
        }
        const markup::TextRun* run = RunOf(layout_, piece);
        if (run == nullptr) {
            return;
        }
        SelectFontOf(piece, *run);
        if (!colored_ || color_ != piece.color) {
            SetTextColor(dc_, piece.color);
            colored_ = true;
            color_ = piece.color;
        }
        const frame::TextView text = frame::TextView(run->text).substr(piece.start, piece.length);
        if (piece.clipRight == layout::kNotClipped) {
            // TextOutW's drawing, through the function the clipped case uses.
            ExtTextOutW(dc_, piece.x, piece.y, 0, nullptr, text.data(),
                        static_cast<UINT>(TextLength(text)), nullptr);
            return;
        }
        // Beside a right-aligned picture: nothing of the text reaches into it.
        const auto clamp = [](int64_t value) {
            return static_cast<LONG>(std::clamp<int64_t>(value, INT_MIN / 2, INT_MAX / 2));
        };
        const int64_t reach = piece.height > 0 ? int64_t{piece.height} * 2 : 0;
        const RECT box{clamp(int64_t{piece.x} - reach), clamp(int64_t{piece.y} - reach),
                       clamp(piece.clipRight), clamp(int64_t{piece.y} + reach + reach)};
        ExtTextOutW(dc_, piece.x, piece.y, ETO_CLIPPED, &box, text.data(),
                    static_cast<UINT>(TextLength(text)), nullptr);
    }

    void SelectFontOf(const layout::Piece& piece, const markup::TextRun& run) {
        HFONT font = nullptr;
        if (piece.font >= 0 && static_cast<size_t>(piece.font) < layout_.fonts.size()) {
            RunFont& made = layout_.fonts[static_cast<size_t>(piece.font)];
            if (Made(made)) {
                FontHold& held = holds_[static_cast<size_t>(piece.font)];
                if (hold_ && !held.holds()) {
                    held.Hold(static_cast<size_t>(piece.font), made.font.get());
                }
                font = made.font.get();
            }
        } else if (piece.font == layout::kUncachedFont) {
            if (!uncached_ || uncachedItem_ != piece.item) {
                selection_.Release(uncached_.get());
                uncached_.reset(MakeStyleFont(run.style));
                uncachedItem_ = piece.item;
            }
            font = uncached_.get();
        }
        if (font != nullptr) {
            selection_.Select(font);
        } else {
            selection_.SelectOwn();
        }
    }

    // StretchBlt draws only inside its destination rectangle (mirrored for negative sizes).
    bool MayShowPicture(const layout::Piece& piece) const noexcept {
        if (!clipped_) {
            return true;
        }
        const int64_t x = piece.x;
        const int64_t y = piece.y;
        const int64_t left = std::min<int64_t>(x, x + piece.width);
        const int64_t right = std::max<int64_t>(x, x + piece.width);
        const int64_t top = std::min<int64_t>(y, y + piece.height);
        const int64_t bottom = std::max<int64_t>(y, y + piece.height);
        return left < clip_.right && right > clip_.left && top < clip_.bottom && bottom > clip_.top;
    }

    void PaintPicture(const layout::Piece& piece) {
        if (!MayShowPicture(piece)) {
            return;
        }
        const markup::ImageItem* item = ImageOf(layout_, piece);
        // Found by its key: a picture found while laying out is valid only until the next
        // one loads.
        const CachedImage* picture = item != nullptr ? FindCachedImage(item->file) : nullptr;
        if (picture == nullptr) {
            return;
        }
        const frame::unique_hdc memory(CreateCompatibleDC(dc_));
        if (!memory) {
            return;
        }
        const frame::unique_select_object selection(memory.get(), picture->image.get());
        // Without AlphaBlend a translucent picture is at least shown; a blend that fails draws
        // nothing rather than its premultiplied pixels.
        const AlphaBlendFn blend = picture->translucent ? AlphaBlender() : nullptr;
        if (blend != nullptr) {
            BlendOnto(blend, dc_, piece.x, piece.y, piece.width, piece.height, memory.get(),
                      *picture);
            return;
        }
        StretchBlt(dc_, piece.x, piece.y, Mirrorable(piece.width), Mirrorable(piece.height),
                   memory.get(), 0, 0, picture->width, picture->height, SRCCOPY);
    }

    HDC dc_;
    KeptMarkup::Layout& layout_;
    bool hold_;
    FontHold holds_[kMaxFonts]; // released after...
    FontSelection selection_;   // ...the context's own font is back
    frame::unique_hfont uncached_;
    uint32_t uncachedItem_ = 0;
    bool clipped_ = false;
    RECT clip_{};
    bool colored_ = false;
    markup::ColorRef color_ = 0;
};

} // namespace

std::unique_ptr<KeptMarkup::Layout> LayOutOnCanvas(HDC dc, const RECT& rect, frame::TextView text,
                                                   const layout::DrawOptions& options,
                                                   bool standIns) {
    auto made = std::make_unique<KeptMarkup::Layout>();
    made->text = frame::Text(text);
    made->inputs = InputsOf(dc, rect, options);
    made->markup = markup::ParseMarkup(text);
    size_t elements = 0;
    for (const markup::LayoutItem& item : made->markup.items) {
        elements += std::holds_alternative<markup::ImageItem>(item) ? 1 : 0;
        if (const auto* run = std::get_if<markup::TextRun>(&item)) {
            made->anyRun = true;
            made->lastColor = run->style.color;
        }
    }
    made->hasPictures = elements > 0;
    GdiCanvas canvas(dc, standIns);
    made->placement = layout::LayOut(made->markup, {rect.left, rect.top, rect.right, rect.bottom},
                                     options, canvas);
    made->fonts = canvas.TakeFonts();
    size_t placed = 0;
    for (const layout::Piece& piece : made->placement.pieces) {
        placed += piece.kind == layout::PieceKind::Picture ? 1 : 0;
    }
    made->everyPicturePlaced = placed == elements;
    // What each line's pieces may reach, by the tests the painter makes of each piece.
    made->lineReach.reserve(made->placement.lines.size());
    for (const layout::Line& line : made->placement.lines) {
        LineReach reach{INT64_MAX, INT64_MIN};
        for (uint32_t k = 0; k < line.pieceCount; ++k) {
            const layout::Piece& piece = made->placement.pieces[line.firstPiece + k];
            int64_t top = piece.y;
            int64_t bottom = int64_t{piece.y} + piece.height;
            if (piece.kind == layout::PieceKind::Text) {
                const int64_t margin = piece.height > 0 ? piece.height : 0;
                top = int64_t{piece.y} - margin;
                bottom = int64_t{piece.y} + margin + margin;
            } else if (bottom < top) {
                std::swap(top, bottom);
            }
            reach = {std::min(reach.top, top), std::max(reach.bottom, bottom)};
        }
        made->lineReach.push_back(reach);
    }
    return made;
}

void ReleaseFontHolds() noexcept {
    if (holdContexts == nullptr) {
        return;
    }
    for (HoldContext& hold : *holdContexts) {
        if (hold.dc && hold.previousBitmap != nullptr) {
            SelectObject(hold.dc.get(), hold.previousBitmap);
        }
    }
    delete std::exchange(holdContexts, nullptr);
}

bool PaintLayout(HDC dc, KeptMarkup::Layout& layout, bool check) {
    if (check && layout.hasPictures &&
        (!layout.everyPicturePlaced || !PicturesStillCached(layout))) {
        return false;
    }
    Painter painter(dc, layout, check && layout.fonts.size() > kFontsTakingTurns);
    if (check && !painter.FontsMeasureAlike()) {
        return false;
    }
    {
        // Drawn in the floating-point state of the code that called in (the host's message
        // loop, for a window's paint): nothing of the painter computes in floating point, and
        // Wine's text output runs markedly slower in the frame's own state.
        const frame::HostFpuScope hostState;
        painter.Paint();
    }
    return true;
}

} // namespace rivelle
