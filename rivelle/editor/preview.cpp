#include "rivelle/editor/preview.h"

#include "frame/host_text.h"
#include "rivelle/display/display.h"
#include "rivelle/images/image_cache.h"
#include "rivelle/layout/layout.h"

#include <algorithm>
#include <bitset>
#include <variant>

namespace rivelle {
namespace {

// The checkerboard of a transparent window: cells of 8 pixels, white and light grey, white at
// the top left; the box around the window; a stand-in for a picture; the overflow's marks.
constexpr uint32_t kCheckerLight = 0xFFFFFF; // as 32-bit pixels: 0xRRGGBB
constexpr uint32_t kCheckerDark = 0xCCCCCC;
constexpr COLORREF kBoxColour = RGB(128, 128, 128);
constexpr COLORREF kStandInFill = RGB(240, 240, 240);
constexpr COLORREF kStandInInk = RGB(96, 96, 96);
constexpr COLORREF kOverflowInk = RGB(255, 0, 0);

// A memory context with a 32-bit top-down bitmap of its own selected; its pixels.
uint32_t* MakeSurface(int32_t width, int32_t height, frame::unique_hbitmap& bitmap,
                      frame::unique_hdc& dc) {
    dc.reset(CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap.reset(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    return bitmap && SelectObject(dc.get(), bitmap.get()) != nullptr ? static_cast<uint32_t*>(bits)
                                                                     : nullptr;
}

// Fills with a brush it deletes after.
void Fill(HDC dc, const RECT& area, HBRUSH brush) {
    const frame::unique_hbrush owned(brush);
    FillRect(dc, &area, brush);
}

void FillWith(HDC dc, const RECT& area, COLORREF colour) {
    Fill(dc, area, CreateSolidBrush(colour));
}

const markup::ImageItem* StandInImage(const KeptMarkup& kept, const layout::Piece& piece) {
    return piece.kind == layout::PieceKind::Picture && piece.image.token == 0
               ? std::get_if<markup::ImageItem>(&kept.markup()->items[piece.item])
               : nullptr;
}

} // namespace

PreviewFit EditorPreview::Render(const PreviewInput& input, SIZE box) {
    if (box.cx != size_.cx || box.cy != size_.cy || !box_) {
        size_ = box;
        MakeSurface(box.cx, box.cy, picture_, box_);
    }
    const PreviewFit fit = FitPreview(input.width, input.height, box.cx, box.cy);
    kept_ = KeptMarkup();
    const HDC target = box_.get();
    FillWith(target, RECT{0, 0, box.cx, box.cy}, kBoxColour);
    frame::unique_hbitmap bitmap;
    frame::unique_hdc window;
    uint32_t* pixels = fit.tooLarge ? nullptr : MakeSurface(input.width, fit.rows, bitmap, window);
    if (pixels == nullptr) {
        return fit;
    }
    // As a display window paints: its background (its colour filled in, as FillRect fills a
    // bitmap of 32 bits a pixel, or the checkerboard of a transparent window), then the
    // markup over it.
    const COLORREF colour = input.look.background;
    const uint32_t solid = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    for (int32_t y = 0; y < fit.rows; ++y) {
        for (int32_t x = 0; x < input.width; ++x) {
            *pixels++ = !input.look.transparent ? solid
                        : ((x ^ y) & 8) != 0    ? kCheckerDark
                                                : kCheckerLight;
        }
    }
    const HDC dc = window.get();
    SetBkMode(dc, TRANSPARENT);
    KeepPictureColours(dc);
    kept_ = RenderMarkup(dc, RECT{0, 0, input.width, input.height}, input.text, input.look.wordWrap,
                         input.look.center, input.look.lineHeight, true);
    if (kept_.placement() == nullptr) {
        return fit;
    }
    // Each picture that could not be had: a framed box of its size with its file's name; and
    // how far down the lowest piece reaches.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, kStandInInk);
    int64_t bottom = 0;
    for (const layout::Piece& piece : kept_.placement()->pieces) {
        bottom = std::max(bottom, int64_t{piece.y} + piece.height);
        if (const markup::ImageItem* image = StandInImage(kept_, piece)) {
            // Within the 32-bit range: the layout saturates its boxes.
            RECT frame{piece.x, piece.y, piece.x + piece.width, piece.y + piece.height};
            FillWith(dc, frame, kStandInInk);
            frame = {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
            FillWith(dc, frame, kStandInFill);
            const frame::TextView file = image->file;
            const frame::TextView name = file.substr(file.find_last_of(L"\\/") + 1);
            ExtTextOutW(dc, frame.left + 2, frame.top + 2, ETO_CLIPPED, &frame, name.data(),
                        static_cast<UINT>(name.size()), nullptr);
        }
    }
    // Halftone averages what a smaller picture merges; at the window's size, an exact copy.
    SetStretchBltMode(target, fit.scale < 1 ? HALFTONE : COLORONCOLOR);
    SetBrushOrgEx(target, 0, 0, nullptr);
    StretchBlt(target, 0, 0, fit.shownWidth, fit.shownHeight, dc, 0, 0, input.width, input.height,
               SRCCOPY);
    const int32_t overflow =
        static_cast<int32_t>(std::min<int64_t>(bottom, fit.rows) - input.height);
    if (overflow > 0) {
        // Below the window's bottom edge, hatched, with a line along the edge.
        RECT below{0, fit.shownHeight, fit.shownWidth,
                   fit.shownHeight + std::max(fit.Shown(overflow), 1)};
        StretchBlt(target, 0, below.top, below.right, below.bottom - below.top, dc, 0, input.height,
                   input.width, overflow, SRCCOPY);
        SetBkMode(target, TRANSPARENT);
        Fill(target, below, CreateHatchBrush(HS_BDIAGONAL, kOverflowInk));
        below.bottom = below.top + 1;
        FillWith(target, below, kOverflowInk);
    }
    return fit;
}

// (At the same size StretchBlt copies, whatever the context's stretching mode.)
void EditorPreview::Draw(HDC dc) const {
    StretchBlt(dc, 0, 0, size_.cx, size_.cy, box_.get(), 0, 0, size_.cx, size_.cy, SRCCOPY);
}

void AddMissingPictures(WarningLine& warnings, const KeptMarkup& kept) {
    for (const layout::Piece& piece : kept.placement()->pieces) {
        if (const markup::ImageItem* image = StandInImage(kept, piece)) {
            // A reference the host has no value for stays as it is written; a relative path
            // names a file of the current folder, as for the picture cache.
            const frame::Text path = ExpandPicturePath(image->file);
            const size_t open = path.find(L'[');
            WIN32_FILE_ATTRIBUTE_DATA found{};
            warnings.Add(Warning::Picture, image->file,
                         open != frame::Text::npos && path.find(L']', open) != frame::Text::npos
                             ? L"a host variable in it has no value"
                         : !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &found)
                             ? L"missing"
                             : L"not a picture rivelle can show");
        }
    }
}

frame::Text AsStored(frame::TextView text) {
    const frame::unique_host_text stored(frame::ToHostText(text));
    return stored ? frame::FromHostText(stored.get()) : frame::Text(text);
}

void AddLostCharacters(WarningLine& warnings, frame::TextView text) {
    if (AsStored(text) == text) {
        return; // the usual case, in one conversion
    }
    // Each character once, by the conversion "OK" makes (frame::ToHostText).
    static std::bitset<0x10000> seen;
    seen.reset();
    int shown = 0;
    for (size_t k = 0; k < text.size() && shown < 5;) {
        const int units = IS_HIGH_SURROGATE(text[k]) && k + 1 < text.size() ? 2 : 1;
        const wchar_t* character = text.data() + k;
        k += units;
        if (*character < 0x80 || seen[*character]) {
            continue;
        }
        seen[*character] = units == 1;
        char bytes[8];
        wchar_t back[4];
        const int length =
            WideCharToMultiByte(CP_ACP, 0, character, units, bytes, 8, nullptr, nullptr);
        const int backLength = MultiByteToWideChar(CP_ACP, 0, bytes, length, back, 4);
        const frame::TextView written(character, static_cast<size_t>(units));
        if (written != frame::TextView(back, static_cast<size_t>(backLength))) {
            warnings.Add(Warning::Character, written,
                         frame::TextView(back, static_cast<size_t>(backLength)));
            ++shown;
        }
    }
}

} // namespace rivelle
