#include "rivelle/editor/editor_ops.h"

#include "rivelle/editor/common_dialogs.h"

#include "frame/host_calls.h"
#include "frame/system.h"

#include <richedit.h>
#include <shellapi.h>

namespace rivelle {
namespace {

// The folder of the last image chosen, with its final separator; kept across dialogs.
frame::Text lastImageFolder;

frame::unique_hmenu contextMenu;
int32_t savedSelectionStart = 0;

int32_t LengthInControl(const EditorControl& editor, frame::TextView text) noexcept {
    return editor.lineBreakIsOnePosition ? PositionLength(text) : static_cast<int32_t>(text.size());
}

frame::Text SelectedEditorText(const EditorControl& editor, Selection selection) {
    const frame::Text whole = frame::WindowText(editor.window);
    if (editor.lineBreakIsOnePosition) {
        return frame::Text(SelectedText(whole, selection));
    }
    const size_t begin = std::min<size_t>(static_cast<size_t>(selection.start), whole.size());
    const size_t end = std::min<size_t>(static_cast<size_t>(selection.end), whole.size());
    return whole.substr(begin, end > begin ? end - begin : 0);
}

// One undoable step: the selection replaced, then `after` selected.
void ReplaceSelection(HWND window, Selection selection, frame::TextView text, Selection after) {
    const frame::Text replacement(text);
    frame::SendMessageW(window, EM_STOPGROUPTYPING, 0, 0);
    SelectInEditor(window, selection);
    frame::SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(replacement.c_str()));
    frame::SendMessageW(window, EM_STOPGROUPTYPING, 0, 0);
    SelectInEditor(window, after);
}

bool FolderExists(const frame::Text& folder) {
    frame::Text trimmed = folder;
    while (trimmed.size() > 1 && (trimmed.back() == L'\\' || trimmed.back() == L'/')) {
        trimmed.pop_back();
    }
    // The same call the image cache makes of its files, so the DLL imports one.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(trimmed.c_str(), GetFileExInfoStandard, &data) &&
           (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

frame::Text CurrentFolder() {
    frame::Text folder = frame::CurrentDirectory();
    if (folder.empty() || folder.back() != L'\\') {
        folder.push_back(L'\\');
    }
    return folder;
}

enum MenuCommand : UINT {
    kMenuUndo = 1,
    kMenuCut = 2,
    kMenuCopy = 3,
    kMenuPaste = 4,
    kMenuSelectAll = 5,
};

struct MenuItem {
    UINT command; // 0: a separator
    const wchar_t* text;
};

constexpr MenuItem kMenuItems[] = {
    {kMenuUndo, L"Undo"},
    {0, nullptr},
    {kMenuCut, L"Cut"},
    {kMenuCopy, L"Copy"},
    {kMenuPaste, L"Paste"},
    {0, nullptr},
    {kMenuSelectAll, L"Select All"},
};

void RunMenuCommand(HWND editor, UINT command) {
    switch (command) {
    case kMenuUndo:
        frame::SendMessageW(editor, WM_UNDO, 0, 0);
        break;
    case kMenuCut:
        frame::SendMessageW(editor, WM_CUT, 0, 0);
        break;
    case kMenuCopy:
        frame::SendMessageW(editor, WM_COPY, 0, 0);
        break;
    case kMenuPaste:
        // At the selection's start, keeping the selected text after what is pasted.
        SelectInEditor(editor, {savedSelectionStart, savedSelectionStart});
        frame::SetFocus(editor);
        frame::SendMessageW(editor, WM_PASTE, 0, 0);
        break;
    case kMenuSelectAll:
        frame::SendMessageW(editor, EM_SETSEL, 0, -1);
        break;
    default: // dismissed
        break;
    }
}

LRESULT EditorWindowProc(const frame::SubclassMessage& message) {
    if (message.data != 0) { // another control's, with a handler of its own
        return reinterpret_cast<frame::SubclassHandler>(message.data)(message);
    }
    if (message.message != WM_RBUTTONDOWN) {
        return message.Forward();
    }
    // Not passed on, so the caret and the selection stay where they are.
    savedSelectionStart = EditorSelection(message.window).start;
    if (contextMenu) {
        POINT cursor{};
        GetCursorPos(&cursor);
        const UINT command = static_cast<UINT>(frame::TrackPopupMenu(
            contextMenu.get(), TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, message.window));
        RunMenuCommand(message.window, command);
    }
    return 0;
}

} // namespace

Selection EditorSelection(HWND window) noexcept {
    CHARRANGE range{};
    frame::SendMessageW(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return {range.cpMin, range.cpMax};
}

void SelectInEditor(HWND window, Selection selection) noexcept {
    CHARRANGE range{selection.start, selection.end};
    frame::SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void WrapEditorSelection(const EditorControl& editor, frame::TextView opening,
                         frame::TextView closing) {
    const Selection selection = EditorSelection(editor.window);
    const frame::Text selected = SelectedEditorText(editor, selection);
    TagEdit edit = WrapSelection(selected, selection.start, opening, closing);
    if (!editor.lineBreakIsOnePosition) {
        const frame::TextView inner = selected.empty() ? kPlaceholder : selected;
        edit.selectAfter.start = selection.start + LengthInControl(editor, opening);
        edit.selectAfter.end = edit.selectAfter.start + LengthInControl(editor, inner);
    }
    ReplaceSelection(editor.window, selection, edit.replacement, edit.selectAfter);
}

void RemoveEditorTags(const EditorControl& editor, const RemoveChoice& choice) {
    const Selection selection = EditorSelection(editor.window);
    const frame::Text selected = SelectedEditorText(editor, selection);
    std::optional<TagEdit> edit = RemoveTag(selected, selection.start, choice);
    if (!edit) {
        return;
    }
    edit->selectAfter.end = edit->selectAfter.start + LengthInControl(editor, edit->replacement);
    ReplaceSelection(editor.window, selection, edit->replacement, edit->selectAfter);
}

void InsertLineBreak(const EditorControl& editor) {
    const Selection selection = EditorSelection(editor.window);
    constexpr frame::TextView kLineBreak = L"<br>";
    const int32_t caret = selection.start + LengthInControl(editor, kLineBreak);
    ReplaceSelection(editor.window, selection, kLineBreak, {caret, caret});
}

void InsertImageTag(const EditorControl& editor) {
    const frame::Text folder = !lastImageFolder.empty() && FolderExists(lastImageFolder)
                                   ? lastImageFolder
                                   : CurrentFolder();
    const std::optional<frame::Text> path = ChooseBitmapFile(folder);
    if (!path) {
        return;
    }
    if (frame::Text chosenFolder = FolderOfPath(*path); !chosenFolder.empty()) {
        lastImageFolder = std::move(chosenFolder);
    }
    const frame::Text tag = ImageTag(*path);
    const Selection selection = EditorSelection(editor.window);
    const int32_t caret = selection.start + LengthInControl(editor, tag);
    ReplaceSelection(editor.window, selection, tag, {caret, caret});
}

void StartCharacterMap() noexcept {
    frame::Guarded(0, [] {
        // Of the system directory: a search that includes the current directory or the host's
        // folder would run a program planted there.
        const frame::Text program = frame::SystemPath(L"charmap.exe");
        if (program.empty()) {
            return 0;
        }
        // CreateProcessW may write into its command line.
        frame::Text commandLine = L"\"" + program + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION started{};
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &started)) {
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
            return 0;
        }
        SHELLEXECUTEINFOW execute{};
        execute.cbSize = sizeof(execute);
        execute.fMask = SEE_MASK_FLAG_NO_UI;
        execute.lpFile = program.c_str();
        execute.nShow = SW_SHOWNORMAL;
        ShellExecuteExW(&execute);
        return 0;
    });
}

void CreateEditorContextMenu() noexcept {
    contextMenu.reset(CreatePopupMenu());
    if (!contextMenu) {
        return;
    }
    for (const MenuItem& item : kMenuItems) {
        const bool added = item.command == 0
                               ? AppendMenuW(contextMenu.get(), MF_SEPARATOR, 0, nullptr)
                               : AppendMenuW(contextMenu.get(), MF_STRING, item.command, item.text);
        if (!added) {
            contextMenu.reset(); // a menu with missing items would run the wrong commands
            return;
        }
    }
}

void DestroyEditorContextMenu() noexcept {
    contextMenu.reset();
}

frame::unique_subclass InstallEditorWindowProc(HWND editor) noexcept {
    return frame::unique_subclass::Install<&EditorWindowProc>(editor, 1);
}

frame::unique_subclass InstallEditorControlProc(HWND control, UINT_PTR id,
                                                frame::SubclassHandler handler) noexcept {
    return frame::unique_subclass::Install<&EditorWindowProc>(control, id,
                                                              reinterpret_cast<DWORD_PTR>(handler));
}

void ForgetLastImageFolder() noexcept {
    lastImageFolder.clear();
    lastImageFolder.shrink_to_fit();
}

} // namespace rivelle
