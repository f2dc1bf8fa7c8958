#pragma once
// Windows 11's looks chosen by word, the backdrop and the corners, and the system's accent
// colour. Pure logic, through the caption operations' environment.
#include "kestova/caption.h"

namespace kestova {

// The kind a word names (blanks around it and the case do not count), or null.
const DwmKind* FindKind(std::span<const DwmKind> kinds, frame::TextView word);

// Each returns 1 on success and 0 on failure, and reports its outcome last. An unknown word
// fails before DWM is asked, with a message that names the words.
int32_t SetBackdrop(CaptionEnvironment& env, frame::TextView kind, WindowId window);
int32_t SetCorners(CaptionEnvironment& env, frame::TextView kind, WindowId window);
// Publishes the colour DWM colourises frames with (on Windows 10 and 11 the accent colour).
int32_t GetAccentColor(CaptionEnvironment& env);

} // namespace kestova
