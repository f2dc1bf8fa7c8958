// The editor dialog through nbEditAction: what it shows, what "OK" writes, what "Cancel",
// the close box, a second request and a WM_QUIT leave, and the background colour picker.
#include "editor_support.h"
#include "tests/host/fpu_state.h"

#include <commdlg.h>
#include <objbase.h>

namespace {

using namespace editor_test;
using standin::ParamBlock;

// The apartment of the calling thread. CoGetApartmentType came with Windows 7, later than the
// oldest system the plug-ins build for, so the test looks it up.
HRESULT ApartmentOf(APTTYPE& apartment) {
    using GetApartmentType = HRESULT(WINAPI*)(APTTYPE*, APTTYPEQUALIFIER*);
    const auto query = reinterpret_cast<GetApartmentType>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"ole32.dll"), "CoGetApartmentType")));
    APTTYPEQUALIFIER qualifier{};
    return query != nullptr ? query(&apartment, &qualifier) : E_NOTIMPL;
}

const auto* const desktop =
    ::testing::AddGlobalTestEnvironment(new standin::PrivateDesktopEnvironment);

const std::vector<std::wstring> kDefaults = {
    L"50", L"50", L"400", L"60", L"#FFFFFF", L"Hello <b>World</b>!", L"0", L"0", L"1.2"};

std::vector<std::wstring> Slots(const ParamBlock& parameters) {
    std::vector<std::wstring> slots;
    for (size_t i = 0; i < 9; ++i) {
        slots.push_back(parameters.Slot(i).value_or(L"<null>"));
    }
    return slots;
}

