#pragma once
// The system's colour and file dialogs as the editor shows them: owned by this process's
// foreground window, with the thread's other windows disabled and always-on-top lifted while
// they are open, so the always-on-top editor neither covers them nor takes input meanwhile.
#include "frame/text.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace rivelle {

// The colour the author confirmed, starting from `initial` (also put in the first of the
// sixteen custom colours, which persist while the plug-in is loaded); nothing on cancel.
std::optional<COLORREF> ChooseEditorColor(COLORREF initial);

// The BMP file the author chose, starting in `initialFolder`; nothing on cancel.
std::optional<frame::Text> ChooseBitmapFile(const frame::Text& initialFolder);

// Disables every visible, enabled top-level window of the thread but the foreground one and
// lifts always-on-top from every window of the thread; the destructor restores exactly what
// it changed.
class ThreadWindowsLowered {
public:
    ThreadWindowsLowered();
    ~ThreadWindowsLowered();
    ThreadWindowsLowered(const ThreadWindowsLowered&) = delete;
    ThreadWindowsLowered& operator=(const ThreadWindowsLowered&) = delete;

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM self);
    HWND foreground_;
    std::vector<HWND> disabled_;
    std::vector<HWND> lowered_;
};

} // namespace rivelle
