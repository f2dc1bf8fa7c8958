#include "rivelle/editor/preview_rules.h"

#include "frame/numbers.h"
#include "rivelle/editor/findings.h"
#include "rivelle/editor/tag_ops.h"

#include <algorithm>

namespace rivelle {

PreviewFit FitPreview(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight) {
    PreviewFit fit;
    const double w = width;
    const double h = height;
    fit.tooLarge = w * h > kMostPreviewPixels;
    fit.scale = std::min(std::min(boxWidth / w, boxHeight / h), 1.0);
    // A hair added, so that the side that fits exactly keeps its last pixel.
    fit.shownWidth = std::max(static_cast<int32_t>(w * fit.scale + 1e-6), 1);
    fit.shownHeight = std::max(static_cast<int32_t>(h * fit.scale + 1e-6), 1);
    fit.percent = std::max(static_cast<int32_t>(fit.scale * 100 + 1e-6), 1);
    fit.rows = static_cast<int32_t>(
        std::min(h + std::max(boxHeight - fit.shownHeight, 0) / fit.scale, kMostPreviewPixels / w));
    return fit;
}

namespace {

// Each kind of warning's texts before, between and after its two parts.
struct WarningText {
    const wchar_t* before;
    const wchar_t* between;
    const wchar_t* after;
};

constexpr WarningText kWarningTexts[] = {
    {L"<color=", L"> is drawn in ", L""},
    {L"background \"", L"\" is drawn in ", L""},
    {L"picture \"", L"\" will not show: ", L""},
    {L"\"", L"\" is stored as \"", L"\""},
};

} // namespace

void WarningLine::Add(Warning kind, frame::TextView first, frame::TextView second) {
    const WarningText& texts = kWarningTexts[static_cast<size_t>(kind)];
    frame::Text warning = texts.before;
    warning += first;
    warning += texts.between;
    warning += second;
    warning += texts.after;
    warning += L"; ";
    if (warnings_.find(warning) == frame::Text::npos) {
        warnings_ += warning;
        ++count_;
    }
}

void WarningLine::AddColours(frame::TextView markup, frame::TextView background) {
    ForEachUnreadColour(
        markup, background, [this](frame::TextView written, uint32_t drawn, bool isBackground) {
            Add(isBackground ? Warning::Background : Warning::Colour, written, ColorToHex(drawn));
        });
}

frame::Text WarningLine::Text() const {
    if (count_ == 0) {
        return {};
    }
    frame::Text line = frame::FormatInt(count_);
    line += count_ == 1 ? L" warning: " : L" warnings: ";
    line.append(warnings_, 0, warnings_.size() - 2);
    return line;
}

} // namespace rivelle
