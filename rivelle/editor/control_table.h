#pragma once
// The editor's windows made from rows of a control table (rivelle/editor/editor_layout.h):
// the dialog's controls and those of its link prompt, by the same code.
#include "frame/window.h"
#include "rivelle/editor/editor_layout.h"

namespace rivelle {

// The class of the editor's windows: the dialog and its link prompt.
inline constexpr wchar_t kEditorClass[] = L"RivelleEditorDialog";

// A window of the editor's class with a caption and a close box, of this client size in
// 1/96 inch, centred on the screen, owned by `owner`; `state` is CreateWindowEx's last
// argument.
HWND CreateEditorWindow(const wchar_t* title, int width, int height, HWND owner, void* state);

// The screen's pixels per logical inch, read once.
frame::Dpi EditorDpi() noexcept;

// Makes the control of `row` in `parent`, its place scaled to the screen's DPI, showing `text`
// (the row's own when it has one) in `font`. `editorClass` is the class of Kind::Editor.
// A combo box is made higher by its open list's height. The editor control takes no font here
// (its text mode must be set first).
HWND CreateTableControl(HWND parent, const editor_layout::ControlRow& row, const wchar_t* text,
                        HFONT font, const wchar_t* editorClass);

} // namespace rivelle
