// The display actions: parameters to display windows.
#include "rivelle/display/actions.h"

#include "frame/numbers.h"
#include "frame/params.h"
#include "frame/plugin.h"
#include "rivelle/display/background.h"
#include "rivelle/display/display.h"

#include <cfloat>
#include <cmath>

namespace rivelle {
namespace {

using frame::ParamArray;
using frame::Text;

constexpr float kDefaultLineHeight = 1.2f;

using frame::IntParam;

bool FlagParam(ParamArray parameters, int index) {
    return FlagIsOn(IntParam(parameters, index));
}

// The double rounded to single precision. A value the float range cannot hold is infinity, as
// the processor rounds it; the cast alone would be undefined for it in C++.
float ToSingle(double value) {
    constexpr double kOverflow = 0x1.ffffffp127; // FLT_MAX plus half a unit in the last place
    if (value >= kOverflow) {
        return INFINITY;
    }
    if (value <= -kOverflow) {
        return -INFINITY;
    }
    return static_cast<float>(value);
}

DisplayPlace PlaceParams(ParamArray parameters) {
    return {IntParam(parameters, 0), IntParam(parameters, 1), IntParam(parameters, 2),
            IntParam(parameters, 3)};
}

} // namespace

// Not greater than 0, unreadable or empty: 1.2.
float ReadLineHeight(frame::TextView text) {
    const double value = frame::ParseDecimal(text);
    if (std::isnan(value)) {
        return kDefaultLineHeight;
    }
    const float single = ToSingle(value);
    return single > 0.0f ? single : kDefaultLineHeight;
}

int32_t ShowAction(ParamArray parameters) {
    DisplayPlace place = PlaceParams(parameters);
    const Text text = frame::ReadParam(parameters, 5);
    DisplayLook look;
    look.wordWrap = FlagParam(parameters, 6);
    look.center = FlagParam(parameters, 7);
    look.lineHeight = ReadLineHeight(frame::ReadParam(parameters, 8));
    SetLastText(text);
    const BackgroundReading background = ReadBackground(frame::ReadParam(parameters, 4));
    look.background = background.colour;
    look.transparent = background.transparent;
    if (place.width <= 0) {
        place.width = kDefaultWidth;
    }
    if (place.height <= 0) {
        place.height = kDefaultHeight;
    }
    HWND parent = frame::HostWindow();
    if (parent == nullptr) {
        parent = GetActiveWindow();
    }
    if (parent != nullptr) {
        CreateDisplayWindow(parent, place, text, look);
    }
    return 1;
}

int32_t DestroyAction(ParamArray parameters) {
    if (const HWND window = FindDisplayAt(PlaceParams(parameters))) {
        DestroyDisplayWindow(window);
    }
    return 1;
}

int32_t GetHandleAction(ParamArray) {
    if (frame::CanSetVariables()) {
        frame::SetHostVariable(L"StyledWinHandle", frame::FormatInt(static_cast<int32_t>(
                                                       reinterpret_cast<intptr_t>(LastWindow()))));
    }
    return 1;
}

int32_t DestroyHandleAction(ParamArray parameters) {
    DestroyDisplayWindow(frame::WindowParam(parameters, 0));
    return 1;
}

int32_t SetOnClickAction(ParamArray parameters) {
    SetDisplayOnClick(frame::WindowParam(parameters, 0), frame::ReadParam(parameters, 1));
    return 1;
}

int32_t SetTextAction(ParamArray parameters) {
    SetDisplayText(frame::WindowParam(parameters, 0), frame::ReadParam(parameters, 1));
    return 1;
}

} // namespace rivelle