TEST_F(EditorTest, AnEmptyActionShowsTheDefaultsAndOkWritesThemAll) {
    ParamBlock parameters{L"", L"", L"", L"", L"", L"", L"", L"", L""};
    const int32_t result = Edit(parameters, [&](Dialog dialog) {
        EXPECT_EQ(dialog.Text(layout::kXField), L"50");
        EXPECT_EQ(dialog.Text(layout::kYField), L"50");
        EXPECT_EQ(dialog.Text(layout::kWidthField), L"400");
        EXPECT_EQ(dialog.Text(layout::kHeightField), L"60");
        EXPECT_EQ(dialog.Text(layout::kBackgroundField), L"#FFFFFF");
        EXPECT_TRUE(IsWindowEnabled(dialog.Control(layout::kBackgroundField)));
        EXPECT_EQ(dialog.EditorText(), L"Hello <b>World</b>!");
        EXPECT_FALSE(dialog.Checked(layout::kWordWrapBox));
        EXPECT_FALSE(dialog.Checked(layout::kCenterTextBox));
        EXPECT_FALSE(dialog.Checked(layout::kTransparentBox));
        EXPECT_EQ(dialog.Text(layout::kLineHeightBox), L"1.2");
        EXPECT_EQ(dialog.Selected(layout::kLineHeightBox), CB_ERR);
        EXPECT_EQ(dialog.Text(layout::kFontBox), L"Arial");
        EXPECT_EQ(dialog.Text(layout::kSizeBox), L"16");
        EXPECT_EQ(dialog.Selected(layout::kRemoveTagBox), CB_ERR);
        const std::pair<int, LRESULT> counts[] = {{layout::kLineHeightBox, 8},
                                                  {layout::kFontBox, 29},
                                                  {layout::kSizeBox, 33},
                                                  {layout::kRemoveTagBox, 10}};
        for (const auto& [id, count] : counts) {
            EXPECT_EQ(SendMessageW(dialog.Control(id), CB_GETCOUNT, 0, 0), count) << id;
        }
        // The window: caption and close box only, always on top, no owner.
        const LONG style = GetWindowLongW(dialog.window, GWL_STYLE);
        EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
        EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
        EXPECT_NE(GetWindowLongW(dialog.window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        EXPECT_EQ(GetWindow(dialog.window, GW_OWNER), nullptr);
        // The opening text is not a step to undo.
        SendMessageW(dialog.Editor(), WM_UNDO, 0, 0);
        EXPECT_EQ(dialog.EditorText(), L"Hello <b>World</b>!");
        dialog.Press(layout::kOkButton);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Slots(parameters), kDefaults);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_TRUE(parameters.SlotReplaced(i)) << i;
        EXPECT_TRUE(standin::IsHostTextBlock(parameters.RawSlot(i))) << i;
        EXPECT_TRUE(parameters.HandedOutReleased(i)) << i;
    }
}

TEST_F(EditorTest, NullSlotsAndANullArrayGetTheDefaultsToo) {
    ParamBlock parameters = NineSlots({});
    EXPECT_EQ(Edit(parameters, [](Dialog dialog) { dialog.Press(layout::kOkButton); }), 1);
    EXPECT_EQ(Slots(parameters), kDefaults);

    ParamBlock none = ParamBlock::Null();
    EXPECT_EQ(Edit(none,
                   [](Dialog dialog) {
                       EXPECT_EQ(dialog.Text(layout::kWidthField), L"400");
                       dialog.Press(layout::kOkButton);
                   }),
              0); // nothing could be written into a missing array
}

TEST_F(EditorTest, OkWritesWhatWasTypedInElementOrder) {
    ParamBlock parameters{L"1", L"2", L"3", L"4", L"#102030", L"x", L"1", L"0", L"1.5"};
    const int32_t result = Edit(parameters, [](Dialog dialog) {
        EXPECT_EQ(dialog.Text(layout::kBackgroundField), L"#102030");
        EXPECT_TRUE(dialog.Checked(layout::kWordWrapBox));
        EXPECT_FALSE(dialog.Checked(layout::kCenterTextBox));
        EXPECT_EQ(dialog.Text(layout::kLineHeightBox), L"1.5");
        EXPECT_EQ(dialog.Selected(layout::kLineHeightBox), CB_ERR);
        dialog.SetText(layout::kXField, L"abc");
        dialog.SetText(layout::kHeightField, L"-7");
        dialog.Press(layout::kCenterTextBox);
        // Typed into the editor: Enter breaks the line.
        dialog.SetEditorText(L"");
        Dialog::Type(dialog.Editor(), L"one");
        SendMessageW(dialog.Editor(), WM_KEYDOWN, VK_RETURN, 1);
        Dialog::Type(dialog.Editor(), L"two");
        dialog.Press(layout::kOkButton);
    });
    EXPECT_EQ(result, 1);
    const std::vector<std::wstring> expected = {L"abc",        L"2", L"3", L"-7", L"#102030",
                                                L"one\r\ntwo", L"1", L"1", L"1.5"};
    EXPECT_EQ(Slots(parameters), expected);
}

// A box starts checked when the action would turn its flag on (the low 8 bits of the number
// are not 0), so "OK" without changes keeps what the action does.
TEST_F(EditorTest, TheCheckBoxesStartFromTheNumberInTheirElement) {
    struct Case {
        const wchar_t* stored;
        bool checked;
        const wchar_t* written;
    };
    for (const Case& c :
         {Case{L"1", true, L"1"}, Case{L"-3", true, L"1"}, Case{L"257", true, L"1"},
          Case{L"256", false, L"0"}, Case{L"4294967296", false, L"0"}, Case{L"0", false, L"0"},
          Case{L"x", false, L"0"}, Case{L" 7", true, L"1"}}) {
        ParamBlock parameters = NineSlots({L"", L"", L"", L"", L"", L"", c.stored, c.stored});
        EXPECT_EQ(Edit(parameters,
                       [&](Dialog dialog) {
                           EXPECT_EQ(dialog.Checked(layout::kWordWrapBox), c.checked) << c.stored;
                           EXPECT_EQ(dialog.Checked(layout::kCenterTextBox), c.checked);
                           dialog.Press(layout::kOkButton);
                       }),
                  1);
        EXPECT_EQ(parameters.Slot(6), c.written);
        EXPECT_EQ(parameters.Slot(7), c.written);
    }
}

TEST_F(EditorTest, CancelTheCloseBoxAndEscapeLeaveEveryElementAsItWas) {
    struct Way {
        const char* name;
        std::function<void(Dialog)> close;
    };
    const Way ways[] = {
        {"Cancel", [](Dialog dialog) { dialog.Press(layout::kCancelButton); }},
        {"close box",
         [](Dialog dialog) { SendMessageW(dialog.window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Escape, then Cancel",
         [](Dialog dialog) {
             for (HWND control : {dialog.Editor(), dialog.Control(layout::kXField)}) {
                 SendMessageW(control, WM_KEYDOWN, VK_ESCAPE, 1);
                 SendMessageW(control, WM_CHAR, VK_ESCAPE, 1);
             }
             EXPECT_TRUE(IsWindowVisible(dialog.window)) << "Escape closed the editor";
             dialog.Press(layout::kCancelButton);
         }},
    };
    for (const Way& way : ways) {
        ParamBlock parameters{L"1", L"2", L"3", L"4", L"", L"t", L"0", L"0", L""};
        const int32_t result = Edit(parameters, [&](Dialog dialog) {
            dialog.SetText(layout::kXField, L"999");
            dialog.SetEditorText(L"changed");
            dialog.Press(layout::kWordWrapBox);
            way.close(dialog);
        });
        EXPECT_EQ(result, 0) << way.name;
        for (size_t i = 0; i < 9; ++i) {
            EXPECT_FALSE(parameters.SlotReplaced(i)) << way.name << " " << i;
            EXPECT_FALSE(parameters.HandedOutReleased(i)) << way.name << " " << i;
        }
        EXPECT_EQ(parameters.Slot(0), L"1") << way.name;
        EXPECT_EQ(parameters.Slot(4), L"") << way.name;
    }
}

TEST_F(EditorTest, TransparentInAnyCaseIsCheckedAndWrittenInLowerCase) {
    struct Case {
        const wchar_t* stored;
        bool transparent;
        bool uncheck;
        const wchar_t* field; // typed into the field before OK; null: left alone
        const wchar_t* written;
    };
    const Case cases[] = {
        {L"transparent", true, false, nullptr, L"transparent"},
        {L"TRANSPARENT", true, false, nullptr, L"transparent"},
        {L"TransParent", true, false, nullptr, L"transparent"},
        {L"TransParent", true, true, L"#123456", L"#123456"},
        {L" transparent ", true, false, nullptr, L"transparent"}, // blanks do not count
        {L"transparentx", false, false, nullptr, L"transparentx"},
        {L"#00FF00", false, true, nullptr, L"#00FF00"}, // checking it hides the field
    };
    for (const Case& c : cases) {
        ParamBlock parameters = NineSlots({L"", L"", L"", L"", c.stored});
        const int32_t result = Edit(parameters, [&](Dialog dialog) {
            EXPECT_EQ(dialog.Checked(layout::kTransparentBox), c.transparent) << c.stored;
            EXPECT_EQ(IsWindowEnabled(dialog.Control(layout::kBackgroundField)) != FALSE,
                      !c.transparent);
            EXPECT_EQ(IsWindowEnabled(dialog.Control(layout::kPickButton)) != FALSE,
                      !c.transparent);
            if (c.transparent) {
                EXPECT_EQ(dialog.Text(layout::kBackgroundField), L"#FFFFFF");
            }
            if (c.uncheck) {
                dialog.Press(layout::kTransparentBox);
                EXPECT_EQ(IsWindowEnabled(dialog.Control(layout::kBackgroundField)) != FALSE,
                          c.transparent);
                if (!c.transparent) {
                    dialog.Press(layout::kTransparentBox); // and back
                }
            }
            if (c.field != nullptr) {
                dialog.SetText(layout::kBackgroundField, c.field);
            }
            dialog.Press(layout::kOkButton);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(parameters.Slot(4), c.written) << c.stored;
    }
}

TEST_F(EditorTest, LineHeightStoresTheNumberBeforeTheLabel) {
    struct Case {
        const wchar_t* stored;
        int preset; // chosen from the list; -1: the text below is typed
        const wchar_t* typed;
        const wchar_t* written;
    };
    const Case cases[] = {
        {L"1.5", -1, nullptr, L"1.5"},   {L"1.5", 7, nullptr, L"2.5"}, {L"", 0, nullptr, L"0.8"},
        {L"2", -1, L"1.35", L"1.35"},    {L"2", -1, L"", L"1.2"},      {L"2", -1, L"tall", L"tall"},
        {L"2", -1, L" - Tight", L"1.2"},
    };
    for (const Case& c : cases) {
        ParamBlock parameters = NineSlots({L"", L"", L"", L"", L"", L"", L"", L"", c.stored});
        EXPECT_EQ(Edit(parameters,
                       [&](Dialog dialog) {
                           if (c.preset >= 0) {
                               dialog.Choose(layout::kLineHeightBox, c.preset);
                           } else if (c.typed != nullptr) {
                               dialog.SetText(layout::kLineHeightBox, c.typed);
                           }
                           dialog.Press(layout::kOkButton);
                       }),
                  1);
        EXPECT_EQ(parameters.Slot(8), c.written) << c.stored << " " << c.preset;
    }
}

// The colour dialog's red, green and blue edits.
constexpr int kRedEdit = 706;

std::wstring ChannelsOf(HWND colourDialog) {
    return TextOf(GetDlgItem(colourDialog, kRedEdit)) + L"," +
           TextOf(GetDlgItem(colourDialog, kRedEdit + 1)) + L"," +
           TextOf(GetDlgItem(colourDialog, kRedEdit + 2));
}

void ConfirmColour(HWND colourDialog, const wchar_t* red, const wchar_t* green,
                   const wchar_t* blue) {
    SetDlgItemTextW(colourDialog, kRedEdit, red);
    SetDlgItemTextW(colourDialog, kRedEdit + 1, green);
    SetDlgItemTextW(colourDialog, kRedEdit + 2, blue);
    standin::Press(GetDlgItem(colourDialog, IDOK));
}

TEST_F(EditorTest, PickStartsFromTheFieldAndWritesTheConfirmedColour) {
    struct Case {
        const wchar_t* field;
        const wchar_t* initial;
    };
    const Case cases[] = {
        {L"#00FF00", L"0,255,0"},  {L"255", L"255,0,0"},
        {L"16711680", L"0,0,255"}, {L"red", L"255,0,0"}, // read as the action reads it
        {L"#F0F", L"255,0,255"},   {L"abc", L"255,255,255"},
    };
    for (const Case& c : cases) {
        ParamBlock parameters = NineSlots({L"", L"", L"", L"", c.field});
        std::wstring initial;
        const int32_t result = Edit(parameters, [&](Dialog dialog) {
            EXPECT_TRUE(AnswerCommonDialog(
                L"Color",
                [&](HWND colour) {
                    initial = ChannelsOf(colour);
                    ConfirmColour(colour, L"0", L"0", L"255");
                },
                [&] { dialog.Press(layout::kPickButton); }));
            EXPECT_EQ(dialog.Text(layout::kBackgroundField), L"#0000FF");
            dialog.Press(layout::kOkButton);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(initial, c.initial) << c.field;
        EXPECT_EQ(parameters.Slot(4), L"#0000FF");
    }
}

TEST_F(EditorTest, AColourDialogLowersTheEditorAndDisablesTheOtherWindowsUntilItCloses) {
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND topmostOther = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"pinned", WS_POPUP | WS_VISIBLE,
                                        0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND disabledOther = CreateWindowExW(0, L"STATIC", L"off", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                         0, 60, 60, nullptr, nullptr, nullptr, nullptr);
    EnableWindow(disabledOther, FALSE);
    ParamBlock parameters = NineSlots({L"", L"", L"", L"", L"#FFFFFF"});
    bool editorTopmost = true, pinnedTopmost = true, otherEnabled = true;
    HWND owner = nullptr;
    HWND editorWindow = nullptr;
    Edit(parameters, [&](Dialog dialog) {
        editorWindow = dialog.window;
        SetForegroundWindow(dialog.window);
        AnswerCommonDialog(
            L"Color",
            [&](HWND colour) {
                owner = GetWindow(colour, GW_OWNER);
                editorTopmost = (GetWindowLongW(dialog.window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
                pinnedTopmost = (GetWindowLongW(topmostOther, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
                otherEnabled = IsWindowEnabled(other) != FALSE;
                standin::Press(GetDlgItem(colour, IDCANCEL));
            },
            [&] { dialog.Press(layout::kPickButton); });
        EXPECT_EQ(dialog.Text(layout::kBackgroundField), L"#FFFFFF"); // cancelled
        EXPECT_NE(GetWindowLongW(dialog.window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        EXPECT_NE(GetWindowLongW(topmostOther, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        EXPECT_TRUE(IsWindowEnabled(other));
        EXPECT_TRUE(IsWindowEnabled(host.MainWindow()));
        EXPECT_FALSE(IsWindowEnabled(disabledOther)); // not ours to enable
        dialog.Press(layout::kCancelButton);
    });
    EXPECT_EQ(owner, editorWindow); // the foreground window of this process
    EXPECT_FALSE(editorTopmost);
    EXPECT_FALSE(pinnedTopmost);
    EXPECT_FALSE(otherEnabled);
    DestroyWindow(other);
    DestroyWindow(topmostOther);
    DestroyWindow(disabledOther);
}

TEST_F(EditorTest, ASecondRequestEndsTheFirstAsACancel) {
    ParamBlock first = NineSlots({L"1"});
    ParamBlock second = NineSlots({L"2"});
    HWND firstWindow = nullptr;
    bool firstGoneBeforeSecondReturned = false;
    int32_t secondResult = -1;
    const int32_t firstResult = Edit(first, [&](Dialog dialog) {
        firstWindow = dialog.window;
        secondResult = Edit(second, [&](Dialog inner) {
            EXPECT_NE(inner.window, firstWindow);
            firstGoneBeforeSecondReturned = !IsWindow(firstWindow);
            EXPECT_EQ(inner.Text(layout::kXField), L"2");
            inner.SetText(layout::kXField, L"22");
            inner.Press(layout::kOkButton);
        });
    });
    EXPECT_TRUE(firstGoneBeforeSecondReturned);
    EXPECT_EQ(secondResult, 1);
    EXPECT_EQ(firstResult, 0);
    EXPECT_EQ(second.Slot(0), L"22");
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_FALSE(first.SlotReplaced(i)) << i;
    }
    EXPECT_FALSE(IsWindow(firstWindow));
}

TEST_F(EditorTest, AQuitMessageEndsTheEditorAsACancelAndIsPostedAgain) {
    ParamBlock parameters = NineSlots({L"5"});
    HWND window = nullptr;
    const int32_t result = Edit(parameters, [&](Dialog dialog) {
        window = dialog.window;
        dialog.SetText(layout::kXField, L"6");
        PostQuitMessage(42);
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(parameters.SlotReplaced(0));
    EXPECT_FALSE(IsWindow(window));
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 42u);
}

// A host that asks for an edit before it ever called nbInitPlugIn still gets a working
// editor: OLE, which the RichEdit control needs, is set up for it.
// (Its own run, so that nothing else set up OLE on the thread first.)
TEST(EditorFirstCall, AnEditRequestBeforeInitialisationOpensAWorkingEditor) {
    APTTYPE apartment{};
    ASSERT_EQ(ApartmentOf(apartment), CO_E_NOTINITIALIZED);
    standin::Host host;
    ASSERT_TRUE(host.Load(L"rivelle.dll"));
    ParamBlock parameters = NineSlots({});
    bool driven = false;
    standin::DialogAnswerer answerer(kDialogClass, kDialogTitle, [&](HWND window) {
        driven = true;
        const Dialog dialog{window};
        dialog.Select(0, 5);
        dialog.Press(layout::kItalicButton);
        EXPECT_EQ(dialog.EditorText(), L"<i>Hello</i> <b>World</b>!");
        dialog.Press(layout::kOkButton);
    });
    EXPECT_EQ(host.Edit(1, parameters), 1);
    EXPECT_TRUE(driven);
    EXPECT_EQ(parameters.Slot(5), L"<i>Hello</i> <b>World</b>!");
    EXPECT_EQ(ApartmentOf(apartment), S_OK);
    EXPECT_EQ(apartment, APTTYPE_MAINSTA);
}

// The fonts the dialog made for its controls, seen through the controls.
std::vector<HGDIOBJ> FontsOf(Dialog dialog) {
    std::vector<HGDIOBJ> fonts;
    for (int id : {layout::kBoldButton, layout::kItalicButton, layout::kUnderButton}) {
        fonts.push_back(
            reinterpret_cast<HGDIOBJ>(SendMessageW(dialog.Control(id), WM_GETFONT, 0, 0)));
    }
    return fonts;
}

TEST_F(EditorTest, ButtonFontsAreMadeAsNamedAndDeletedOnEveryWayOut) {
    struct Way {
        const char* name;
        std::function<void(Dialog)> close;
    };
    const Way ways[] = {
        {"OK", [](Dialog dialog) { dialog.Press(layout::kOkButton); }},
        {"Cancel", [](Dialog dialog) { dialog.Press(layout::kCancelButton); }},
        {"quit", [](Dialog) { PostQuitMessage(0); }},
    };
    for (const Way& way : ways) {
        ParamBlock parameters = NineSlots({});
        std::vector<HGDIOBJ> fonts;
        Edit(parameters, [&](Dialog dialog) {
            fonts = FontsOf(dialog);
            LOGFONTW bold{}, italic{}, underline{};
            GetObjectW(fonts[0], sizeof bold, &bold);
            GetObjectW(fonts[1], sizeof italic, &italic);
            GetObjectW(fonts[2], sizeof underline, &underline);
            CHARFORMAT2W editor{};
            editor.cbSize = sizeof(editor);
            SendMessageW(dialog.Editor(), EM_GETCHARFORMAT, SCF_DEFAULT,
                         reinterpret_cast<LPARAM>(&editor));
            const HDC screen = GetDC(nullptr);
            const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(nullptr, screen);
            EXPECT_EQ(bold.lfWeight, FW_BOLD);
            EXPECT_TRUE(italic.lfItalic);
            EXPECT_TRUE(underline.lfUnderline);
            EXPECT_EQ(bold.lfHeight, -MulDiv(9, dpiY, 72));
            EXPECT_STREQ(bold.lfFaceName, L"Arial");
            EXPECT_EQ(editor.yHeight, 12 * 20); // twips
            EXPECT_STREQ(editor.szFaceName, L"Arial");
            way.close(dialog);
        });
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        ASSERT_EQ(fonts.size(), 3u);
        for (HGDIOBJ font : fonts) {
            EXPECT_EQ(GetObjectType(font), 0u) << way.name << ": a font outlived the dialog";
        }
        WNDCLASSEXW info{};
        info.cbSize = sizeof(info);
        EXPECT_FALSE(GetClassInfoExW(host.Module(), kDialogClass, &info)) << way.name;
    }
}

// Closes every editor as soon as it is created, so that a long run of openings costs little.
HHOOK closer = nullptr;
LRESULT CALLBACK CloseOnCreate(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        wchar_t name[64] = {};
        GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
        if (lstrcmpW(name, kDialogClass) == 0) {
            PostMessageW(reinterpret_cast<HWND>(wParam), WM_CLOSE, 0, 0);
        }
    }
    return CallNextHookEx(closer, code, wParam, lParam);
}

TEST_F(EditorTest, ManyOpeningsStayInsideTheHandleLimits) {
    closer = SetWindowsHookExW(WH_CBT, &CloseOnCreate, nullptr, GetCurrentThreadId());
    ASSERT_NE(closer, nullptr);
    const DWORD handlesBefore = [] {
        DWORD count = 0;
        GetProcessHandleCount(GetCurrentProcess(), &count);
        return count;
    }();
    int failures = 0;
    // Sized to a few seconds; the fonts, class and windows of each opening are checked to go
    // above, so a leak per opening shows there.
    for (int i = 0; i < 60; ++i) {
        ParamBlock parameters = NineSlots({});
        if (host.Edit(1, parameters) != 0) {
            ++failures;
        }
        if (parameters.SlotReplaced(0)) {
            ++failures;
        }
    }
    UnhookWindowsHookEx(closer);
    EXPECT_EQ(failures, 0);
    DWORD handlesAfter = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    EXPECT_LE(handlesAfter, handlesBefore + 5);
    // Still working afterwards: the last opening makes every control and font.
    ParamBlock parameters = NineSlots({});
    EXPECT_EQ(Edit(parameters,
                   [](Dialog dialog) {
                       EXPECT_NE(dialog.Editor(), nullptr);
                       dialog.Press(layout::kOkButton);
                   }),
              1);
}

// Opening the editor, its colour dialog and closing both reach the host's windows at once
// (activation, focus, enabling, always-on-top lifted and put back): their procedures run in
// the host's floating-point state, here one that traps.
TEST_F(EditorTest, TheHostsWindowsHearOfTheEditorAndItsColourDialogInTheHostsState) {
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND pinned = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"pinned", WS_POPUP | WS_VISIBLE, 0, 0,
                                  50, 50, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(host.MainWindow());
    SetFocus(host.MainWindow());
    const std::vector<UINT> watched{WM_ACTIVATE, WM_NCACTIVATE,  WM_SETFOCUS,        WM_KILLFOCUS,
                                    WM_ENABLE,   WM_ACTIVATEAPP, WM_WINDOWPOSCHANGED};
    standin::FpuRecordingProcedure mainWatch(host.MainWindow(), watched);
    standin::FpuRecordingProcedure otherWatch(other, watched);
    standin::FpuRecordingProcedure pinnedWatch(pinned, watched);
    ParamBlock parameters = NineSlots({L"", L"", L"", L"", L"#FFFFFF"});
    standin::FpuControl hostState{};
    bool colourAnswered = false;
    standin::WithHostFpuState(standin::kTrappingControlWord, standin::kTrappingMxcsr, [&] {
        hostState = standin::CurrentFpuControl();
        Edit(parameters, [&](Dialog dialog) {
            colourAnswered = AnswerCommonDialog(
                L"Color", [](HWND colour) { standin::Press(GetDlgItem(colour, IDCANCEL)); },
                [&] { dialog.Press(layout::kPickButton); });
            dialog.Press(layout::kCancelButton);
        });
    });
    mainWatch.recording = otherWatch.recording = pinnedWatch.recording = false;
    EXPECT_TRUE(colourAnswered);
    EXPECT_GE(mainWatch.Count(WM_ACTIVATE), 1u) << mainWatch.Report(); // gave it to the editor
    EXPECT_EQ(otherWatch.Count(WM_ENABLE), 2u) << otherWatch.Report();
    EXPECT_GE(pinnedWatch.Count(WM_WINDOWPOSCHANGED), 2u) << pinnedWatch.Report();
    EXPECT_TRUE(mainWatch.AllIn(hostState)) << mainWatch.Report();
    EXPECT_TRUE(otherWatch.AllIn(hostState)) << otherWatch.Report();
    EXPECT_TRUE(pinnedWatch.AllIn(hostState)) << pinnedWatch.Report();
    DestroyWindow(pinned);
    DestroyWindow(other);
}

} // namespace
