#pragma once
// Screen readers and the links of a display window. The window text holds every word the
// window shows, links' words included; a window whose text has links also answers for its
// client area with an accessible object of its own, whose children are the links (role: link;
// name: the link's words; place: around its words on the screen). Everything else about the
// client area itself is the system's own object's answer.
#include "frame/text.h"
#include "rivelle/layout/layout.h"

#include <windows.h>

#include <vector>

namespace rivelle {

struct AccessibleLink {
    frame::Text name;
    layout::Rect bounds; // client coordinates, right and bottom outside; empty: nothing placed
};

// The answer to WM_GETOBJECT for the client area of a display window with these links (those
// whose subroutine can run, in text order, as the window shows them now); 0 when none can be
// given (the message then goes on to the control, which gives the system's object). The
// object answers from them until it goes: a window whose text changes says so, and readers
// ask again.
LRESULT AnswerLinkObject(HWND window, WPARAM flags, std::vector<AccessibleLink>&& links) noexcept;

// At unload: objects that callers in other processes still hold are cut off from them (each
// call of theirs then fails instead of reaching this module), and what the objects used is
// freed once none is left.
void ReleaseLinkObjects() noexcept;

} // namespace rivelle
