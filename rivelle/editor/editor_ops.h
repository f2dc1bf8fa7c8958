#pragma once
// The toolbar's and the context menu's operations on the editor's RichEdit control.
#include "frame/window.h"
#include "rivelle/editor/tag_ops.h"

namespace rivelle {

// The RichEdit control. Versions 2.0 and later count a line break as one position while
// their text comes back with CR LF; version 1.0 counts both characters.
struct EditorControl {
    HWND window = nullptr;
    bool lineBreakIsOnePosition = true;
};

// The whole text as the control returns it (line breaks as CR LF).

Selection EditorSelection(HWND window) noexcept;
void SelectInEditor(HWND window, Selection selection) noexcept;

// Wraps the selection (or a placeholder at the caret) in the tag pair.
void WrapEditorSelection(const EditorControl& editor, frame::TextView opening,
                         frame::TextView closing);

// Strips one Remove Tag choice's tags from the selection; nothing without a selection.
void RemoveEditorTags(const EditorControl& editor, const RemoveChoice& choice);

// Replaces the selection with a line-break tag.
void InsertLineBreak(const EditorControl& editor);

// Asks for a BMP file and inserts its image tag, remembering its folder.
void InsertImageTag(const EditorControl& editor);

// Starts the system's Character Map without waiting for it; failures are silent.
void StartCharacterMap() noexcept;

// The context menu, one for the plug-in: made when a dialog opens (replacing one left from
// an earlier dialog), destroyed when it closes.
void CreateEditorContextMenu() noexcept;
void DestroyEditorContextMenu() noexcept;

// The editor's own procedure: opens the context menu on a right-button press.
frame::unique_subclass InstallEditorWindowProc(HWND editor) noexcept;

// Subclasses another control of the editor dialog with `handler`, through the same procedure
// as the editor (one procedure for every control of the dialog keeps the DLL small). `id`
// tells the handler which control the message is for.
frame::unique_subclass InstallEditorControlProc(HWND control, UINT_PTR id,
                                                frame::SubclassHandler handler) noexcept;

// Forgets the folder of the last chosen image (the plug-in is going).
void ForgetLastImageFolder() noexcept;

} // namespace rivelle
