#include "rivelle/editor/preview_rules.h"

#include "frame/numbers.h"
#include "rivelle/editor/findings.h"
#include "rivelle/editor/tag_ops.h"

#include <algorithm>
#include <cmath>

namespace rivelle {

PreviewFit FitPreview(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight) {
    PreviewFit fit;
    const double w = width;
    const double h = height;
    if (w * h > kMostPreviewPixels) {
        fit.tooLarge = true;
        return fit;
    }
    fit.scale = std::min({1.0, boxWidth / w, boxHeight / h});
    // (A hair added: the side that fits exactly must not lose its last pixel to rounding.)
    fit.shownWidth = std::max(static_cast<int32_t>(w * fit.scale + 1e-6), 1);
    fit.shownHeight = std::max(static_cast<int32_t>(h * fit.scale + 1e-6), 1);
    fit.percent = std::max(static_cast<int32_t>(fit.scale * 100 + 1e-6), 1);
    const double room = std::max(boxHeight - fit.shownHeight, 0) / fit.scale;
    fit.rows =
        static_cast<int32_t>(std::min(h + std::floor(room), std::floor(kMostPreviewPixels / w)));
    return fit;
}

frame::Text PreviewLabel(int32_t width, int32_t height, const PreviewFit& fit) {
    frame::Text label = L"Preview: ";
    label += frame::FormatInt(width);
    label += L" x ";
    label += frame::FormatInt(height);
    if (fit.tooLarge) {
        label += L" is too large to show";
    } else if (fit.scale < 1) {
        label += L", shown at ";
        label += frame::FormatInt(fit.percent);
        label += L'%';
    }
    return label;
}

void WarningLine::Add(std::initializer_list<frame::TextView> parts) {
    frame::Text warning;
    for (const frame::TextView part : parts) {
        warning += part;
    }
    warning += L"; ";
    if (warnings_.find(warning) == frame::Text::npos) {
        warnings_ += warning;
        ++count_;
    }
}

void WarningLine::AddColours(frame::TextView markup, frame::TextView background) {
    for (const UnreadColour& colour : UnreadColours(markup, background)) {
        const frame::Text drawn = ColorToHex(colour.drawn);
        if (colour.background) {
            Add({L"background \"", colour.written, L"\" is drawn in ", drawn});
        } else {
            Add({L"<color=", colour.written, L"> is drawn in ", drawn});
        }
    }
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
