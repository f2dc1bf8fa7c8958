#include "kestova/caption.h"

#include "frame/numbers.h"

#include <optional>

namespace kestova {
namespace {

// An HRESULT as authors read it: failure codes have the top bit set and show a minus sign.
frame::Text ResultText(int32_t result) {
    return frame::FormatInt(result);
}

// The checks every operation makes before it talks to DWM; the window it acts on.
std::optional<WindowId> CommonStart(CaptionEnvironment& env, WindowId window) {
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

int32_t SetColourAttribute(CaptionEnvironment& env, uint32_t attribute, const wchar_t* variable,
                           Rgb colour, WindowId window) {
    const std::optional<WindowId> target = CommonStart(env, window);
    if (!target) {
        return 0;
    }
    const int32_t result = env.SetWindowAttribute(*target, attribute, PackColour(colour));
    if (result != 0) {
        env.ReportStatus(L"DwmSetWindowAttribute failed: " + ResultText(result));
        return 0;
    }
    env.SetHostVariable(variable, ColourText(colour));
    env.ReportStatus(L"OK");
    return 1;
}

} // namespace

WindowId ResolveTargetWindow(WindowId window, WindowId hostWindow) noexcept {
    return window != 0 ? window : hostWindow;
}

int32_t SetCaptionColor(CaptionEnvironment& env, Rgb colour, WindowId window) {
    return SetColourAttribute(env, kCaptionColour, kCaptionColourVariable, colour, window);
}

int32_t SetCaptionTextColor(CaptionEnvironment& env, Rgb colour, WindowId window) {
    return SetColourAttribute(env, kTextColour, kTextColourVariable, colour, window);
}

int32_t SetCaptionBlur(CaptionEnvironment& env, bool enable, WindowId window) {
    const std::optional<WindowId> target = CommonStart(env, window);
    if (!target) {
        return 0;
    }
    const int32_t result =
        env.SetWindowAttribute(*target, kSystemBackdrop, enable ? kBackdropBlur : kBackdropNone);
    if (result != 0) {
        env.ReportStatus(L"DwmSetWindowAttribute failed: " + ResultText(result) +
                         L" (Windows 11 22H2+ required)");
        return 0;
    }
    env.ReportStatus(enable ? L"OK - Blur effect enabled on titlebar"
                            : L"OK - Blur effect disabled");
    return 1;
}

int32_t ResetCaption(CaptionEnvironment& env, WindowId window) {
    const std::optional<WindowId> target = CommonStart(env, window);
    if (!target) {
        return 0;
    }
    const int32_t captionResult = env.SetWindowAttribute(*target, kCaptionColour, kDefaultColour);
    const int32_t textResult = env.SetWindowAttribute(*target, kTextColour, kDefaultColour);
    // Systems without backdrop support still reset their colours.
    env.SetWindowAttribute(*target, kSystemBackdrop, kBackdropNone);
    if (captionResult != 0 || textResult != 0) {
        env.ReportStatus(L"Failed to reset title bar: " + ResultText(captionResult) + L", " +
                         ResultText(textResult));
        return 0;
    }
    env.SetHostVariable(kCaptionColourVariable, L"");
    env.SetHostVariable(kTextColourVariable, L"");
    env.ReportStatus(L"OK - Title bar reset to system defaults");
    return 1;
}

} // namespace kestova
