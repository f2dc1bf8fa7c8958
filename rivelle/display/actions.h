#pragma once
// The actions host scripts call. Every one returns 1, whatever happened: rivelle has no
// error variable, and bad input falls back to defaults.
#include "frame/host_text.h"

#include <cstdint>

namespace rivelle {

// WordWrap and Center are on when the low 8 bits of their numbers are not 0: "256" is off.
// The editor's check boxes start from the same rule.
constexpr bool FlagIsOn(int64_t number) noexcept {
    return (number & 0xFF) != 0;
}

// What a Width or Height of 0 or less (or none) shows; the editor's preview takes them too.
inline constexpr int32_t kDefaultWidth = 400;
inline constexpr int32_t kDefaultHeight = 60;

// The LineHeight text as the window reads it: a decimal greater than 0, else 1.2.
float ReadLineHeight(frame::TextView text);

// Id 1: X, Y, Width, Height, Background, Text, WordWrap, Center, LineHeight.
int32_t ShowAction(frame::ParamArray parameters);
// Id 2: X, Y, Width, Height of the window as it was shown.
int32_t DestroyAction(frame::ParamArray parameters);
// Id 3: sets "StyledWinHandle" to the last created window.
int32_t GetHandleAction(frame::ParamArray parameters);
// Id 4: Handle.
int32_t DestroyHandleAction(frame::ParamArray parameters);
// Id 5: Handle, Subroutine.
int32_t SetOnClickAction(frame::ParamArray parameters);
// Id 6: Handle, Text. The display window shows the new markup in place.
int32_t SetTextAction(frame::ParamArray parameters);

} // namespace rivelle
