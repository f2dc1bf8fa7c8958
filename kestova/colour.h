#pragma once
// Caption colours as authors write them: three channels, packed into the 32-bit value the
// Desktop Window Manager takes and published as "R,G,B" text. Pure logic, no windows.h.
#include "frame/rgb.h"
#include "frame/text.h"

#include <cstdint>

namespace kestova {

// Channels as they arrive from parameters; not clamped until they are used.
using frame::ClampChannel;
using frame::Rgb;

// red | green << 8 | blue << 16 of the clamped channels (a COLORREF).
uint32_t PackColour(Rgb colour) noexcept;

// The three low bytes of a COLORREF.
Rgb SplitColour(uint32_t colour) noexcept;

// The clamped channels joined by "," without blanks, for example 54,69,79.
frame::Text ColourText(Rgb colour);

// The first three ","-separated fields, each read leniently as an integer (low 32 bits); a
// missing field reads 0, further fields are ignored.
Rgb ParseColourFields(frame::TextView text);

} // namespace kestova
