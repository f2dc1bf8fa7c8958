#include "kestova/caption.h"

#include "frame/numbers.h"

#include <optional>

namespace kestova {
namespace {

// An HRESULT as authors read it: failure codes have the top bit set and show a minus sign.
frame::Text ResultText(int32_t result) {
    return frame::FormatInt(result);
}

int32_t SetColourAttribute(CaptionEnvironment& env, uint32_t attribute, const wchar_t* variable,
                           const wchar_t* needs, Rgb colour, WindowId window) {
    const std::optional<WindowId> target = StartDwmOperation(env, window);
    if (!target) {
        return 0;
    }
    const int32_t result = env.SetWindowAttribute(*target, attribute, PackColour(colour));
    if (result != 0) {
        ReportRefusal(env, result, needs);
        return 0;
    }
    env.SetHostVariable(variable, ColourText(colour));
    env.ReportStatus(L"OK");
    return 1;
}

// Windows 10 before 20H1 knows the switch under an earlier number.
int32_t WriteDarkMode(CaptionEnvironment& env, WindowId target, bool on) {
    const int32_t result = env.SetWindowAttribute(target, kDarkMode, on ? 1 : 0);
    if (result != 0 && env.SetWindowAttribute(target, kDarkModeBefore20H1, on ? 1 : 0) == 0) {
        return 0;
    }
    return result;
}

} // namespace

std::optional<WindowId> StartDwmOperation(CaptionEnvironment& env, WindowId window) {
    if (!env.LoadDwmFunction()) {
        env.ReportStatus(L"DWM API not available");
        return std::nullopt;
    }
    const WindowId target = ResolveTargetWindow(window, env.HostWindow());
    if (target == 0) {
        env.ReportStatus(L"No window handle available");
        return std::nullopt;
    }
    return target;
}

void ReportRefusal(CaptionEnvironment& env, int32_t result, const wchar_t* needs) {
    env.ReportStatus(L"DwmSetWindowAttribute failed: " + ResultText(result) + needs);
}

WindowId ResolveTargetWindow(WindowId window, WindowId hostWindow) noexcept {
    return window != 0 ? window : hostWindow;
}

int32_t SetCaptionColor(CaptionEnvironment& env, Rgb colour, WindowId window) {
    return SetColourAttribute(env, kCaptionColour, kCaptionColourVariable, L"", colour, window);
}

int32_t SetCaptionTextColor(CaptionEnvironment& env, Rgb colour, WindowId window) {
    return SetColourAttribute(env, kTextColour, kTextColourVariable, L"", colour, window);
}

int32_t SetBorderColor(CaptionEnvironment& env, Rgb colour, WindowId window) {
    return SetColourAttribute(env, kBorderColour, kBorderColourVariable, kNeedsWindows11, colour,
                              window);
}

int32_t SetCaptionBlur(CaptionEnvironment& env, bool enable, WindowId window) {
    const std::optional<WindowId> target = StartDwmOperation(env, window);
    if (!target) {
        return 0;
    }
    const int32_t result =
        env.SetWindowAttribute(*target, kSystemBackdrop, enable ? kBackdropBlur : kBackdropNone);
    if (result != 0) {
        ReportRefusal(env, result, kNeedsWindows11H2);
        return 0;
    }
    env.ReportStatus(enable ? L"OK - Blur effect enabled on titlebar"
                            : L"OK - Blur effect disabled");
    return 1;
}

int32_t SetDarkMode(CaptionEnvironment& env, bool on, WindowId window) {
    const std::optional<WindowId> target = StartDwmOperation(env, window);
    if (!target) {
        return 0;
    }
    const int32_t result = WriteDarkMode(env, *target, on);
    if (result != 0) {
        ReportRefusal(env, result, kNeedsWindows10);
        return 0;
    }
    env.ReportStatus(on ? L"OK - Dark mode enabled" : L"OK - Dark mode disabled");
    return 1;
}

int32_t ResetCaption(CaptionEnvironment& env, WindowId window) {
    const std::optional<WindowId> target = StartDwmOperation(env, window);
    if (!target) {
        return 0;
    }
    const int32_t captionResult = env.SetWindowAttribute(*target, kCaptionColour, kDefaultColour);
    const int32_t textResult = env.SetWindowAttribute(*target, kTextColour, kDefaultColour);
    // Systems without these attributes still reset their colours.
    env.SetWindowAttribute(*target, kSystemBackdrop, kBackdropNone);
    env.SetWindowAttribute(*target, kBorderColour, kDefaultColour);
    WriteDarkMode(env, *target, false);
    env.SetWindowAttribute(*target, kCornerPreference, kCornersDefault);
    if (captionResult != 0 || textResult != 0) {
        env.ReportStatus(L"Failed to reset title bar: " + ResultText(captionResult) + L", " +
                         ResultText(textResult));
        return 0;
    }
    env.SetHostVariable(kCaptionColourVariable, L"");
    env.SetHostVariable(kTextColourVariable, L"");
    env.SetHostVariable(kBorderColourVariable, L"");
    env.ReportStatus(L"OK - Title bar reset to system defaults");
    return 1;
}

} // namespace kestova
