// kestova's edit dialogs: the colour picker for actions 1 and 2 and the theme chooser for
// action 3, answered from a timer on the host's thread while their loops run.
#include "host/standin_host.h"
#include "kestova_support.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using kestova_test::DialogAnswerer;
using kestova_test::FindChild;
using kestova_test::HandleText;
using kestova_test::Press;
using standin::Host;
using standin::ParamBlock;

const auto* const desktop =
    ::testing::AddGlobalTestEnvironment(new kestova_test::PrivateDesktopEnvironment);

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr wchar_t kChooserClass[] = L"KestovaThemeChooser";
constexpr int kRedEdit = 706; // the colour dialog's channel edits
constexpr int kListId = 100;

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

class KestovaDialogTest : public ::testing::Test {
protected:
    Host host;

    void SetUp() override {
        ASSERT_TRUE(host.Load(L"kestova.dll"));
        host.Init();
        host.Register();
        SetForegroundWindow(host.MainWindow());
    }
};

TEST_F(KestovaDialogTest, PickingAColourWritesItsChannelsIntoTheFirstThreeSlots) {
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 100, 100, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(host.MainWindow());
    ParamBlock parameters{L"10", L"20", L"30", HandleText(host.MainWindow())};
    std::wstring initial;
    HWND owner = nullptr;
    bool otherEnabled = true;
    DialogAnswerer answerer(kDialogClass, L"Choose Title Bar Color", [&](HWND dialog) {
        initial = ItemText(dialog, kRedEdit) + L"," + ItemText(dialog, kRedEdit + 1) + L"," +
                  ItemText(dialog, kRedEdit + 2);
        owner = GetWindow(dialog, GW_OWNER);
        otherEnabled = IsWindowEnabled(other) != FALSE;
        SetDlgItemTextW(dialog, kRedEdit, L"255");
        SetDlgItemTextW(dialog, kRedEdit + 1, L"0");
        SetDlgItemTextW(dialog, kRedEdit + 2, L"0");
        Press(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(host.Edit(1, parameters), 1);
    EXPECT_TRUE(answerer.Answered());
    EXPECT_EQ(initial, L"10,20,30");
    EXPECT_EQ(owner, host.MainWindow()); // the foreground window of the host's process
    EXPECT_FALSE(otherEnabled);          // modal to every window of the host
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_TRUE(IsWindowEnabled(host.MainWindow()));
    EXPECT_EQ(parameters.Slot(0), L"255");
    EXPECT_EQ(parameters.Slot(1), L"0");
    EXPECT_EQ(parameters.Slot(2), L"0");
    EXPECT_TRUE(parameters.SlotReplaced(0) && parameters.SlotReplaced(1) &&
                parameters.SlotReplaced(2));
    EXPECT_FALSE(parameters.SlotReplaced(3));
    EXPECT_TRUE(standin::IsHostTextBlock(parameters.RawSlot(0)));
    DestroyWindow(other);
}

TEST_F(KestovaDialogTest, TheBorderColourHasAPickerOfItsOwn) {
    ParamBlock parameters{L"300", L"140", L"0", L"0"};
    std::wstring shown;
    DialogAnswerer answerer(kDialogClass, L"Choose Window Border Color", [&](HWND dialog) {
        shown = ItemText(dialog, kRedEdit) + L"," + ItemText(dialog, kRedEdit + 1) + L"," +
                ItemText(dialog, kRedEdit + 2);
        SetDlgItemTextW(dialog, kRedEdit + 2, L"64");
        Press(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(host.Edit(11, parameters), 1);
    EXPECT_TRUE(answerer.Answered());
    EXPECT_EQ(shown, L"255,140,0");
    EXPECT_EQ(parameters.Slot(0), L"255");
    EXPECT_EQ(parameters.Slot(1), L"140");
    EXPECT_EQ(parameters.Slot(2), L"64");
    EXPECT_FALSE(parameters.SlotReplaced(3));
}

TEST_F(KestovaDialogTest, CancellingThePickerLeavesTheParametersAsTheyWere) {
    ParamBlock parameters{L"1", L"2", L"3", L""};
    DialogAnswerer answerer(kDialogClass, L"Choose Title Bar Text Color",
                            [](HWND dialog) { Press(GetDlgItem(dialog, IDCANCEL)); });
    EXPECT_EQ(host.Edit(2, parameters), 0);
    EXPECT_TRUE(answerer.Answered());
    for (size_t slot = 0; slot < 4; ++slot) {
        EXPECT_FALSE(parameters.SlotReplaced(slot));
    }
}

TEST_F(KestovaDialogTest, ThePickerStartsFromTheSlotsAsTheyAre) {
    struct Case {
        std::vector<std::optional<std::wstring>> slots;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {{std::nullopt, L"7", std::nullopt, std::nullopt}, L"0,7,0"},
        {{L"300", L"0", L"0", std::nullopt}, L"255,0,0"}, // clamped, as the caption would be
        {{L"-5", L"256", L"4294967298", std::nullopt}, L"0,255,2"},
        {{L"", L"abc", L"12", std::nullopt}, L"0,0,12"},
    };
    for (const Case& c : cases) {
        ParamBlock parameters(c.slots);
        std::wstring shown;
        DialogAnswerer answerer(kDialogClass, L"Choose Title Bar Color", [&](HWND dialog) {
            shown = ItemText(dialog, kRedEdit) + L"," + ItemText(dialog, kRedEdit + 1) + L"," +
                    ItemText(dialog, kRedEdit + 2);
            Press(GetDlgItem(dialog, IDOK));
        });
        EXPECT_EQ(host.Edit(1, parameters), 1);
        EXPECT_EQ(shown, c.shown);
        // OK on the colour as shown writes it back unchanged.
        EXPECT_EQ(parameters.Slot(0).value_or(L"") + L"," + parameters.Slot(1).value_or(L"") +
                      L"," + parameters.Slot(2).value_or(L""),
                  c.shown);
    }
    DialogAnswerer answerer(kDialogClass, L"Choose Title Bar Color",
                            [](HWND dialog) { Press(GetDlgItem(dialog, IDOK)); });
    EXPECT_EQ(host.EditNull(1), 1); // chosen, with nowhere to write it
    EXPECT_TRUE(answerer.Answered());
}

TEST_F(KestovaDialogTest, TheChooserListsTheThemesAndWritesTheChosenNumber) {
    ParamBlock parameters{L"12", L"777"};
    struct Seen {
        std::wstring title;
        LRESULT rows = 0;
        std::wstring firstRow, lastRow, preselected;
        SIZE client{};
        bool hostEnabled = false;
        bool hasPrompt = false;
        HFONT font = nullptr;
        LOGFONTW logFont{};
    } seen;
    DialogAnswerer answerer(kChooserClass, L"Choose Theme", [&](HWND chooser) {
        wchar_t title[64] = {};
        GetWindowTextW(chooser, title, 64);
        seen.title = title;
        HWND list = GetDlgItem(chooser, kListId);
        seen.rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
        wchar_t row[64] = {};
        SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
        seen.firstRow = row;
        SendMessageW(list, LB_GETTEXT, 19, reinterpret_cast<LPARAM>(row));
        seen.lastRow = row;
        const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
        SendMessageW(list, LB_GETTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(row));
        seen.preselected = selected == LB_ERR ? L"<none>" : row;
        RECT client{};
        GetClientRect(chooser, &client);
        seen.client = {client.right, client.bottom};
        seen.hostEnabled = IsWindowEnabled(host.MainWindow()) != FALSE;
        seen.hasPrompt = FindChild(chooser, L"Static", L"Select a predefined theme:") != nullptr;
        seen.font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
        GetObjectW(seen.font, sizeof(seen.logFont), &seen.logFont);
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        Press(FindChild(chooser, L"Button", L"OK"));
    });
    EXPECT_EQ(host.Edit(3, parameters), 1);
    ASSERT_TRUE(answerer.Answered());
    EXPECT_EQ(parameters.Slot(0), L"1");
    EXPECT_TRUE(parameters.SlotReplaced(0));
    EXPECT_FALSE(parameters.SlotReplaced(1));

    EXPECT_EQ(seen.title, L"Choose Theme");
    EXPECT_EQ(seen.rows, 20);
    EXPECT_EQ(seen.firstRow, L"Charcoal");
    EXPECT_EQ(seen.lastRow, L"Warm Gray");
    EXPECT_EQ(seen.preselected, L"Light Mode");
    HDC screen = GetDC(nullptr);
    const double scale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(seen.client.cx, std::lround(400 * scale));
    EXPECT_EQ(seen.client.cy, std::lround(450 * scale));
    EXPECT_TRUE(seen.hostEnabled); // the chooser does not block the host
    EXPECT_TRUE(seen.hasPrompt);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    EXPECT_STREQ(seen.logFont.lfFaceName, metrics.lfMessageFont.lfFaceName);
    EXPECT_EQ(seen.logFont.lfHeight, metrics.lfMessageFont.lfHeight);
    EXPECT_EQ(GetObjectType(seen.font), 0u); // deleted with the chooser
}

TEST_F(KestovaDialogTest, WithoutAValidThemeNothingIsPreselectedAndOkAloneChoosesNothing) {
    for (const auto& first : {std::optional<std::wstring>(L""), std::optional<std::wstring>(),
                              std::optional<std::wstring>(L"0"), std::optional<std::wstring>(L"21"),
                              std::optional<std::wstring>(L"abc")}) {
        ParamBlock parameters{first, L""};
        LRESULT selected = 0;
        DialogAnswerer answerer(kChooserClass, L"Choose Theme", [&](HWND chooser) {
            selected = SendDlgItemMessageW(chooser, kListId, LB_GETCURSEL, 0, 0);
            Press(FindChild(chooser, L"Button", L"OK"));
        });
        EXPECT_EQ(host.Edit(3, parameters), 0);
        EXPECT_TRUE(answerer.Answered());
        EXPECT_EQ(selected, LB_ERR) << first.value_or(L"<absent>");
        EXPECT_FALSE(parameters.SlotReplaced(0));
    }
    DialogAnswerer answerer(kChooserClass, L"Choose Theme", [](HWND chooser) {
        SendDlgItemMessageW(chooser, kListId, LB_SETCURSEL, 4, 0);
        Press(FindChild(chooser, L"Button", L"OK"));
    });
    EXPECT_EQ(host.EditNull(3), 1); // chosen, with nowhere to write it
}

TEST_F(KestovaDialogTest, CancelTheCloseBoxAndDoubleClicksDoNotChoose) {
    const auto open = [&](std::function<void(HWND)> answer) {
        ParamBlock parameters{L"5", std::nullopt};
        DialogAnswerer answerer(kChooserClass, L"Choose Theme", std::move(answer));
        const int32_t result = host.Edit(3, parameters);
        EXPECT_TRUE(answerer.Answered());
        EXPECT_EQ(parameters.SlotReplaced(0), result == 1);
        return result;
    };
    EXPECT_EQ(open([](HWND chooser) { Press(FindChild(chooser, L"Button", L"Cancel")); }), 0);
    EXPECT_EQ(open([](HWND chooser) { SendMessageW(chooser, WM_SYSCOMMAND, SC_CLOSE, 0); }), 0);
    EXPECT_EQ(
        open([](HWND chooser) {
            HWND list = GetDlgItem(chooser, kListId);
            RECT row{};
            SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
            const LPARAM at = MAKELPARAM(row.left + 5, row.top + 2);
            for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
                SendMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
            }
            EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
            Press(FindChild(chooser, L"Button", L"Cancel"));
        }),
        0);
    // Return is OK and Escape is Cancel.
    EXPECT_EQ(open([](HWND chooser) {
                  PostMessageW(GetDlgItem(chooser, kListId), WM_KEYDOWN, VK_RETURN, 0);
              }),
              1);
    EXPECT_EQ(open([](HWND chooser) {
                  PostMessageW(GetDlgItem(chooser, kListId), WM_KEYDOWN, VK_ESCAPE, 0);
              }),
              0);
}

// A WM_QUIT that arrives while the chooser runs ends it and is left for the host's own loop.
TEST_F(KestovaDialogTest, AQuitEndsTheChooserAndReachesTheHostsLoop) {
    ParamBlock parameters{L"4", L""};
    {
        DialogAnswerer answerer(kChooserClass, L"Choose Theme", [](HWND) { PostQuitMessage(9); });
        EXPECT_EQ(host.Edit(3, parameters), 0);
        EXPECT_TRUE(answerer.Answered());
    }
    EXPECT_FALSE(parameters.SlotReplaced(0));
    EXPECT_EQ(FindWindowW(kChooserClass, nullptr), nullptr);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, WPARAM{9});

    // The class went with the chooser and comes back with the next one.
    DialogAnswerer again(kChooserClass, L"Choose Theme",
                         [](HWND chooser) { Press(FindChild(chooser, L"Button", L"OK")); });
    EXPECT_EQ(host.Edit(3, parameters), 1);
    EXPECT_EQ(parameters.Slot(0), L"4");
}

TEST_F(KestovaDialogTest, TheChooserOpensAgainAfterThePlugInIsReloaded) {
    for (int round = 0; round < 2; ++round) {
        ParamBlock parameters{L"3", std::nullopt};
        DialogAnswerer answerer(kChooserClass, L"Choose Theme",
                                [](HWND chooser) { Press(FindChild(chooser, L"Button", L"OK")); });
        EXPECT_EQ(host.Edit(3, parameters), 1);
        EXPECT_EQ(parameters.Slot(0), L"3");
        host.Unload();
        ASSERT_TRUE(host.Load(L"kestova.dll"));
        host.Init();
    }
}

// ---- COM on the host's thread -------------------------------------------------------------

// Loads kestova, picks a colour and a theme through its dialogs, unloads it. True when both
// dialogs opened and chose.
bool LoadPickUnload() {
    Host host;
    if (!host.Load(L"kestova.dll")) {
        return false;
    }
    host.Init();
    host.Register();
    SetForegroundWindow(host.MainWindow());
    ParamBlock colour{L"10", L"20", L"30", L""};
    DialogAnswerer picker(kDialogClass, L"Choose Title Bar Color",
                          [](HWND dialog) { Press(GetDlgItem(dialog, IDOK)); });
    const bool picked = host.Edit(1, colour) == 1 && picker.Answered();
    ParamBlock theme{L"5", L""};
    DialogAnswerer chooser(kChooserClass, L"Choose Theme",
                           [](HWND window) { Press(FindChild(window, L"Button", L"OK")); });
    const bool chosen = host.Edit(3, theme) == 1 && chooser.Answered();
    host.Unload();
    return picked && chosen;
}

// The thread as the test process runs it: in no apartment.
void ExpectNoApartment() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(result, S_OK) << "the thread is in an apartment already";
    if (SUCCEEDED(result)) {
        CoUninitialize();
    }
}

// Nothing of kestova needs OLE, so nothing starts it: after its dialogs and its unload the
// host's thread is as free for the multithreaded apartment as before.
TEST(KestovaCom, AfterTheDialogsAndTheUnloadTheThreadIsFreeForTheMultithreadedApartment) {
    ExpectNoApartment();
    EXPECT_TRUE(LoadPickUnload());
    ExpectNoApartment();
}

// A host that made an apartment itself keeps it, whichever: the dialogs work in either.
TEST(KestovaCom, AHostThatStartedComItselfKeepsItsApartment) {
    ExpectNoApartment();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_TRUE(LoadPickUnload());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_TRUE(LoadPickUnload());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    ExpectNoApartment();
}

} // namespace
