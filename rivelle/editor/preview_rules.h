#pragma once
// The editor's preview as rules: where the window's picture goes in the preview's box, what
// the label above it says, and the line of warnings below it. Pure logic: no windows.h.
#include "frame/text.h"

#include <cstdint>

namespace rivelle {

// The most pixels of a window the preview draws (32 MB at 32 bits a pixel): a larger window
// is not drawn, and the overflow shown below a window is cut to fit.
inline constexpr double kMostPreviewPixels = 1 << 23;

// Where a window of width x height (each at least 1) goes in a box of boxWidth x boxHeight: at
// its size when it fits, else scaled down to fit, its top left at the box's; below it, as
// much of what overflows its height as the box has room for.
struct PreviewFit {
    bool tooLarge = false;  // over kMostPreviewPixels: nothing is drawn
    int32_t shownWidth = 0; // the window as the box shows it
    int32_t shownHeight = 0;
    int32_t rows = 0;      // rows of the window to draw: its height and the room below it
    double scale = 1;      // at most 1
    int32_t percent = 100; // the scale in percent, rounded down (at least 1)

    // The box's rows that show so many rows of the window.
    int32_t Shown(int32_t windowRows) const { return static_cast<int32_t>(windowRows * scale); }
};

PreviewFit FitPreview(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight);

enum class Warning : uint8_t {
    Colour,     // <color=WRITTEN> is drawn in DRAWN
    Background, // background "WRITTEN" is drawn in DRAWN
    Picture,    // picture "FILE" will not show: WHY
    Character,  // "WRITTEN" is stored as "STORED"
};

// The label above the preview: "Preview: 400 x 60", with ", shown at 50%" when scaled, or
// " is too large to show".
inline const wchar_t* PreviewLabelFormat(const PreviewFit& fit) {
    return fit.tooLarge    ? L"Preview: %d x %d is too large to show"
           : fit.scale < 1 ? L"Preview: %d x %d, shown at %d%%"
                           : L"Preview: %d x %d";
}

// The line of warnings: how many, then each once, in the order added; empty without any.
class WarningLine {
public:
    void Add(Warning kind, frame::TextView first, frame::TextView second);
    // Every colour tag of `markup` and a background that will not draw as written (the
    // findings of rivelle/editor/findings.h), with the colour drawn instead.
    void AddColours(frame::TextView markup, frame::TextView background);
    frame::Text Text() const;

private:
    frame::Text warnings_; // each followed by "; "
    int count_ = 0;
};

} // namespace rivelle
