// kestova: colours the title bars of host windows through the Desktop Window Manager.
#include "frame/host_calls.h"
#include "frame/numbers.h"
#include "frame/params.h"
#include "frame/plugin.h"
#include "kestova/animation.h"
#include "kestova/caption.h"
#include "kestova/color_picker.h"
#include "kestova/dwm_binding.h"
#include "kestova/theme_chooser.h"
#include "kestova/themes.h"
#include "kestova/window_looks.h"

#include <algorithm>
#include <array>

namespace kestova {
namespace {

using frame::IntParam;
using frame::ParamArray;
using frame::Text;

WindowId IdFromWindow(HWND window) {
    return static_cast<WindowId>(reinterpret_cast<uintptr_t>(window));
}

class HostCaptionEnvironment final : public CaptionEnvironment {
public:
    bool LoadDwmFunction() override { return kestova::LoadDwmFunction(); }
    WindowId HostWindow() override { return IdFromWindow(frame::HostWindow()); }
    bool IsWindow(WindowId window) override {
        return ::IsWindow(frame::WindowFromInt(window)) != FALSE;
    }
    int32_t SetWindowAttribute(WindowId window, uint32_t attribute, uint32_t value) override {
        return CallDwmSetWindowAttribute(frame::WindowFromInt(window), attribute, value);
    }
    std::optional<int32_t> GetColorizationColour(uint32_t& colour) override {
        return CallDwmGetColorizationColor(colour);
    }
    void SetHostVariable(frame::TextView name, frame::TextView value) override {
        frame::SetHostVariable(name, value);
    }
    void ReportStatus(frame::TextView message) override { frame::ReportStatus(message); }
};

HostCaptionEnvironment environment;
ThemeTable themes;
Animation animation;

WindowId WindowParam(ParamArray parameters, int index) {
    return IdFromWindow(frame::WindowParam(parameters, index));
}

Rgb ColourParams(ParamArray parameters) {
    return {IntParam(parameters, 0), IntParam(parameters, 1), IntParam(parameters, 2)};
}

int32_t SetColor(ParamArray parameters) {
    return SetCaptionColor(environment, ColourParams(parameters), WindowParam(parameters, 3));
}

int32_t SetTextColor(ParamArray parameters) {
    return SetCaptionTextColor(environment, ColourParams(parameters), WindowParam(parameters, 3));
}

int32_t ApplyThemeAction(ParamArray parameters) {
    return ApplyTheme(environment, themes, IntParam(parameters, 0, 1), WindowParam(parameters, 1));
}

int32_t GetActiveWindowInfo(ParamArray) {
    HWND window = GetForegroundWindow();
    if (window == nullptr) {
        frame::ReportStatus(L"No active window found");
        return 0;
    }
    std::array<wchar_t, 512> title{};
    const int length = frame::GetWindowTextW(window, title.data(), static_cast<int>(title.size()));
    const size_t kept = length > 0 ? std::min<size_t>(size_t(length), title.size() - 1) : 0;
    frame::SetHostVariable(L"[ActiveWindowTitle]", Text(title.data(), kept));
    frame::SetHostVariable(L"[ActiveWindowHandle]",
                           frame::FormatInt(static_cast<int32_t>(IdFromWindow(window))));
    frame::ReportStatus(L"OK");
    return 1;
}

int32_t RemoveStyle(ParamArray parameters) {
    return ResetCaption(environment, WindowParam(parameters, 0));
}

int32_t SetBlur(ParamArray parameters) {
    return SetCaptionBlur(environment, IntParam(parameters, 0) != 0, WindowParam(parameters, 1));
}

int32_t AnimConfig(ParamArray parameters) {
    using frame::ReadParam;
    animation.Configure(environment, ReadParam(parameters, 0), ReadParam(parameters, 1),
                        ReadParam(parameters, 2), ReadParam(parameters, 3), &frame::ToLower);
    return 1;
}

int32_t AnimTick(ParamArray) {
    animation.Tick(environment);
    return 1;
}

int32_t StopAnimation(ParamArray) {
    animation.Stop(environment);
    return 1;
}

int32_t AnimApplyStyle(ParamArray parameters) {
    animation.Mirror(environment, frame::ReadParam(parameters, 0));
    return 1;
}

int32_t SetBorderColorAction(ParamArray parameters) {
    return SetBorderColor(environment, ColourParams(parameters), WindowParam(parameters, 3));
}

int32_t SetDarkModeAction(ParamArray parameters) {
    return SetDarkMode(environment, IntParam(parameters, 0) != 0, WindowParam(parameters, 1));
}

int32_t SetBackdropAction(ParamArray parameters) {
    return SetBackdrop(environment, frame::ReadParam(parameters, 0), WindowParam(parameters, 1));
}

int32_t SetCornersAction(ParamArray parameters) {
    return SetCorners(environment, frame::ReadParam(parameters, 0), WindowParam(parameters, 1));
}

int32_t GetAccentColorAction(ParamArray) {
    return GetAccentColor(environment);
}

int32_t EditCaptionColour(ParamArray parameters) {
    return PickColor(parameters, L"Choose Title Bar Color");
}

int32_t EditTextColour(ParamArray parameters) {
    return PickColor(parameters, L"Choose Title Bar Text Color");
}

int32_t EditBorderColour(ParamArray parameters) {
    return PickColor(parameters, L"Choose Window Border Color");
}

int32_t EditTheme(ParamArray parameters) {
    return ChooseTheme(parameters, themes);
}

// No OLE: nothing of kestova's needs it (the colour dialog and the theme chooser are plain
// windows), so the host's thread is left as the host has it.
void Startup() {
    themes.Fill();
}

constexpr std::array kActions{
    frame::ActionRow{1, u8"Kestova_SetColor", u8"Set title bar background color using color picker",
                     2, 4, &SetColor},
    frame::ActionRow{2, u8"Kestova_SetTextColor", u8"Set title bar text color using color picker",
                     2, 4, &SetTextColor},
    frame::ActionRow{3, u8"Kestova_ApplyTheme", u8"Apply a predefined theme to title bar", 2, 2,
                     &ApplyThemeAction},
    frame::ActionRow{4, u8"Kestova_GetActiveWindow", u8"Get active window title and handle", 0, 0,
                     &GetActiveWindowInfo},
    frame::ActionRow{5, u8"Kestova_RemoveStyle", u8"Reset title bar to Windows default appearance",
                     0, 1, &RemoveStyle},
    frame::ActionRow{6, u8"Kestova_SetBlur", u8"Enable/disable titlebar blur effect (1=on, 0=off)",
                     0, 2, &SetBlur},
    frame::ActionRow{7, u8"Kestova_AnimConfig", u8"Configure no-thread title bar color animation",
                     2, 4, &AnimConfig},
    frame::ActionRow{8, u8"Kestova_AnimTick", u8"Advance no-thread title bar animation one step", 0,
                     0, &AnimTick},
    frame::ActionRow{9, u8"Kestova_StopAnimation",
                     u8"Stop title bar animation (for no-thread mode)", 0, 0, &StopAnimation},
    frame::ActionRow{10, u8"Kestova_AnimApplyStyle",
                     u8"Apply current animated title bar style to another window (mirrored)", 1, 4,
                     &AnimApplyStyle},
    // Windows 11's looks, after the original ten.
    frame::ActionRow{11, u8"Kestova_SetBorderColor",
                     u8"Set window border color using color picker (Windows 11)", 2, 4,
                     &SetBorderColorAction},
    frame::ActionRow{12, u8"Kestova_SetDarkMode",
                     u8"Enable/disable dark title bar and frame (1=on, 0=off)", 0, 2,
                     &SetDarkModeAction},
    frame::ActionRow{
        13, u8"Kestova_SetBackdrop",
        u8"Set window backdrop: none, auto, mica, acrylic or tabbed (Windows 11 22H2+)", 0, 2,
        &SetBackdropAction},
    frame::ActionRow{14, u8"Kestova_SetCorners",
                     u8"Set window corners: default, square, round or small (Windows 11)", 0, 2,
                     &SetCornersAction},
    frame::ActionRow{15, u8"Kestova_GetAccentColor", u8"Get the system accent color", 0, 0,
                     &GetAccentColorAction},
};

constexpr std::array kEdits{
    frame::EditRow{1, &EditCaptionColour, 0},
    frame::EditRow{2, &EditTextColour, 0},
    frame::EditRow{3, &EditTheme, 0},
    frame::EditRow{5, nullptr, 1},
    frame::EditRow{6, nullptr, 1},
    frame::EditRow{7, nullptr, 1},
    frame::EditRow{8, nullptr, 1},
    frame::EditRow{9, nullptr, 1},
    frame::EditRow{10, nullptr, 1},
    frame::EditRow{11, &EditBorderColour, 0},
    frame::EditRow{12, nullptr, 1},
    frame::EditRow{13, nullptr, 1},
    frame::EditRow{14, nullptr, 1},
    frame::EditRow{15, nullptr, 1},
};

} // namespace
} // namespace kestova

const frame::PluginDescriptor frame::kPlugin{
    .identity = {u8"Kestova Plugin", u8"Plugin Developer",
                 u8"Customize Windows title bar colors with 20 alphabetical themes"},
    .actions = kestova::kActions,
    .unknownActionResult = 0,
    .edits = kestova::kEdits,
    .otherEditResult = 0,
    .messages = {},
    .errorVariable = L"[Kestova.LastError]",
    .hooks = {.attach = nullptr, .detach = nullptr, .startup = &kestova::Startup},
};
