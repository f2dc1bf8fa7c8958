#include "kestova/color_picker.h"

#include "frame/handles.h"
#include "frame/host_calls.h"
#include "frame/numbers.h"
#include "frame/params.h"
#include "frame/plugin.h"
#include "frame/system.h"
#include "kestova/colour.h"

#include <commdlg.h>

#include <array>

namespace kestova {
namespace {

// The custom colours the author mixed, kept for the next time the dialog opens.
std::array<COLORREF, 16> customColours{};

UINT_PTR ColourDialogMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam) noexcept {
    if (message == WM_INITDIALOG) {
        const auto* settings = reinterpret_cast<const CHOOSECOLORW*>(lParam);
        SetWindowTextW(dialog, reinterpret_cast<const wchar_t*>(settings->lCustData));
        return TRUE; // the dialog sets the focus as usual
    }
    return 0;
}

// Through frame::Guarded, like every way into the plug-in (default floating-point state).
UINT_PTR CALLBACK ColourDialogHook(HWND dialog, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
    return frame::Guarded(UINT_PTR{0},
                          [&] { return ColourDialogMessage(dialog, message, wParam, lParam); });
}

} // namespace

int32_t PickColor(frame::ParamArray parameters, const wchar_t* caption) {
    // Clamped, as the caption takes them: 300 starts at 255, not at its low byte.
    const uint32_t initial =
        PackColour({frame::IntParam(parameters, 0), frame::IntParam(parameters, 1),
                    frame::IntParam(parameters, 2)});
    CHOOSECOLORW settings{};
    settings.lStructSize = sizeof(settings);
    settings.hwndOwner = frame::ForegroundWindowOfThisProcess();
    settings.rgbResult = initial;
    settings.lpCustColors = customColours.data();
    settings.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    settings.lCustData = reinterpret_cast<LPARAM>(caption);
    settings.lpfnHook = &ColourDialogHook;

    // The dialog disables its owner itself and gives it the focus back when it closes.
    const frame::ThreadWindowsSetAside setAside(settings.hwndOwner, frame::Topmost::Kept);
    if (!frame::ChooseColorW(&settings)) {
        return 0;
    }
    const Rgb chosen = SplitColour(settings.rgbResult);
    frame::OverwriteParam(parameters, 0, frame::FormatInt(chosen.red));
    frame::OverwriteParam(parameters, 1, frame::FormatInt(chosen.green));
    frame::OverwriteParam(parameters, 2, frame::FormatInt(chosen.blue));
    return 1;
}

} // namespace kestova
