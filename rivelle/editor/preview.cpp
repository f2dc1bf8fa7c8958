#include "rivelle/editor/preview.h"

#include "frame/host_text.h"
#include "frame/plugin.h"
#include "rivelle/display/display.h"
#include "rivelle/images/expand.h"
#include "rivelle/layout/layout.h"

#include <algorithm>
#include <bitset>
#include <variant>

namespace rivelle {
namespace {

// The checkerboard of a transparent window: cells of 8 pixels, white and light grey, white at
// the top left.
constexpr COLORREF kCheckerLight = RGB(255, 255, 255);
constexpr COLORREF kCheckerDark = RGB(204, 204, 204);
constexpr COLORREF kStandInFill = RGB(240, 240, 240);
constexpr COLORREF kStandInInk = RGB(96, 96, 96);
constexpr COLORREF kOverflowInk = RGB(255, 0, 0);

// A memory context with a 32-bit top-down bitmap of its own selected.
bool MakeSurface(int32_t width, int32_t height, frame::unique_hbitmap& bitmap,
                 frame::unique_hdc& dc) {
    dc.reset(CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap.reset(dc ? CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                    : nullptr);
    return bitmap && SelectObject(dc.get(), bitmap.get()) != nullptr;
}

void Fill(HDC dc, const RECT& area, HBRUSH brush) {
    const frame::unique_hbrush owned(brush);
    FillRect(dc, &area, brush);
}

// The window's background: its colour, or for a transparent window a checkerboard.
void FillBackground(HDC dc, const RECT& area, const DisplayLook& look) {
    if (!look.transparent) {
        Fill(dc, area, CreateSolidBrush(look.background));
        return;
    }
    // A pattern of one bit a pixel draws its 0 bits in the text colour, its 1 bits in the
    // background colour; each row of the pattern is one 16-bit word.
    static constexpr uint8_t kCells[32] = {
        0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0,
        0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF};
    const frame::unique_hbitmap cells(CreateBitmap(16, 16, 1, 1, kCells));
    SetTextColor(dc, kCheckerDark);
    SetBkColor(dc, kCheckerLight);
    Fill(dc, area, CreatePatternBrush(cells.get()));
}

const markup::ImageItem* StandInImage(const KeptMarkup& kept, const layout::Piece& piece) {
    return piece.kind == layout::PieceKind::Picture && piece.image.token == 0
               ? std::get_if<markup::ImageItem>(&kept.markup()->items[piece.item])
               : nullptr;
}

// Each picture that could not be had: a light frame of its size, labelled with its file text.
void DrawStandIns(HDC dc, const KeptMarkup& kept) {
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, kStandInInk);
    const frame::unique_hbrush ink(CreateSolidBrush(kStandInInk));
    for (const layout::Piece& piece : kept.placement()->pieces) {
        if (const markup::ImageItem* image = StandInImage(kept, piece)) {
            // A stand-in is never larger than the 32-bit range allows: the layout saturates.
            RECT box{piece.x, piece.y, piece.x + piece.width, piece.y + piece.height};
            Fill(dc, box, CreateSolidBrush(kStandInFill));
            FrameRect(dc, &box, ink.get());
            InflateRect(&box, -2, -2);
            DrawTextW(dc, image->file.c_str(), static_cast<int>(image->file.size()), &box,
                      DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
        }
    }
}

frame::Text StoredAs(frame::TextView text) {
    const frame::unique_host_text block(frame::ToHostText(text));
    return block ? frame::FromHostText(block.get()) : frame::Text();
}

} // namespace

PreviewFit EditorPreview::Render(const PreviewInput& input, SIZE box) {
    if (box.cx != size_.cx || box.cy != size_.cy || !box_) {
        size_ = box;
        if (!MakeSurface(box.cx, box.cy, picture_, box_)) {
            box_.reset();
        }
    }
    const PreviewFit fit = FitPreview(input.width, input.height, box.cx, box.cy);
    kept_ = KeptMarkup();
    frame::unique_hbitmap bitmap;
    frame::unique_hdc window;
    const HDC target = box_.get();
    const RECT all{0, 0, box.cx, box.cy};
    if (target == nullptr) {
        return fit;
    }
    FillRect(target, &all, GetSysColorBrush(COLOR_APPWORKSPACE));
    if (fit.tooLarge || !MakeSurface(input.width, fit.rows, bitmap, window)) {
        return fit;
    }
    // As a display window paints: its background, then the markup over it.
    const HDC dc = window.get();
    FillBackground(dc, RECT{0, 0, input.width, fit.rows}, input.look);
    SetBkMode(dc, TRANSPARENT);
    KeepPictureColours(dc);
    kept_ = RenderMarkup(dc, RECT{0, 0, input.width, input.height}, input.text, input.look.wordWrap,
                         input.look.center, input.look.lineHeight, true);
    if (kept_.placement() == nullptr) {
        return fit;
    }
    DrawStandIns(dc, kept_);
    // What the lowest piece draws below the window's height, as far as there is room.
    int64_t bottom = 0;
    for (const layout::Piece& piece : kept_.placement()->pieces) {
        bottom = std::max(bottom, int64_t{piece.y} + piece.height);
    }
    const int32_t overflow =
        static_cast<int32_t>(std::clamp<int64_t>(bottom, input.height, fit.rows) - input.height);
    // Halftone averages what a smaller picture merges; at the window's size, an exact copy.
    SetStretchBltMode(target, fit.scale < 1 ? HALFTONE : COLORONCOLOR);
    SetBrushOrgEx(target, 0, 0, nullptr);
    StretchBlt(target, 0, 0, fit.shownWidth, fit.shownHeight, dc, 0, 0, input.width, input.height,
               SRCCOPY);
    if (overflow > 0) {
        // Hatched, with a line along the window's bottom edge.
        RECT below{0, fit.shownHeight, fit.shownWidth,
                   fit.shownHeight + std::max(fit.Shown(overflow), 1)};
        StretchBlt(target, 0, below.top, below.right, below.bottom - below.top, dc, 0, input.height,
                   input.width, overflow, SRCCOPY);
        SetBkMode(target, TRANSPARENT);
        Fill(target, below, CreateHatchBrush(HS_BDIAGONAL, kOverflowInk));
        below.bottom = below.top + 1;
        Fill(target, below, CreateSolidBrush(kOverflowInk));
    }
    return fit;
}

void EditorPreview::Draw(HDC dc) const {
    BitBlt(dc, 0, 0, size_.cx, size_.cy, box_.get(), 0, 0, SRCCOPY);
}

void AddMissingPictures(WarningLine& warnings, const KeptMarkup& kept) {
    for (const layout::Piece& piece : kept.placement()->pieces) {
        const markup::ImageItem* image = StandInImage(kept, piece);
        if (image == nullptr) {
            continue;
        }
        frame::Text unresolved;
        const frame::Text path = ExpandHostVariables(image->file, [&](frame::TextView name) {
            std::optional<frame::Text> value = frame::LookupVariable(name);
            if (!value && unresolved.empty()) {
                unresolved = L"[" + frame::Text(name) + L"] has no value";
            }
            return value;
        });
        // A relative path names a file of the current folder, as for the picture cache.
        const wchar_t* why = !unresolved.empty() ? unresolved.c_str()
                             : GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES
                                 ? L"missing"
                                 : L"not a picture rivelle can show";
        warnings.Add({L"picture \"", image->file, L"\" will not show: ", why});
    }
}

void AddLostCharacters(WarningLine& warnings, frame::TextView text) {
    if (StoredAs(text) == text) {
        return; // the usual case, in one conversion
    }
    // Each character once; a character outside the basic plane (a pair of units) as often as
    // it comes, which only repeats its warning.
    static std::bitset<0x10000> seen;
    seen.reset();
    int shown = 0;
    for (size_t k = 0; k < text.size() && shown < 5;) {
        const size_t units = IS_HIGH_SURROGATE(text[k]) && k + 1 < text.size() ? 2 : 1;
        const frame::TextView character = text.substr(k, units);
        k += units;
        if (character[0] < 0x80 || seen[character[0]]) {
            continue;
        }
        seen[character[0]] = units == 1;
        const frame::Text stored = StoredAs(character);
        if (stored != character) {
            warnings.Add({L"\"", character, L"\" is stored as \"", stored, L"\""});
            ++shown;
        }
    }
}

} // namespace rivelle
