#pragma once
// The layout's canvas over a GDI device context (GdiCanvas, in gdi_canvas.cpp), the layout a
// paint makes and a display window keeps, and the painting that reads it: shared by
// RenderMarkup and KeptMarkup (render_markup.cpp).
#include "frame/handles.h"
#include "rivelle/layout/layout.h"
#include "rivelle/layout/render_markup.h"
#include "rivelle/markup/markup.h"

#include <windows.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace rivelle {

inline int TextLength(frame::TextView text) {
    return text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
}

// CreateFontW's arguments: a positive height asks for that cell height in pixels; width,
// escapement and orientation 0; every other argument the system's default. Through the font
// maker tests may set (SetFontMaker).
HFONT MakeFont(int32_t height, bool bold, bool italic, bool underline, bool strike,
               const wchar_t* face);

inline HFONT MakeStyleFont(const markup::RunStyle& style) {
    return MakeFont(style.size, style.bold, style.italic, style.underline, style.strike,
                    style.font.c_str());
}

// What the layout read of a font, and what must read the same for a kept layout to stay
// valid: the metrics that place glyphs and the face the system gave for the face asked for
// (another after a font is installed or removed, or a substitution changes).
struct FontSignature {
    TEXTMETRICW metrics{};
    wchar_t face[LF_FACESIZE] = {};

    friend bool operator==(const FontSignature& a, const FontSignature& b) noexcept;
};

// The selected font's; false when it cannot be read.
bool ReadSignature(HDC dc, FontSignature& signature) noexcept;

// A run's font with what the layout read of it.
struct RunFont {
    markup::RunStyle style; // the colour is not part of the font
    frame::unique_hfont font;
    layout::FontMetrics metrics;
    bool joinable = false; // no overhang, so extents are exact advance sums
    FontSignature signature;
};

// Whether the context is in pixels with no scaling or extra spacing: there logical extents are
// exact sums of the glyphs' advances and the clip box is in the coordinates the layout uses.
inline bool PlainPixels(HDC dc) {
    return GetMapMode(dc) == MM_TEXT && GetGraphicsMode(dc) == GM_COMPATIBLE &&
           GetTextCharacterExtra(dc) == 0;
}

// The fonts a paint selects, each over the one before: the context's own font is put back
// once, when the paint is done (and before a font of the paint is deleted). A font leaving the
// context for the context's own at every run would make the system's glyph cache drop fonts
// that take turns.
class FontSelection {
public:
    explicit FontSelection(HDC dc) noexcept : dc_(dc) {}
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;
    ~FontSelection() { SelectOwn(); }

    void Select(HFONT font) noexcept {
        if (font == current_ && current_ != nullptr) {
            return;
        }
        const HGDIOBJ previous = SelectObject(dc_, font);
        if (previous == nullptr || previous == HGDI_ERROR) {
            return;
        }
        if (own_ == nullptr) {
            own_ = previous;
        }
        current_ = font;
    }
    void SelectOwn() noexcept {
        if (own_ != nullptr && current_ != own_) {
            SelectObject(dc_, own_);
            current_ = own_;
        }
    }
    // Before `font` is deleted.
    void Release(HFONT font) noexcept {
        if (font != nullptr && current_ == font) {
            SelectOwn();
        }
    }

private:
    HDC dc_;
    HGDIOBJ own_ = nullptr;     // the context's font before the paint's first selection
    HGDIOBJ current_ = nullptr; // what the paint selected last
};

// At most this many fonts of a layout are made for a paint at once; the runs of further styles
// get a font each (layout::kUncachedFont), made when they are drawn.
constexpr size_t kMaxFonts = 32;

// What a layout was made from: a kept layout is drawn again only for the same.
struct LayoutInputs {
    RECT rect{};
    bool wordWrap = false;
    bool center = false;
    uint32_t lineHeightBits = 0; // every value that is not finite as 1.2
    int dpiX = 0;
    int dpiY = 0;
    // Font smoothing and its kind, which may change the glyphs' advances.
    BOOL smoothing = FALSE;
    UINT smoothingType = 0;

    friend bool operator==(const LayoutInputs& a, const LayoutInputs& b) noexcept;
};

LayoutInputs InputsOf(HDC dc, const RECT& rect, const layout::DrawOptions& options) noexcept;

// How far up and down the pieces of one line may draw (the painter's tests of each piece, for
// the whole line at once): a line outside the clip box is passed over.
struct LineReach {
    int64_t top = 0;
    int64_t bottom = 0;
};

// A paint's layout, kept by a display window for the next: the parsed markup, everything the
// layout placed, and the fonts it measured with. Between paints it holds no GDI object.
struct KeptMarkup::Layout {
    frame::Text text;
    LayoutInputs inputs;
    markup::ParsedMarkup markup;
    layout::Placement placement;
    // Made when a paint first needs them and deleted after it (kKeepFonts in render_markup.cpp).
    std::vector<RunFont> fonts;
    bool hasPictures = false;
    // Every image element was found and placed: a picture that could not be had is tried
    // again by the next paint, so a layout that lacks one is not drawn again.
    bool everyPicturePlaced = true;
    bool anyRun = false;
    markup::ColorRef lastColor = 0;   // the last run's: a paint leaves it set
    std::vector<LineReach> lineReach; // one per line of the placement
};

// Parses `text` and lays it out on `dc`; the fonts of the layout stay made, for the paint that
// follows. Reads host variables (through image paths): may run host code.
std::unique_ptr<KeptMarkup::Layout> LayOutOnCanvas(HDC dc, const RECT& rect, frame::TextView text,
                                                   const layout::DrawOptions& options);

// Draws the pieces of `layout` that can show in the clip box, in order, and leaves the last
// run's colour set. With `check`, as a kept layout's repaint: first makes sure the fonts
// measure as they did and every picture is still in the cache at the size it had, and draws
// nothing and returns false when one does not. Runs no host code.
bool PaintLayout(HDC dc, KeptMarkup::Layout& layout, bool check);

} // namespace rivelle
