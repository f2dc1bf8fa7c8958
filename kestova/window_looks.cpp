#include "kestova/window_looks.h"

#include "frame/lower.h"
#include "frame/numbers.h"

namespace kestova {
namespace {

// How one kind action words its outcomes.
struct KindAction {
    const wchar_t* unknownWord;
    const wchar_t* success; // followed by the kind's word
    const wchar_t* needs;
};

int32_t SetKind(CaptionEnvironment& env, std::span<const DwmKind> kinds, const KindAction& action,
                uint32_t attribute, frame::TextView word, WindowId window) {
    const DwmKind* kind = FindKind(kinds, word);
    if (kind == nullptr) {
        env.ReportStatus(action.unknownWord);
        return 0;
    }
    const std::optional<WindowId> target = StartDwmOperation(env, window);
    if (!target) {
        return 0;
    }
    const int32_t result = env.SetWindowAttribute(*target, attribute, kind->value);
    if (result != 0) {
        ReportRefusal(env, result, action.needs);
        return 0;
    }
    env.ReportStatus(action.success + frame::Text(kind->word));
    return 1;
}

constexpr KindAction kBackdropAction{
    L"Invalid backdrop kind: use none, auto, mica, acrylic or tabbed", L"OK - Backdrop set to ",
    kNeedsWindows11H2};
constexpr KindAction kCornersAction{L"Invalid corner kind: use default, square, round or small",
                                    L"OK - Corners set to ", kNeedsWindows11};

} // namespace

const DwmKind* FindKind(std::span<const DwmKind> kinds, frame::TextView word) {
    const frame::Text lowered = frame::ToLower(frame::TrimBlanks(word));
    for (const DwmKind& kind : kinds) {
        if (lowered == kind.word) {
            return &kind;
        }
    }
    return nullptr;
}

int32_t SetBackdrop(CaptionEnvironment& env, frame::TextView kind, WindowId window) {
    return SetKind(env, kBackdropKinds, kBackdropAction, kSystemBackdrop, kind, window);
}

int32_t SetCorners(CaptionEnvironment& env, frame::TextView kind, WindowId window) {
    return SetKind(env, kCornerKinds, kCornersAction, kCornerPreference, kind, window);
}

int32_t GetAccentColor(CaptionEnvironment& env) {
    uint32_t colour = 0;
    const std::optional<int32_t> result = env.GetColorizationColour(colour);
    if (!result) {
        env.ReportStatus(L"DWM API not available");
        return 0;
    }
    if (*result != 0) {
        env.ReportStatus(L"DwmGetColorizationColor failed: " + frame::FormatInt(*result) +
                         L" (Windows Vista+ with desktop composition required)");
        return 0;
    }
    // 0xAARRGGBB: the alpha is the system's blend, not part of the colour.
    const Rgb accent{static_cast<int32_t>((colour >> 16) & 0xFF),
                     static_cast<int32_t>((colour >> 8) & 0xFF),
                     static_cast<int32_t>(colour & 0xFF)};
    env.SetHostVariable(kAccentColourVariable, ColourText(accent));
    env.ReportStatus(L"OK");
    return 1;
}

} // namespace kestova
