#pragma once
// The system's colour and file dialogs as the editor shows them: owned by this process's
// foreground window, with the thread's other windows disabled and always-on-top lifted while
// they are open, so the always-on-top editor neither covers them nor takes input meanwhile.
#include "frame/text.h"

#include <windows.h>

#include <optional>

namespace rivelle {

// The colour the author confirmed, starting from `initial` (also put in the first of the
// sixteen custom colours, which persist while the plug-in is loaded); nothing on cancel.
std::optional<COLORREF> ChooseEditorColor(COLORREF initial);

// The BMP file the author chose, starting in `initialFolder`; nothing on cancel.
std::optional<frame::Text> ChooseBitmapFile(const frame::Text& initialFolder);

} // namespace rivelle
