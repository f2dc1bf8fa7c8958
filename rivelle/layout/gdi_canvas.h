#pragma once
// The layout's canvas over a GDI device context (GdiCanvas), and what a display window's kept
// layout records of a paint: shared by RenderMarkup and KeptMarkup (render_markup.cpp).
#include "frame/handles.h"
#include "rivelle/layout/layout.h"
#include "rivelle/layout/render_markup.h"
#include "rivelle/markup/markup.h"

#include <windows.h>

#include <climits>
#include <cstdint>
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

// A run's font with what the layout reads of it.
struct RunFont {
    markup::RunStyle style; // the colour is not part of the font
    frame::unique_hfont font;
    layout::FontMetrics metrics;
    bool joinable = false; // no overhang, so extents are exact advance sums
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

// A paint laid out and kept for the next: every TextOutW of it, in order, with its font and
// colour, so that a repaint makes the same calls without parsing or measuring.
constexpr int32_t kOwnFont = -1; // the context's own font: the run's could not be made

struct KeptText {
    int32_t x = 0;
    int32_t y = 0;
    size_t start = 0; // in Layout::drawn
    size_t length = 0;
    int32_t font = kOwnFont; // in Layout::fonts
    int32_t cellHeight = 0;  // of the font, for the clip test
    markup::ColorRef color = 0;
};

constexpr size_t kMaxFonts = 32;

struct KeptMarkup::Layout {
    // What the layout was made from.
    frame::Text text;
    RECT rect{};
    bool wordWrap = false;
    bool center = false;
    uint32_t lineHeightBits = 0;
    int dpiX = 0;
    int dpiY = 0;
    // Markup with images is drawn anew on every paint.
    bool kept = false;

    frame::Text drawn; // the text of every call, one after the other
    std::vector<KeptText> texts;
    // The fonts of the calls, made when a paint first needs them (and deleted after it, see
    // kKeepFonts in render_markup.cpp). Markup of more styles than kMaxFonts is drawn anew, a font
    // per run.
    std::vector<RunFont> fonts;
    bool colored = false;
    markup::ColorRef lastColor = 0; // the text colour a fresh paint leaves set
};

// Lays `markup` out into `rect` and draws it on `dc`; with a layout to fill, records every call
// into it instead (whatever the clip box) and hands it the fonts made. A recording that meets
// what cannot be kept (more styles than kMaxFonts, too little memory) sets its `kept` off.
void PaintOnCanvas(HDC dc, const markup::ParsedMarkup& markup, const RECT& rect,
                   const layout::DrawOptions& options, KeptMarkup::Layout* recording = nullptr);

} // namespace rivelle
