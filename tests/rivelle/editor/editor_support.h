#pragma once
// What the editor tests share: rivelle in the stand-in host, the editor opened through
// nbEditAction and driven from a timer inside its own loop, and its controls.
#include "tests/host/dialog_support.h"
#include "host/standin_host.h"
#include "rivelle/editor/editor_layout.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <richedit.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace editor_test {

namespace layout = rivelle::editor_layout;

constexpr wchar_t kDialogClass[] = L"RivelleEditorDialog";
constexpr wchar_t kDialogTitle[] = L"Rivelle Editor";
constexpr wchar_t kCommonDialogClass[] = L"#32770";

inline std::wstring TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// A parameter array of nine slots (null slots for the ones not given).
inline standin::ParamBlock NineSlots(std::vector<std::optional<std::wstring>> slots) {
    slots.resize(9);
    return standin::ParamBlock(slots);
}

// The open editor as a test drives it.
struct Dialog {
    HWND window;

    HWND Control(int id) const { return GetDlgItem(window, id); }
    HWND Editor() const { return Control(layout::kEditor); }
    std::wstring Text(int id) const { return TextOf(Control(id)); }
    bool Checked(int id) const {
        return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void Press(int id) const { standin::Press(Control(id)); }
    void SetText(int id, const std::wstring& text) const {
        SetWindowTextW(Control(id), text.c_str());
    }

    // Characters as the keyboard delivers them to the focused control.
    static void Type(HWND control, const std::wstring& text) {
        for (const wchar_t character : text) {
            SendMessageW(control, WM_CHAR, character, 1);
        }
    }

    // A list entry chosen by the author, as the Remove Tag box takes it: the box's selection
    // changes and it tells the dialog.
    void Choose(int id, int index) const {
        HWND box = Control(id);
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box));
    }
    // The part of a box that has the focus while the author types in it: the Font box's edit.
    HWND KeyboardPart(int id) const {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        GetComboBoxInfo(Control(id), &info);
        return info.hwndItem != nullptr ? info.hwndItem : Control(id);
    }
    static void Key(HWND control, WPARAM key) {
        SendMessageW(control, WM_KEYDOWN, key, 1);
        if (key == VK_RETURN) {
            SendMessageW(control, WM_CHAR, L'\r', 1);
        }
        SendMessageW(control, WM_KEYUP, key, 0xC0000001);
    }
    // A list entry picked by the author: the list opens, the entry is selected in it and
    // Enter takes it; the box reports this as it would a click on the entry.
    void Pick(int id, int index) const {
        SendMessageW(Control(id), CB_SHOWDROPDOWN, TRUE, 0);
        SendMessageW(Control(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Key(KeyboardPart(id), VK_RETURN);
    }
    // The same with the mouse: a click on the entry below the first one the open list shows.
    // The entry clicked.
    int ClickSecondShownEntry(int id) const {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        GetComboBoxInfo(Control(id), &info);
        SendMessageW(Control(id), CB_SHOWDROPDOWN, TRUE, 0);
        const int index = static_cast<int>(SendMessageW(info.hwndList, LB_GETTOPINDEX, 0, 0)) + 1;
        RECT item{};
        SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        SendMessageW(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(info.hwndList, WM_LBUTTONUP, 0, at);
        return index;
    }
    int Selected(int id) const {
        return static_cast<int>(SendMessageW(Control(id), CB_GETCURSEL, 0, 0));
    }

    std::wstring EditorText() const { return TextOf(Editor()); }
    void SetEditorText(const std::wstring& text) const { SetWindowTextW(Editor(), text.c_str()); }
    void Select(int32_t start, int32_t end) const {
        CHARRANGE range{start, end};
        SendMessageW(Editor(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }
    std::pair<int32_t, int32_t> Selection() const {
        CHARRANGE range{};
        SendMessageW(Editor(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return {range.cpMin, range.cpMax};
    }
    // The selected text as the control reports it (line breaks as one CR).
    std::wstring SelectedText() const {
        const auto [start, end] = Selection();
        std::wstring text(static_cast<size_t>(end - start) + 1, L'\0');
        const LRESULT copied =
            SendMessageW(Editor(), EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(copied));
        return text;
    }
};

class EditorTest : public ::testing::Test {
protected:
    standin::Host host;

    void SetUp() override {
        ASSERT_TRUE(host.Load(L"rivelle.dll"));
        host.Init();
        host.Register();
        SetForegroundWindow(host.MainWindow());
    }

    // Opens the editor on `parameters` and runs `drive` once it shows; the result of the
    // edit request.
    int32_t Edit(standin::ParamBlock& parameters, const std::function<void(Dialog)>& drive) {
        bool driven = false;
        standin::DialogAnswerer answerer(kDialogClass, kDialogTitle, [&](HWND window) {
            driven = true;
            drive(Dialog{window});
        });
        const int32_t result = host.Edit(1, parameters);
        EXPECT_TRUE(driven) << "the editor did not open";
        return result;
    }
};

// The prompt of "Link...": a window of the editor's class with its own title.
constexpr wchar_t kLinkPromptTitle[] = L"Link";

// Presses "Link..." and runs `answer` on the prompt it opens; whether it opened.
inline bool AnswerLinkPrompt(Dialog dialog, const std::function<void(HWND)>& answer) {
    standin::DialogAnswerer answerer(kDialogClass, kLinkPromptTitle, answer);
    dialog.Press(layout::kLinkButton);
    return answerer.Answered();
}

// Names the link and presses "OK".
inline bool NameLink(Dialog dialog, const std::wstring& name) {
    return AnswerLinkPrompt(dialog, [&](HWND prompt) {
        SetDlgItemTextW(prompt, layout::kLinkNameField, name.c_str());
        standin::Press(GetDlgItem(prompt, layout::kLinkOkButton));
    });
}

// Runs `answer` on the next common dialog with this title that opens while `action` runs.
inline bool AnswerCommonDialog(const wchar_t* title, const std::function<void(HWND)>& answer,
                               const std::function<void()>& action) {
    standin::DialogAnswerer answerer(kCommonDialogClass, title, answer);
    action();
    return answerer.Answered();
}

} // namespace editor_test
