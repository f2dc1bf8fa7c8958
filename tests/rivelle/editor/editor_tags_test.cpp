// The toolbar, the Remove Tag box and the context menu on the editor's text, driven as an
// author does: select text, press a button or choose an entry, right-click for the menu.
#include "editor_support.h"

#include <commctrl.h>
#include <commdlg.h>

namespace {

using namespace editor_test;
using standin::ParamBlock;

const auto* const desktop =
    ::testing::AddGlobalTestEnvironment(new standin::PrivateDesktopEnvironment);

// Text before the selection with line breaks, which the control counts as one position
// each while its text holds CR LF.
const std::wstring kBefore = L"first line\r\n\r\nthird ";
constexpr int32_t kBeforePositions = 10 + 1 + 1 + 6;

class EditorTagsTest : public EditorTest {
protected:
    // Opens the editor with `text`, runs `drive`, and cancels.
    void WithEditor(const std::wstring& text, const std::function<void(Dialog)>& drive) {
        ParamBlock parameters = NineSlots({L"", L"", L"", L"", L"", text});
        Edit(parameters, [&](Dialog dialog) {
            drive(dialog);
            dialog.Press(layout::kCancelButton);
        });
    }
};

TEST_F(EditorTagsTest, BoldAtTheCaretInsertsASelectedPlaceholder) {
    WithEditor(L"Hello World", [](Dialog dialog) {
        dialog.Select(5, 5);
        dialog.Press(layout::kBoldButton);
        EXPECT_EQ(dialog.EditorText(), L"Hello<b>text</b> World");
        EXPECT_EQ(dialog.Selection(), std::make_pair(8, 12));
    });
}

TEST_F(EditorTagsTest, TagButtonsWrapTheSelectedWordAfterLineBreaksAndNestOnRepeats) {
    struct Case {
        int button;
        const wchar_t* opening;
        const wchar_t* closing;
    };
    for (const Case& c :
         {Case{layout::kBoldButton, L"<b>", L"</b>"}, Case{layout::kItalicButton, L"<i>", L"</i>"},
          Case{layout::kUnderButton, L"<u>", L"</u>"},
          Case{layout::kStrikeButton, L"<s>", L"</s>"}}) {
        WithEditor(kBefore + L"word\r\nlast", [&](Dialog dialog) {
            dialog.Select(kBeforePositions, kBeforePositions + 4);
            dialog.Press(c.button);
            EXPECT_EQ(dialog.EditorText(), kBefore + c.opening + L"word" + c.closing + L"\r\nlast");
            EXPECT_EQ(dialog.SelectedText(), L"word");
            dialog.Press(c.button);
            EXPECT_EQ(dialog.EditorText(), kBefore + c.opening + c.opening + L"word" + c.closing +
                                               c.closing + L"\r\nlast");
            EXPECT_EQ(dialog.SelectedText(), L"word");
        });
    }
}

TEST_F(EditorTagsTest, ColorStartsOnBlackAndWrapsInTheConfirmedColour) {
    WithEditor(kBefore + L"word", [](Dialog dialog) {
        dialog.Select(kBeforePositions, kBeforePositions + 4);
        std::wstring initial;
        EXPECT_TRUE(AnswerCommonDialog(
            L"Color",
            [&](HWND colour) {
                initial = TextOf(GetDlgItem(colour, 706)) + L"," + TextOf(GetDlgItem(colour, 707)) +
                          L"," + TextOf(GetDlgItem(colour, 708));
                SetDlgItemTextW(colour, 706, L"255");
                SetDlgItemTextW(colour, 707, L"0");
                SetDlgItemTextW(colour, 708, L"0");
                standin::Press(GetDlgItem(colour, IDOK));
            },
            [&] { dialog.Press(layout::kColorButton); }));
        EXPECT_EQ(initial, L"0,0,0");
        EXPECT_EQ(dialog.EditorText(), kBefore + L"<color=#FF0000>word</color>");
        EXPECT_EQ(dialog.SelectedText(), L"word");

        AnswerCommonDialog(
            L"Color", [](HWND colour) { standin::Press(GetDlgItem(colour, IDCANCEL)); },
            [&] { dialog.Press(layout::kColorButton); });
        EXPECT_EQ(dialog.EditorText(), kBefore + L"<color=#FF0000>word</color>");
    });
}

// The Font box wraps the selection once per choice the author confirms: a pick from the
// list, Enter, or leaving the box with another name in it. Typing a name, even one that
// passes through other names ("Arial" on the way to "Arial Black"), wraps nothing by itself.
TEST_F(EditorTagsTest, TheFontBoxWrapsOnceOnAConfirmedChoice) {
    WithEditor(L"a word", [](Dialog dialog) {
        dialog.Select(2, 6);
        HWND typing = dialog.KeyboardPart(layout::kFontBox);
        ASSERT_NE(typing, dialog.Control(layout::kFontBox));
        SetFocus(typing);
        SetWindowTextW(typing, L"");
        Dialog::Type(typing, L"Arial Black");
        EXPECT_EQ(dialog.EditorText(), L"a word");
        Dialog::Key(typing, VK_RETURN);
        EXPECT_EQ(dialog.EditorText(), L"a <font=Arial Black>word</font>");
        EXPECT_EQ(dialog.SelectedText(), L"word");
        EXPECT_EQ(GetFocus(), typing);

        // Left with the name it was confirmed with: nothing more.
        SetFocus(dialog.Editor());
        EXPECT_EQ(dialog.EditorText(), L"a <font=Arial Black>word</font>");

        // Typed and left: the name counts, as typed, in any case.
        SetFocus(typing);
        SetWindowTextW(typing, L"");
        Dialog::Type(typing, L"verdana");
        SetFocus(dialog.Editor());
        const std::wstring twice = L"a <font=Arial Black><font=verdana>word</font></font>";
        EXPECT_EQ(dialog.EditorText(), twice);
        SetFocus(typing);
        SetFocus(dialog.Editor());
        EXPECT_EQ(dialog.EditorText(), twice);

        // A text that names no font is no choice, whatever confirms it.
        SetFocus(typing);
        SetWindowTextW(typing, L"");
        Dialog::Type(typing, L"Tim");
        Dialog::Key(typing, VK_RETURN);
        SetFocus(dialog.Editor());
        EXPECT_EQ(dialog.EditorText(), twice);
    });
}

TEST_F(EditorTagsTest, TheFontBoxWrapsInTheEntryPickedFromItsList) {
    WithEditor(L"a word", [](Dialog dialog) {
        dialog.Select(2, 6);
        SetFocus(dialog.KeyboardPart(layout::kFontBox));
        dialog.Pick(layout::kFontBox, 26); // "Times New Roman"
        EXPECT_EQ(dialog.EditorText(), L"a <font=Times New Roman>word</font>");
        EXPECT_EQ(dialog.SelectedText(), L"word");
        const int clicked = dialog.ClickSecondShownEntry(layout::kFontBox);
        const std::wstring name(layout::EntryAt(layout::kFontNames, static_cast<size_t>(clicked)));
        EXPECT_EQ(dialog.EditorText(),
                  L"a <font=Times New Roman><font=" + name + L">word</font></font>");
        // The picks are what the box holds now: leaving it adds nothing.
        SetFocus(dialog.Editor());
        EXPECT_EQ(dialog.EditorText(),
                  L"a <font=Times New Roman><font=" + name + L">word</font></font>");
    });
}

TEST_F(EditorTagsTest, SelectionsPastTheFirst65536PositionsAreWrappedWhereTheyAre) {
    // 700 lines of 100 positions each (99 letters and a line break), then the word.
    std::wstring filler;
    for (int line = 0; line < 700; ++line) {
        filler += std::wstring(99, L'a') + L"\r\n";
    }
    WithEditor(filler + L"word", [&](Dialog dialog) {
        dialog.Select(70000, 70004);
        dialog.Press(layout::kBoldButton);
        EXPECT_EQ(dialog.EditorText(), filler + L"<b>word</b>");
        EXPECT_EQ(dialog.Selection(), std::make_pair(70003, 70007));
    });
}

// The Size box likewise: stepping through the closed list with the arrow keys or by typing a
// digit changes its choice, which counts once it is confirmed.
TEST_F(EditorTagsTest, TheSizeBoxWrapsOnceOnAConfirmedChoice) {
    WithEditor(kBefore + L"word", [](Dialog dialog) {
        dialog.Select(kBeforePositions, kBeforePositions + 4);
        HWND box = dialog.Control(layout::kSizeBox);
        SetFocus(box);
        Dialog::Key(box, VK_DOWN);
        Dialog::Key(box, VK_DOWN);
        EXPECT_EQ(dialog.Text(layout::kSizeBox), L"20");
        EXPECT_EQ(dialog.EditorText(), kBefore + L"word");
        Dialog::Key(box, VK_RETURN);
        EXPECT_EQ(dialog.EditorText(), kBefore + L"<size=20>word</size>");
        EXPECT_EQ(dialog.SelectedText(), L"word");

        Dialog::Type(box, L"3"); // "30"
        EXPECT_EQ(dialog.EditorText(), kBefore + L"<size=20>word</size>");
        SetFocus(dialog.Editor());
        EXPECT_EQ(dialog.EditorText(), kBefore + L"<size=20><size=30>word</size></size>");

        SetFocus(box);
        dialog.Pick(layout::kSizeBox, 0); // "8"
        EXPECT_EQ(dialog.EditorText(),
                  kBefore + L"<size=20><size=30><size=8>word</size></size></size>");
        SetFocus(dialog.Editor());
        EXPECT_EQ(dialog.EditorText(),
                  kBefore + L"<size=20><size=30><size=8>word</size></size></size>");
        EXPECT_EQ(dialog.SelectedText(), L"word");
    });
}

// Leaving a box that was never changed wraps nothing.
TEST_F(EditorTagsTest, PassingThroughTheBoxesWrapsNothing) {
    WithEditor(L"a word", [](Dialog dialog) {
        dialog.Select(2, 6);
        SetFocus(dialog.KeyboardPart(layout::kFontBox));
        SetFocus(dialog.Control(layout::kSizeBox));
        SetFocus(dialog.Editor());
        EXPECT_EQ(dialog.EditorText(), L"a word");
    });
}

TEST_F(EditorTagsTest, RemoveTagStripsTheChosenTagsFromTheSelectionAndResetsTheBox) {
    struct Case {
        int choice;
        std::wstring selected;
        std::wstring stripped;
    };
    const Case cases[] = {
        {0, L"Hello <b>World</b>!", L"Hello World!"},
        {0, L"{img}C:\\p\\a.bmp{/img}<i>x</i>", L"{img}C:\\p\\a.bmp{/img}x"},
        {1, L"<B>up</B> <b>low</b>", L"<B>up</B> low"},
        {5, L"<color=#FF0000>red</color>\r\n<color=#0000FF>blue</color>", L"red\r\nblue"},
        {6, L"<font=Arial>a</font><font=Tahoma b", L"a<font=Tahoma b"},
        {7, L"<size=8>s</size>", L"s"},
        {8, L"a<br>b<BR>c", L"ab<BR>c"},
        {9, L"<link=Start>go</link> <LINK=X>up</LINK>", L"go <LINK=X>up</LINK>"},
    };
    for (const Case& c : cases) {
        WithEditor(kBefore + c.selected + L" end", [&](Dialog dialog) {
            const int32_t length = static_cast<int32_t>(TextOf(dialog.Editor()).size()) -
                                   static_cast<int32_t>(kBefore.size()) - 4;
            // The selection's length in positions: its CR LF pairs count once.
            int32_t positions = length;
            for (size_t at = c.selected.find(L"\r\n"); at != std::wstring::npos;
                 at = c.selected.find(L"\r\n", at + 2)) {
                --positions;
            }
            dialog.Select(kBeforePositions, kBeforePositions + positions);
            dialog.Choose(layout::kRemoveTagBox, c.choice);
            EXPECT_EQ(dialog.EditorText(), kBefore + c.stripped + L" end") << c.choice;
            std::wstring shown = c.stripped; // EM_GETSELTEXT gives a line break as CR
            for (size_t at = shown.find(L"\r\n"); at != std::wstring::npos;
                 at = shown.find(L"\r\n", at)) {
                shown.erase(at + 1, 1);
            }
            EXPECT_EQ(dialog.SelectedText(), shown) << c.choice;
            EXPECT_EQ(dialog.Selected(layout::kRemoveTagBox), CB_ERR);
        });
    }
}

TEST_F(EditorTagsTest, RemoveTagWithoutASelectionChangesNothingAndStillResetsTheBox) {
    WithEditor(L"<b>x</b>", [](Dialog dialog) {
        dialog.Select(1, 1);
        dialog.Choose(layout::kRemoveTagBox, 0);
        EXPECT_EQ(dialog.EditorText(), L"<b>x</b>");
        EXPECT_EQ(dialog.Selected(layout::kRemoveTagBox), CB_ERR);
    });
}

TEST_F(EditorTagsTest, LineBreakReplacesTheSelectedWord) {
    WithEditor(kBefore + L"word end", [](Dialog dialog) {
        dialog.Select(kBeforePositions, kBeforePositions + 4);
        dialog.Press(layout::kLineBreakButton);
        EXPECT_EQ(dialog.EditorText(), kBefore + L"<br> end");
        EXPECT_EQ(dialog.Selection(), std::make_pair(kBeforePositions + 4, kBeforePositions + 4));
    });
}

// ---- the context menu -------------------------------------------------------------------

constexpr wchar_t kMenuClass[] = L"#32768";
constexpr UINT kGetMenuHandle = 0x01E1; // MN_GETHMENU

struct MenuSeen {
    std::vector<std::wstring> items; // "-" for a separator
    bool seen = false;
};

// Right-clicks the editor and picks the `downs`-th item with the arrow keys (0: dismissed).
MenuSeen RightClickAndPick(HWND editor, int downs) {
    MenuSeen seen;
    standin::DialogAnswerer answerer(kMenuClass, L"", [&](HWND menuWindow) {
        seen.seen = true;
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, kGetMenuHandle, 0, 0));
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[64] = {};
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_STATE;
            info.dwTypeData = text;
            info.cch = 64;
            GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
            const bool separator = (info.fType & MFT_SEPARATOR) != 0;
            seen.items.push_back(separator ? L"-" : text);
            if (!separator) {
                EXPECT_EQ(info.fState & MFS_DISABLED, 0u) << i;
            }
        }
        for (int i = 0; i < downs; ++i) {
            PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 1);
        }
        PostMessageW(menuWindow, WM_KEYDOWN, downs > 0 ? VK_RETURN : VK_ESCAPE, 1);
    });
    SendMessageW(editor, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 10));
    SendMessageW(editor, WM_RBUTTONUP, 0, MAKELPARAM(20, 10));
    return seen;
}

