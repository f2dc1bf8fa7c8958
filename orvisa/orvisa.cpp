// orvisa: smooth rounded corners for host objects, optionally with a border repainted after
// every paint, and their undo.
#include "frame/params.h"
#include "frame/plugin.h"
#include "orvisa/rounded_windows.h"
#include "orvisa/rgb_text.h"
#include "orvisa/rounded_drawing.h"

#include <array>

namespace orvisa {
namespace {

using frame::IntParam;
using frame::ParamArray;
using frame::ReportStatus;
using frame::WindowParam;

struct RegionFailure {
    RegionOutcome outcome;
    const wchar_t* message;
};

constexpr std::array<RegionFailure, 4> kRegionFailures{{
    {RegionOutcome::NoGdiplus, L"Failed to initialize GDI+"},
    {RegionOutcome::NoClientRect, L"Failed to get client rect"},
    {RegionOutcome::NoDc, L"Failed to get DC"},
    {RegionOutcome::NoGraphics, L"Failed to create graphics"},
}};

// Reports a region that was not installed; `noRegion` is the action's own text for a
// failed GDI+ step.
void ReportRegionFailure(RegionOutcome outcome, const wchar_t* noRegion) {
    for (const RegionFailure& failure : kRegionFailures) {
        if (failure.outcome == outcome) {
            ReportStatus(failure.message);
            return;
        }
    }
    ReportStatus(noRegion);
}

void ReportOk() {
    ReportStatus(L"OK");
}

int32_t RoundCornersSmooth(ParamArray parameters) {
    HWND window = WindowParam(parameters, 0);
    const int32_t radius = IntParam(parameters, 1);
    if (window == nullptr) {
        ReportStatus(L"Invalid window handle");
        return 0;
    }
    const RegionOutcome outcome = ApplyRoundedRegion(window, radius, &ReportOk);
    if (outcome != RegionOutcome::Installed) {
        ReportRegionFailure(outcome, L"Failed to create smooth region");
        return 0;
    }
    SetRounded(window, radius);
    return 1;
}

int32_t RoundCornersWithBorder(ParamArray parameters) {
    // The colour is judged before anything else; an absent one is black, an empty one wrong.
    Rgb colour;
    if (const std::optional<frame::Text> colourText = frame::ReadPresentParam(parameters, 3)) {
        const std::optional<Rgb> parsed = ParseRgbText(*colourText);
        if (!parsed) {
            ReportStatus(L"Invalid RGB format. Use: R,G,B");
            return 0;
        }
        colour = *parsed;
    }
    HWND window = WindowParam(parameters, 0);
    const BorderParameters border{IntParam(parameters, 1), IntParam(parameters, 2), colour};
    if (window == nullptr) {
        ReportStatus(L"Invalid window handle");
        return 0;
    }
    const RegionOutcome outcome = ApplyRoundedRegion(window, border.radius);
    if (outcome != RegionOutcome::Installed) {
        ReportRegionFailure(outcome, L"Failed to create region");
        return 0;
    }
    if (!SetBorder(window, border)) {
        ReportStatus(L"Failed to allocate memory");
        return 0;
    }
    InvalidateRect(window, nullptr, TRUE);
    ReportOk();
    return 1;
}

int32_t UndoRoundCorners(ParamArray parameters) {
    HWND window = WindowParam(parameters, 0);
    // Nothing to restore on a number that names no window: not an "OK".
    if (window == nullptr || !IsWindow(window)) {
        ReportStatus(L"Invalid window handle");
        return 0;
    }
    ForgetRounded(window);
    RestoreRectangularShape(window);
    ReportOk();
    return 1;
}

void OnRestoreMessage(int32_t) {
    RestoreAllBorders();
}

void OnDetach(HINSTANCE) {
    ReleaseAllRounded();
}

constexpr std::array kActions{
    frame::ActionRow{1, u8"uiRoundCornersSmooth", u8"Round corners with anti-aliased smooth edges",
                     2, 2, &RoundCornersSmooth},
    frame::ActionRow{2, u8"uiRoundCornersWithBorder",
                     u8"Round corners with smooth border (use thicker borders for layered "
                     u8"objects)",
                     2, 4, &RoundCornersWithBorder},
    frame::ActionRow{3, u8"uiUndoRoundCorners",
                     u8"Restore object to default rectangular appearance", 2, 1, &UndoRoundCorners},
};

constexpr std::array kEdits{
    frame::EditRow{1, nullptr, 1},
    frame::EditRow{2, nullptr, 1},
    frame::EditRow{3, nullptr, 1},
};

constexpr std::array kMessages{
    frame::MessageRow{2, &OnRestoreMessage},
};

} // namespace
} // namespace orvisa

const frame::PluginDescriptor frame::kPlugin{
    .identity = {u8"Orvisa Plugin", u8"Plugin Developer",
                 u8"Smooth rounded corners for VisualNEO Win objects"},
    .actions = orvisa::kActions,
    .unknownActionResult = 0,
    .edits = orvisa::kEdits,
    .otherEditResult = 0,
    .messages = orvisa::kMessages,
    .errorVariable = L"[Orvisa.LastError]",
    .hooks = {.detach = &orvisa::OnDetach},
};
