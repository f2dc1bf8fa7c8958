#pragma once
// The prompt of the editor's "Link..." button: the name of the host subroutine a link runs.
#include "frame/text.h"
#include "frame/window.h"

#include <windows.h>

namespace rivelle {

// An open prompt.
struct LinkPrompt {
    bool done = false;
    bool destroyed = false;
    frame::Text name; // empty until OK
};

// The prompt's messages. The prompt is a window of the editor's class (kEditorClass), whose
// procedure hands them here: one window procedure for the dialog and its prompt keeps the DLL
// small.
LRESULT HandleLinkPrompt(LinkPrompt& prompt, const frame::WindowMessage& message);

// Asks for the name in a small modal window owned by `owner`, which is disabled meanwhile: a
// window of the editor's class made with `state` as CreateWindowEx's last argument, whose
// messages the class's procedure hands to HandleLinkPrompt with `prompt`. The controls take
// `font`. The name as typed after "OK" (or Enter); empty after "Cancel", Escape, the close
// box, "OK" on an empty name, or when the window could not be made or went with its owner.
// A name that could not work as a link (LinkNameRefusal) keeps the prompt open and says why.
frame::Text AskLinkName(HWND owner, HFONT font, LinkPrompt& prompt, void* state);

} // namespace rivelle