constexpr int kUndo = 1, kPaste = 4, kSelectAll = 5; // arrow steps; separators are skipped

TEST_F(EditorTagsTest, TheMenuHasFiveItemsAndKeepsTheSelectionWhenDismissed) {
    WithEditor(L"a word b", [](Dialog dialog) {
        dialog.Select(2, 6);
        const MenuSeen seen = RightClickAndPick(dialog.Editor(), 0);
        ASSERT_TRUE(seen.seen);
        const std::vector<std::wstring> expected = {L"Undo",  L"-", L"Cut",       L"Copy",
                                                    L"Paste", L"-", L"Select All"};
        EXPECT_EQ(seen.items, expected);
        EXPECT_EQ(dialog.Selection(), std::make_pair(2, 6));
        EXPECT_EQ(dialog.EditorText(), L"a word b");

        RightClickAndPick(dialog.Editor(), kSelectAll);
        EXPECT_EQ(dialog.Selection().first, 0);
        EXPECT_GE(dialog.Selection().second, 8); // the control may add its final paragraph
    });
}

// The host may call in again while the menu is open (it runs its own timers meanwhile): a
// second edit request then ends this dialog, menu and all, and both requests come back.
TEST_F(EditorTagsTest, ASecondRequestWhileTheMenuIsOpenEndsTheFirstCleanly) {
    ParamBlock first = NineSlots({L"1"});
    ParamBlock second = NineSlots({L"2"});
    int32_t secondResult = -1;
    bool menuSeen = false;
    const int32_t firstResult = Edit(first, [&](Dialog dialog) {
        standin::DialogAnswerer menuAnswerer(kMenuClass, L"", [&](HWND menuWindow) {
            menuSeen = true;
            secondResult = Edit(second, [](Dialog inner) { inner.Press(layout::kOkButton); });
            if (IsWindow(menuWindow)) {
                PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 1);
            }
        });
        SendMessageW(dialog.Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 10));
    });
    EXPECT_TRUE(menuSeen);
    EXPECT_EQ(secondResult, 1);
    EXPECT_EQ(firstResult, 0);
    EXPECT_EQ(second.Slot(0), L"2");
    EXPECT_FALSE(first.SlotReplaced(0));

    // The menu works again for the next dialog.
    WithEditor(L"a word b", [](Dialog dialog) {
        dialog.Select(2, 6);
        EXPECT_EQ(RightClickAndPick(dialog.Editor(), kSelectAll).items.size(), 7u);
        EXPECT_EQ(dialog.Selection().first, 0);
    });
}

