#include "kestova/color_picker.h"

#include "frame/handles.h"
#include "frame/numbers.h"
#include "frame/params.h"
#include "frame/plugin.h"
#include "kestova/colour.h"

#include <commdlg.h>

#include <array>
#include <vector>

namespace kestova {
namespace {

// The custom colours the author mixed, kept for the next time the dialog opens.
std::array<COLORREF, 16> customColours{};

struct DisabledWindows {
    HWND keep;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM context) noexcept {
    auto& found = *reinterpret_cast<DisabledWindows*>(context);
    if (window != found.keep && IsWindowVisible(window) && IsWindowEnabled(window)) {
        try {
            found.windows.push_back(window);
        } catch (...) {
            return FALSE;
        }
    }
    return TRUE;
}

// The dialog disables its owner itself and gives it the focus back when it closes; every
// other top-level window of the thread is disabled here.
DisabledWindows DisableThreadWindows(HWND owner) {
    DisabledWindows disabled{owner, {}};
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabledWindow,
                      reinterpret_cast<LPARAM>(&disabled));
    for (HWND window : disabled.windows) {
        EnableWindow(window, FALSE);
    }
    return disabled;
}

HWND OwnerInThisProcess() {
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground != nullptr && GetWindowThreadProcessId(foreground, &process) != 0 &&
        process == GetCurrentProcessId()) {
        return foreground;
    }
    return nullptr;
}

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

uint32_t ChannelParam(frame::ParamArray parameters, int index) {
    return static_cast<uint32_t>(frame::IntParam(parameters, index));
}

} // namespace

int32_t PickColor(frame::ParamArray parameters, const wchar_t* caption) {
    // Unclamped, as the slots say: the dialog shows the low byte of each channel.
    const uint32_t initial = ChannelParam(parameters, 0) | ChannelParam(parameters, 1) << 8 |
                             ChannelParam(parameters, 2) << 16;
    CHOOSECOLORW settings{};
    settings.lStructSize = sizeof(settings);
    settings.hwndOwner = OwnerInThisProcess();
    settings.rgbResult = initial;
    settings.lpCustColors = customColours.data();
    settings.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    settings.lCustData = reinterpret_cast<LPARAM>(caption);
    settings.lpfnHook = &ColourDialogHook;

    const DisabledWindows disabled = DisableThreadWindows(settings.hwndOwner);
    const frame::scope_exit enableAgain([&disabled]() noexcept {
        for (HWND window : disabled.windows) {
            EnableWindow(window, TRUE);
        }
    });
    // Its message loop serves the host's windows too: they run in the host's state.
    if (!frame::CallHost(&ChooseColorW, &settings)) {
        return 0;
    }
    const Rgb chosen = SplitColour(settings.rgbResult);
    frame::OverwriteParam(parameters, 0, frame::FormatInt(chosen.red));
    frame::OverwriteParam(parameters, 1, frame::FormatInt(chosen.green));
    frame::OverwriteParam(parameters, 2, frame::FormatInt(chosen.blue));
    return 1;
}

} // namespace kestova
