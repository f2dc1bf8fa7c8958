#include "orvisa/rounded_drawing.h"

#include "orvisa/gdiplus_api.h"

#include "frame/host_calls.h"

namespace orvisa {
namespace {

using namespace gdiplus;

// The four corner arcs joined by straight edges, closed; empty when no path can be made.
// Without arcs (a radius of 0 or below) the outline is its rectangle: GDI+ implementations
// differ on arcs of no size or a negative one (some leave their points out of the path, so a
// square border drew nothing at all).
unique_path RoundedRectPath(const RoundedOutline& outline) noexcept {
    GpPath* raw = nullptr;
    if (Gdip().createPath(kFillModeAlternate, &raw) != kOk || raw == nullptr) {
        return {};
    }
    unique_path path(raw);
    if (outline.size <= 0) {
        const int64_t right = int64_t{outline.rightArcX} + outline.size;
        const int64_t bottom = int64_t{outline.bottomArcY} + outline.size;
        Gdip().addPathRectangleI(path.get(), outline.left, outline.top,
                                 static_cast<INT>(right - outline.left),
                                 static_cast<INT>(bottom - outline.top));
        return path;
    }
    for (const CornerArc& arc : CornerArcs(outline)) {
        Gdip().addPathArcI(path.get(), arc.square.x, arc.square.y, arc.square.size, arc.square.size,
                           arc.startAngle, arc.sweepAngle);
    }
    Gdip().closePathFigure(path.get());
    return path;
}

// The outline as a Win32 region for `graphics`, or null.
frame::unique_hrgn RegionFromPath(GpPath* path, GpGraphics* graphics) noexcept {
    GpRegion* raw = nullptr;
    if (Gdip().createRegionPath(path, &raw) != kOk || raw == nullptr) {
        return {};
    }
    const unique_region region(raw);
    HRGN handle = nullptr;
    if (Gdip().getRegionHrgn(region.get(), graphics, &handle) != kOk) {
        return {};
    }
    return frame::unique_hrgn(handle);
}

// The region of a window `size` large, in window coordinates: the plain rectangle when there
// is nothing to round (GDI+ implementations disagree on arcs of size zero or below: one gives
// the rectangle, another leaves the corner points out), else the rounded outline from GDI+.
frame::unique_hrgn WindowRegionOf(SIZE size, int32_t radius, GpGraphics* graphics) noexcept {
    if (CornerDiameter(size.cx, size.cy, radius) <= 0) {
        return frame::unique_hrgn(CreateRectRgn(0, 0, size.cx, size.cy));
    }
    const unique_path path = RoundedRectPath(RegionOutline(size.cx, size.cy, radius));
    if (!path) {
        return {};
    }
    return RegionFromPath(path.get(), graphics);
}

} // namespace

RegionOutcome ApplyRoundedRegion(HWND window, int32_t radius, void (*whenInstalled)()) noexcept {
    if (!InitGdiplus()) {
        return RegionOutcome::NoGdiplus;
    }
    RECT client{};
    RECT bounds{};
    if (!GetClientRect(window, &client) || !GetWindowRect(window, &bounds)) {
        return RegionOutcome::NoClientRect;
    }
    // The whole window, frame and scroll bars included: a region is in window coordinates.
    const SIZE size{bounds.right - bounds.left, bounds.bottom - bounds.top};
    const frame::unique_hdc_window dc(window);
    if (!dc) {
        return RegionOutcome::NoDc;
    }
    const unique_graphics graphics = CreateGraphics(dc.get(), Quality::Region);
    if (!graphics) {
        return RegionOutcome::NoGraphics;
    }
    frame::unique_hrgn region = WindowRegionOf(size, radius, graphics.get());
    if (!region) {
        return RegionOutcome::NoRegion;
    }
    // The window owns the region once it took it; one it refused is still ours to delete,
    // and the window keeps the region it had.
    if (frame::SetWindowRgn(window, region.get(), true) == 0) {
        return RegionOutcome::NoRegion;
    }
    region.release();
    if (whenInstalled != nullptr) {
        whenInstalled();
    }
    return RegionOutcome::Installed;
}

void DrawRoundedBorder(HDC dc, const BorderParameters& stored, int32_t width,
                       int32_t height) noexcept {
    if (!InitGdiplus()) {
        return;
    }
    const unique_graphics graphics = CreateGraphics(dc, Quality::Border);
    if (!graphics) {
        return;
    }
    BorderParameters border = stored;
    border.borderWidth = DrawnBorderWidth(stored.borderWidth, width, height);
    GpPen* rawPen = nullptr;
    if (Gdip().createPen1(BorderArgb(border), static_cast<REAL>(border.borderWidth), kUnitPixel,
                          &rawPen) != kOk ||
        rawPen == nullptr) {
        return;
    }
    const unique_pen pen(rawPen);
    const unique_path path =
        RoundedRectPath(BorderOutline(width, height, border.radius, border.borderWidth));
    if (!path) {
        return;
    }
    Gdip().drawPath(graphics.get(), pen.get(), path.get());
}

} // namespace orvisa