// What the editor looked like when WM_PASTE reached it, seen by a subclass of the test's own
// (what a plain-text paste does to the rest differs between RichEdit versions: Wine 8's
// replaces the whole text), so the outcome itself is not checked.
struct PasteSeen {
    int count = 0;
    std::pair<int32_t, int32_t> selection;
    bool focused = false;
};
PasteSeen pasteSeen;

LRESULT CALLBACK WatchPaste(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR) {
    if (message == WM_PASTE) {
        ++pasteSeen.count;
        CHARRANGE range{};
        SendMessageW(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        pasteSeen.selection = {range.cpMin, range.cpMax};
        pasteSeen.focused = GetFocus() == window;
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(EditorTagsTest, MenuPastePastesAtTheStartOfTheSelectedWordKeepingIt) {
    WithEditor(kBefore + L"word end", [](Dialog dialog) {
        pasteSeen = {};
        ASSERT_TRUE(SetWindowSubclass(dialog.Editor(), &WatchPaste, 7, 0));
        SetFocus(dialog.Control(layout::kBoldButton));
        dialog.Select(kBeforePositions, kBeforePositions + 4);
        RightClickAndPick(dialog.Editor(), kPaste);
        RemoveWindowSubclass(dialog.Editor(), &WatchPaste, 7);
        EXPECT_EQ(pasteSeen.count, 1);
        EXPECT_EQ(pasteSeen.selection, std::make_pair(kBeforePositions, kBeforePositions));
        EXPECT_TRUE(pasteSeen.focused);
    });
}

TEST_F(EditorTagsTest, MenuUndoTakesBackEachToolbarStep) {
    struct Step {
        const char* name;
        std::function<void(Dialog)> run;
    };
    const Step steps[] = {
        {"Bold", [](Dialog d) { d.Press(layout::kBoldButton); }},
        {"Strike", [](Dialog d) { d.Press(layout::kStrikeButton); }},
        {"Size", [](Dialog d) { d.Pick(layout::kSizeBox, 0); }},
        {"Font", [](Dialog d) { d.Pick(layout::kFontBox, 3); }},
        {"Remove Tag", [](Dialog d) { d.Choose(layout::kRemoveTagBox, 0); }},
        {"Line <br>", [](Dialog d) { d.Press(layout::kLineBreakButton); }},
        {"Link...", [](Dialog d) { NameLink(d, L"Go"); }},
    };
    const std::wstring text = kBefore + L"<i>word</i> end";
    for (const Step& step : steps) {
        WithEditor(text, [&](Dialog dialog) {
            dialog.Select(kBeforePositions, kBeforePositions + 11);
            step.run(dialog);
            EXPECT_NE(dialog.EditorText(), text) << step.name;
            RightClickAndPick(dialog.Editor(), kUndo);
            EXPECT_EQ(dialog.EditorText(), text) << step.name;
        });
    }
}

// ---- Link... ---------------------------------------------------------------------------

// The windows of the editor's class with the prompt's title that are still there.
HWND LeftOverPrompt() {
    return FindWindowW(kDialogClass, kLinkPromptTitle);
}

// Whether the focus reaches `window` within two seconds, messages handled meanwhile: under
// Wine the window manager may activate a window shown a moment ago only later, on a busy
// machine noticeably later.
bool FocusReaches(HWND window) {
    const DWORD start = GetTickCount();
    while (GetFocus() != window && GetTickCount() - start < 2000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return GetFocus() == window;
}

TEST_F(EditorTagsTest, LinkAsksForTheNameAndWrapsTheSelectionInTheLink) {
    WithEditor(kBefore + L"word\r\nlast", [](Dialog dialog) {
        dialog.Select(kBeforePositions, kBeforePositions + 4);
        bool ownerDisabled = false;
        bool fieldFocused = false;
        std::wstring focusedInstead; // what had the focus when the field did not
        HWND owner = nullptr;
        std::wstring label, shown, refusal;
        ASSERT_TRUE(AnswerLinkPrompt(dialog, [&](HWND prompt) {
            ownerDisabled = !IsWindowEnabled(dialog.window);
            owner = GetWindow(prompt, GW_OWNER);
            const HWND field = GetDlgItem(prompt, layout::kLinkNameField);
            fieldFocused = FocusReaches(field);
            if (!fieldFocused && GetActiveWindow() != prompt) {
                // Under Wine the X server's focus event for the window that had the focus before
                // may arrive after the prompt was made active and hand the activation back
                // (Windows never activates a disabled owner so): the author's click on the
                // prompt activates it again, and the typing must then go to the name.
                focusedInstead = GetActiveWindow() == dialog.window ? L"the editor was active"
                                                                    : L"another window was active";
                SetActiveWindow(prompt);
                fieldFocused = GetFocus() == field;
            }
            if (!fieldFocused) {
                focusedInstead += GetFocus() == prompt    ? L"; the prompt had the focus"
                                  : GetFocus() == nullptr ? L"; nothing had the focus"
                                                          : L"; another window had the focus";
            }
            label = TextOf(GetDlgItem(prompt, layout::kLinkNameLabel));
            shown = TextOf(GetDlgItem(prompt, layout::kLinkNameField));
            refusal = TextOf(GetDlgItem(prompt, layout::kLinkNameRefusal));
            SetDlgItemTextW(prompt, layout::kLinkNameField, L"Show Help");
            standin::Press(GetDlgItem(prompt, layout::kLinkOkButton));
        }));
        EXPECT_TRUE(ownerDisabled);
        EXPECT_EQ(owner, dialog.window);
        EXPECT_TRUE(fieldFocused) << testing::PrintToString(focusedInstead);
        EXPECT_EQ(label, L"Name of the subroutine the link runs:");
        EXPECT_EQ(shown, L"");
        EXPECT_EQ(refusal, L"");
        EXPECT_TRUE(IsWindowEnabled(dialog.window));
        EXPECT_EQ(LeftOverPrompt(), nullptr);
        EXPECT_EQ(dialog.EditorText(), kBefore + L"<link=Show Help>word</link>\r\nlast");
        EXPECT_EQ(dialog.SelectedText(), L"word");
        EXPECT_EQ(GetFocus(), dialog.Editor());

        // At the caret, the placeholder; Enter in the field is "OK".
        dialog.Select(0, 0);
        ASSERT_TRUE(AnswerLinkPrompt(dialog, [](HWND prompt) {
            HWND field = GetDlgItem(prompt, layout::kLinkNameField);
            SetWindowTextW(field, L"A");
            PostMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
        }));
        EXPECT_EQ(dialog.EditorText().substr(0, 23), L"<link=A>text</link>firs");
        EXPECT_EQ(dialog.Selection(), std::make_pair(8, 12));
    });
}

// A prompt activated only after it was shown (as a window manager may do it) still takes the
// typing into its name field, not into its own window.
TEST_F(EditorTagsTest, TheLinkPromptActivatedLateTypesIntoItsField) {
    WithEditor(L"word", [](Dialog dialog) {
        dialog.Select(0, 4);
        bool fieldFocused = false;
        ASSERT_TRUE(AnswerLinkPrompt(dialog, [&](HWND prompt) {
            SetFocus(prompt);
            SendMessageW(prompt, WM_ACTIVATE, WA_ACTIVE, 0);
            fieldFocused = GetFocus() == GetDlgItem(prompt, layout::kLinkNameField);
            standin::Press(GetDlgItem(prompt, layout::kLinkCancelButton));
        }));
        EXPECT_TRUE(fieldFocused);
        EXPECT_EQ(dialog.EditorText(), L"word");
    });
}

TEST_F(EditorTagsTest, LinkChangesNothingWhenTheAuthorDeclines) {
    struct Way {
        const char* name;
        void (*answer)(HWND prompt);
    };
    const Way ways[] = {
        {"Cancel",
         [](HWND prompt) {
             SetDlgItemTextW(prompt, layout::kLinkNameField, L"Start");
             standin::Press(GetDlgItem(prompt, layout::kLinkCancelButton));
         }},
        {"Escape",
         [](HWND prompt) {
             SetDlgItemTextW(prompt, layout::kLinkNameField, L"Start");
             PostMessageW(GetDlgItem(prompt, layout::kLinkNameField), WM_KEYDOWN, VK_ESCAPE, 1);
         }},
        {"Enter on Cancel",
         [](HWND prompt) {
             SetDlgItemTextW(prompt, layout::kLinkNameField, L"Start");
             HWND cancel = GetDlgItem(prompt, layout::kLinkCancelButton);
             SetFocus(cancel);
             PostMessageW(cancel, WM_KEYDOWN, VK_RETURN, 1);
         }},
        {"the close box",
         [](HWND prompt) {
             SetDlgItemTextW(prompt, layout::kLinkNameField, L"Start");
             SendMessageW(prompt, WM_SYSCOMMAND, SC_CLOSE, 0);
         }},
        {"OK on an empty name",
         [](HWND prompt) { standin::Press(GetDlgItem(prompt, layout::kLinkOkButton)); }},
    };
    for (const Way& way : ways) {
        WithEditor(L"a word b", [&](Dialog dialog) {
            dialog.Select(2, 6);
            EXPECT_TRUE(AnswerLinkPrompt(dialog, way.answer)) << way.name;
            EXPECT_EQ(dialog.EditorText(), L"a word b") << way.name;
            EXPECT_EQ(dialog.Selection(), std::make_pair(2, 6)) << way.name;
            EXPECT_TRUE(IsWindowEnabled(dialog.window)) << way.name;
            EXPECT_EQ(LeftOverPrompt(), nullptr) << way.name;
            // Nothing was left to undo.
            SendMessageW(dialog.Editor(), WM_UNDO, 0, 0);
            EXPECT_EQ(dialog.EditorText(), L"a word b") << way.name;
        });
    }
}

// A name the window would not run, or whose tag would end inside it, is refused in the
// prompt, which stays open and says why; another name then goes in.
TEST_F(EditorTagsTest, LinkRefusesANameThatCouldNotWorkAndSaysWhy) {
    std::vector<std::wstring> refused = {L"say \"hi\"", L"two\r\nlines", L"line\nfeed", L"cr\r",
                                         L"a>b"};
    // A character that the host's code page stores as a double quote, where it has one.
    char stored[8] = {};
    WideCharToMultiByte(CP_ACP, 0, L"\xFF02", 1, stored, 8, nullptr, nullptr);
    if (std::string(stored) == "\"") {
        refused.push_back(L"wide\xFF02quote");
    }
    for (const std::wstring& name : refused) {
        WithEditor(L"a word b", [&](Dialog dialog) {
            dialog.Select(2, 6);
            bool stayedOpen = false;
            std::wstring why;
            ASSERT_TRUE(AnswerLinkPrompt(dialog, [&](HWND prompt) {
                HWND field = GetDlgItem(prompt, layout::kLinkNameField);
                SetWindowTextW(field, name.c_str());
                standin::Press(GetDlgItem(prompt, layout::kLinkOkButton));
                stayedOpen = IsWindowVisible(prompt) != FALSE;
                why = TextOf(GetDlgItem(prompt, layout::kLinkNameRefusal));
                SetWindowTextW(field, L"Fine");
                standin::Press(GetDlgItem(prompt, layout::kLinkOkButton));
            }));
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(why, L"A link's name cannot hold a double quote, a line break or \">\".");
            EXPECT_EQ(dialog.EditorText(), L"a <link=Fine>word</link> b");
        });
    }
    // What the window runs as it is: spaces, "<", other punctuation, letters of the code page.
    for (const std::wstring name : {L" Main Menu ", L"a<b", L"Sub_1 (x=2) 'q' {y}", L"Caf\xE9"}) {
        WithEditor(L"a word b", [&](Dialog dialog) {
            dialog.Select(2, 6);
            ASSERT_TRUE(NameLink(dialog, name));
            EXPECT_EQ(dialog.EditorText(), L"a <link=" + name + L">word</link> b");
        });
    }
}

// The host may call in again while the prompt is open: a second edit request then ends this
// dialog, prompt and all, and both requests come back.
TEST_F(EditorTagsTest, ASecondRequestWhileThePromptIsOpenEndsTheFirstCleanly) {
    ParamBlock first = NineSlots({L"1"});
    ParamBlock second = NineSlots({L"2"});
    int32_t secondResult = -1;
    HWND prompt = nullptr;
    const int32_t firstResult = Edit(first, [&](Dialog dialog) {
        AnswerLinkPrompt(dialog, [&](HWND opened) {
            prompt = opened;
            secondResult = Edit(second, [](Dialog inner) {
                EXPECT_TRUE(IsWindowEnabled(inner.window));
                inner.Press(layout::kOkButton);
            });
        });
    });
    EXPECT_NE(prompt, nullptr);
    EXPECT_FALSE(IsWindow(prompt));
    EXPECT_EQ(secondResult, 1);
    EXPECT_EQ(firstResult, 0);
    EXPECT_EQ(second.Slot(0), L"2");
    EXPECT_FALSE(first.SlotReplaced(0));

    // "Link..." works again in the next dialog.
    WithEditor(L"a word b", [](Dialog dialog) {
        dialog.Select(2, 6);
        ASSERT_TRUE(NameLink(dialog, L"Again"));
        EXPECT_EQ(dialog.EditorText(), L"a <link=Again>word</link> b");
    });
}

// The dialog is disabled while the prompt is open; a click sent to its button all the same
// opens no second prompt.
TEST_F(EditorTagsTest, LinkOpensOnePromptAtATime) {
    WithEditor(L"a word b", [](Dialog dialog) {
        dialog.Select(2, 6);
        int prompts = -1;
        ASSERT_TRUE(AnswerLinkPrompt(dialog, [&](HWND prompt) {
            dialog.Press(layout::kLinkButton);
            prompts = 0;
            for (HWND found = nullptr;
                 (found = FindWindowExW(nullptr, found, kDialogClass, kLinkPromptTitle));) {
                ++prompts;
            }
            SetDlgItemTextW(prompt, layout::kLinkNameField, L"Once");
            standin::Press(GetDlgItem(prompt, layout::kLinkOkButton));
        }));
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(dialog.EditorText(), L"a <link=Once>word</link> b");
    });
}

// A WM_QUIT while the prompt is open ends the prompt and the editor as a cancel, and is posted
// again for the host's own loop.
TEST_F(EditorTagsTest, AQuitMessageWhileThePromptIsOpenEndsBothAsACancel) {
    ParamBlock parameters = NineSlots({L"5", L"", L"", L"", L"", L"a word b"});
    HWND prompt = nullptr;
    const int32_t result = Edit(parameters, [&](Dialog dialog) {
        dialog.Select(2, 6);
        AnswerLinkPrompt(dialog, [&](HWND opened) {
            prompt = opened;
            SetDlgItemTextW(opened, layout::kLinkNameField, L"Start");
            PostQuitMessage(7);
        });
    });
    EXPECT_NE(prompt, nullptr);
    EXPECT_FALSE(IsWindow(prompt));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(parameters.SlotReplaced(5));
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

// ---- Insert Image -----------------------------------------------------------------------

constexpr UINT kGetFolderPath = WM_USER + 102; // CDM_GETFOLDERPATH

std::wstring WithoutFinalSeparator(std::wstring folder) {
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) {
        folder.pop_back();
    }
    CharLowerBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    return folder;
}

std::wstring FolderShown(HWND fileDialog) {
    wchar_t folder[MAX_PATH] = {};
    SendMessageW(fileDialog, kGetFolderPath, MAX_PATH, reinterpret_cast<LPARAM>(folder));
    return WithoutFinalSeparator(folder);
}

std::wstring CurrentFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return WithoutFinalSeparator(folder);
}

// The entries of the dialog's file type list, in order.
std::vector<std::wstring> FileTypes(HWND fileDialog) {
    const HWND types = GetDlgItem(fileDialog, 0x470); // cmb1
    std::vector<std::wstring> entries;
    const LRESULT count = SendMessageW(types, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring entry(static_cast<size_t>(SendMessageW(types, CB_GETLBTEXTLEN, i, 0)), L'\0');
        SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
        entries.push_back(entry);
    }
    return entries;
}

void ChooseFile(HWND fileDialog, const std::wstring& path) {
    HWND name = GetDlgItem(fileDialog, 0x47C); // cmb13
    if (name == nullptr) {
        name = GetDlgItem(fileDialog, 0x480); // edt1
    }
    SetWindowTextW(name, path.c_str());
    standin::Press(GetDlgItem(fileDialog, IDOK));
}

TEST_F(EditorTagsTest, InsertImageInsertsTheChosenPathAndRemembersItsFolder) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"rivelle-images-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring path = folder + L"\\picture.bmp";
    const std::wstring startFolder = CurrentFolder();

    std::wstring shown;
    std::vector<std::wstring> types;
    WithEditor(L"ab cd", [&](Dialog dialog) {
        dialog.Select(3, 5);
        EXPECT_TRUE(AnswerCommonDialog(
            L"Select BMP Image",
            [&](HWND files) {
                shown = FolderShown(files);
                types = FileTypes(files);
                ChooseFile(files, path);
            },
            [&] { dialog.Press(layout::kInsertImageButton); }));
        EXPECT_EQ(dialog.EditorText(), L"ab {img}" + path + L"{/img}");
        const int32_t end = static_cast<int32_t>(dialog.EditorText().size());
        EXPECT_EQ(dialog.Selection(), std::make_pair(end, end));
    });
    EXPECT_EQ(shown, startFolder);
    EXPECT_EQ(CurrentFolder(), startFolder); // the dialog did not change it
    // BMP files first, then every picture format the display shows.
    EXPECT_EQ(types, (std::vector<std::wstring>{L"BMP Images", L"Pictures (BMP, PNG, JPEG, GIF)"}));

    // The next dialog opens in the chosen folder; a cancel changes nothing.
    WithEditor(L"x", [&](Dialog dialog) {
        EXPECT_TRUE(AnswerCommonDialog(
            L"Select BMP Image",
            [&](HWND files) {
                shown = FolderShown(files);
                standin::Press(GetDlgItem(files, IDCANCEL));
            },
            [&] { dialog.Press(layout::kInsertImageButton); }));
        EXPECT_EQ(dialog.EditorText(), L"x");
    });
    EXPECT_EQ(shown, WithoutFinalSeparator(folder));

    // A remembered folder that is gone: the current directory again.
    ASSERT_TRUE(RemoveDirectoryW(folder.c_str()));
    WithEditor(L"x", [&](Dialog dialog) {
        AnswerCommonDialog(
            L"Select BMP Image",
            [&](HWND files) {
                shown = FolderShown(files);
                standin::Press(GetDlgItem(files, IDCANCEL));
            },
            [&] { dialog.Press(layout::kInsertImageButton); });
    });
    EXPECT_EQ(shown, startFolder);
}

} // namespace
