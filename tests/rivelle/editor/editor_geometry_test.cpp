// The editor's layout at the screen's DPI: every control where the table puts it, x and
// widths scaled by LOGPIXELSX / 96, y and heights by LOGPIXELSY / 96. Run once on a 96-DPI
// screen and once on a prefix of its own at 144 DPI (EDITOR_EXPECTED_DPI names the DPI the
// run must see, so a prefix that lost its setting fails instead of testing 96 twice).
#include "editor_support.h"

#include <cstdlib>
#include <string>

namespace {

using namespace editor_test;
using standin::ParamBlock;

const auto* const desktop =
    ::testing::AddGlobalTestEnvironment(new standin::PrivateDesktopEnvironment);

// A host that declares itself DPI aware, before anything reads the DPI: the system gives a
// host that does not the 96 DPI it was written for and scales its windows itself (Windows
// since 8.1 and Wine 10 do; Wine 8 gives every program the screen's DPI).
const bool dpiAware = SetProcessDPIAware() != FALSE;

struct ScreenDpi {
    int x;
    int y;
};

ScreenDpi ReadScreenDpi() {
    const HDC screen = GetDC(nullptr);
    const ScreenDpi dpi{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
    ReleaseDC(nullptr, screen);
    return dpi;
}

// A control's rectangle in the dialog's client coordinates.
RECT PlaceOf(HWND dialog, HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

TEST_F(EditorTest, EveryControlSitsWhereTheTableScaledPerAxisPutsIt) {
    const ScreenDpi dpi = ReadScreenDpi();
    if (const char* expected = std::getenv("EDITOR_EXPECTED_DPI")) {
        ASSERT_EQ(dpi.x, std::atoi(expected));
        ASSERT_EQ(dpi.y, std::atoi(expected));
    }
    ParamBlock parameters = NineSlots({});
    Edit(parameters, [&](Dialog dialog) {
        RECT client{};
        GetClientRect(dialog.window, &client);
        // The form's 640 by 580, and the preview's column beside it.
        EXPECT_EQ(client.right, MulDiv(1050, dpi.x, 96));
        EXPECT_EQ(client.bottom, MulDiv(580, dpi.y, 96));

        // Creation order is the order of the children.
        HWND child = GetWindow(dialog.window, GW_CHILD);
        for (const layout::ControlRow& item : layout::kControls) {
            ASSERT_NE(child, nullptr) << item.id;
            EXPECT_EQ(GetDlgCtrlID(child), item.id);
            const RECT place = PlaceOf(dialog.window, child);
            EXPECT_EQ(place.left, MulDiv(item.x, dpi.x, 96)) << item.id;
            EXPECT_EQ(place.top, MulDiv(item.y, dpi.y, 96)) << item.id;
            EXPECT_EQ(place.right - place.left, MulDiv(item.width, dpi.x, 96)) << item.id;
            const bool combo =
                item.kind == layout::Kind::EditableCombo || item.kind == layout::Kind::ListCombo;
            if (!combo) { // a closed combo box is as high as the system makes it
                EXPECT_EQ(place.bottom - place.top, MulDiv(item.height, dpi.y, 96)) << item.id;
            }
            child = GetWindow(child, GW_HWNDNEXT);
        }
        EXPECT_EQ(child, nullptr) << "a control the table does not have";

        // A few places written out, in case the table itself went wrong.
        const RECT editor = PlaceOf(dialog.window, dialog.Editor());
        EXPECT_EQ(editor.left, MulDiv(10, dpi.x, 96));
        EXPECT_EQ(editor.top, MulDiv(195, dpi.y, 96));
        EXPECT_EQ(editor.right, MulDiv(10, dpi.x, 96) + MulDiv(620, dpi.x, 96));
        const RECT ok = PlaceOf(dialog.window, dialog.Control(layout::kOkButton));
        EXPECT_EQ(ok.top, MulDiv(510, dpi.y, 96));
        EXPECT_EQ(ok.bottom - ok.top, MulDiv(30, dpi.y, 96));
        // The preview right of everything else, its warnings below it, none over another
        // control.
        const RECT preview = PlaceOf(dialog.window, dialog.Control(layout::kPreview));
        const RECT warnings = PlaceOf(dialog.window, dialog.Control(layout::kWarnings));
        EXPECT_EQ(preview.left, MulDiv(640, dpi.x, 96));
        EXPECT_GE(preview.left, editor.right);
        EXPECT_GT(warnings.top, preview.bottom);
        for (const layout::ControlRow& item : layout::kControls) {
            if (item.id == layout::kPreview || item.id == layout::kWarnings ||
                item.id == layout::kPreviewLabel) {
                continue;
            }
            RECT overlap{};
            const RECT place = PlaceOf(dialog.window, dialog.Control(item.id));
            EXPECT_FALSE(IntersectRect(&overlap, &place, &preview)) << item.id;
            EXPECT_FALSE(IntersectRect(&overlap, &place, &warnings)) << item.id;
            EXPECT_LE(place.right, MulDiv(640, dpi.x, 96)) << item.id;
        }

        // "Link..." beside "Char Map" on the toolbar's second row, over no other control.
        const RECT link = PlaceOf(dialog.window, dialog.Control(layout::kLinkButton));
        const RECT charMap = PlaceOf(dialog.window, dialog.Control(layout::kCharMapButton));
        EXPECT_EQ(link.top, charMap.top);
        EXPECT_GT(link.left, charMap.right);
        for (const layout::ControlRow& item : layout::kControls) {
            RECT overlap{};
            const RECT place = PlaceOf(dialog.window, dialog.Control(item.id));
            if (item.id != layout::kLinkButton) {
                EXPECT_FALSE(IntersectRect(&overlap, &place, &link)) << item.id;
            }
        }

        // The Remove Tag box's open list shows every entry without scrolling.
        COMBOBOXINFO removeTag{};
        removeTag.cbSize = sizeof(removeTag);
        ASSERT_TRUE(GetComboBoxInfo(dialog.Control(layout::kRemoveTagBox), &removeTag));
        SendMessageW(dialog.Control(layout::kRemoveTagBox), CB_SHOWDROPDOWN, TRUE, 0);
        const LRESULT entries = SendMessageW(removeTag.hwndList, LB_GETCOUNT, 0, 0);
        EXPECT_EQ(entries, 10);
        RECT last{}, list{};
        SendMessageW(removeTag.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(entries - 1),
                     reinterpret_cast<LPARAM>(&last));
        GetClientRect(removeTag.hwndList, &list);
        EXPECT_EQ(SendMessageW(removeTag.hwndList, LB_GETTOPINDEX, 0, 0), 0);
        EXPECT_LE(last.bottom, list.bottom);
        SendMessageW(dialog.Control(layout::kRemoveTagBox), CB_SHOWDROPDOWN, FALSE, 0);

        // Centred on the screen.
        RECT outer{};
        GetWindowRect(dialog.window, &outer);
        // The whole window fits a 1366 by 768 screen at 96 DPI and a 1920 by 1080 one at 144,
        // with room for a taskbar of 40 pixels at 96 DPI.
        const SIZE screen = dpi.y >= 144 ? SIZE{1920, 1080} : SIZE{1366, 768};
        EXPECT_LE(outer.right - outer.left, screen.cx);
        EXPECT_LE(outer.bottom - outer.top, screen.cy - MulDiv(40, dpi.y, 96));
        EXPECT_NEAR((outer.left + outer.right) / 2.0, GetSystemMetrics(SM_CXSCREEN) / 2.0, 1.0);
        EXPECT_NEAR((outer.top + outer.bottom) / 2.0, GetSystemMetrics(SM_CYSCREEN) / 2.0, 1.0);

        // Classes and styles by kind.
        wchar_t name[64] = {};
        GetClassNameW(dialog.Control(layout::kXField), name, 64);
        EXPECT_EQ(lstrcmpiW(name, L"Edit"), 0);
        EXPECT_NE(GetWindowLongW(dialog.Control(layout::kXField), GWL_EXSTYLE) & WS_EX_CLIENTEDGE,
                  0);
        EXPECT_NE(GetWindowLongW(dialog.Control(layout::kXField), GWL_STYLE) & ES_AUTOHSCROLL, 0);
        GetClassNameW(dialog.Editor(), name, 64);
        // The newest RichEdit that loads; a run without MSFTEDIT.DLL names the one it expects.
        const char* richEdit = std::getenv("EDITOR_EXPECTED_RICHEDIT");
        const std::string expectedClass = richEdit != nullptr ? richEdit : "RICHEDIT50W";
        EXPECT_EQ(lstrcmpiW(name, std::wstring(expectedClass.begin(), expectedClass.end()).c_str()),
                  0);
        // (The control drops its scroll-bar styles while it needs no scroll bars.)
        const LONG editorStyle = GetWindowLongW(dialog.Editor(), GWL_STYLE);
        for (const LONG style : {ES_MULTILINE, ES_AUTOVSCROLL, ES_AUTOHSCROLL, ES_WANTRETURN,
                                 ES_NOHIDESEL, WS_TABSTOP}) {
            EXPECT_EQ(editorStyle & style, style);
        }
        EXPECT_EQ(SendMessageW(dialog.Editor(), EM_GETTEXTMODE, 0, 0) & TM_PLAINTEXT, TM_PLAINTEXT);
        EXPECT_GE(SendMessageW(dialog.Editor(), EM_GETLIMITTEXT, 0, 0), 0x10000000);
        const LONG fontStyle = GetWindowLongW(dialog.Control(layout::kFontBox), GWL_STYLE);
        EXPECT_EQ(fontStyle & (CBS_DROPDOWN | CBS_DROPDOWNLIST), CBS_DROPDOWN);
        EXPECT_NE(fontStyle & CBS_AUTOHSCROLL, 0);
        const LONG sizeStyle = GetWindowLongW(dialog.Control(layout::kSizeBox), GWL_STYLE);
        EXPECT_EQ(sizeStyle & (CBS_DROPDOWN | CBS_DROPDOWNLIST), CBS_DROPDOWNLIST);
        EXPECT_EQ(GetWindowLongW(dialog.Control(layout::kTransparentBox), GWL_STYLE) & 0xF,
                  BS_AUTOCHECKBOX);
        EXPECT_EQ(GetWindowLongW(dialog.Control(layout::kColorGroup), GWL_STYLE) & 0xF,
                  BS_GROUPBOX);
        dialog.Press(layout::kCancelButton);
    });
}

// The prompt of "Link...": every control where its table puts it, inside the prompt, which
// lies on the screen.
TEST_F(EditorTest, TheLinkPromptSitsWhereItsTableScaledPerAxisPutsIt) {
    const ScreenDpi dpi = ReadScreenDpi();
    ParamBlock parameters = NineSlots({});
    Edit(parameters, [&](Dialog dialog) {
        const bool answered = AnswerLinkPrompt(dialog, [&](HWND prompt) {
            RECT client{};
            GetClientRect(prompt, &client);
            EXPECT_EQ(client.right, MulDiv(layout::kLinkPromptWidth, dpi.x, 96));
            EXPECT_EQ(client.bottom, MulDiv(layout::kLinkPromptHeight, dpi.y, 96));
            HWND child = GetWindow(prompt, GW_CHILD);
            for (const layout::ControlRow& item : layout::kLinkPromptControls) {
                ASSERT_NE(child, nullptr) << item.id;
                EXPECT_EQ(GetDlgCtrlID(child), item.id);
                const RECT place = PlaceOf(prompt, child);
                EXPECT_EQ(place.left, MulDiv(item.x, dpi.x, 96)) << item.id;
                EXPECT_EQ(place.top, MulDiv(item.y, dpi.y, 96)) << item.id;
                EXPECT_EQ(place.right - place.left, MulDiv(item.width, dpi.x, 96)) << item.id;
                EXPECT_EQ(place.bottom - place.top, MulDiv(item.height, dpi.y, 96)) << item.id;
                EXPECT_LE(place.right, client.right) << item.id;
                EXPECT_LE(place.bottom, client.bottom) << item.id;
                child = GetWindow(child, GW_HWNDNEXT);
            }
            EXPECT_EQ(child, nullptr) << "a control the table does not have";
            // The field is a tab stop; OK is the default button.
            EXPECT_NE(GetWindowLongW(GetDlgItem(prompt, layout::kLinkNameField), GWL_STYLE) &
                          WS_TABSTOP,
                      0);
            EXPECT_EQ(GetWindowLongW(GetDlgItem(prompt, IDOK), GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
            RECT outer{};
            GetWindowRect(prompt, &outer);
            EXPECT_GE(outer.left, 0);
            EXPECT_GE(outer.top, 0);
            EXPECT_LE(outer.right, GetSystemMetrics(SM_CXSCREEN));
            EXPECT_LE(outer.bottom, GetSystemMetrics(SM_CYSCREEN));
            standin::Press(GetDlgItem(prompt, IDCANCEL));
        });
        EXPECT_TRUE(answered);
        dialog.Press(layout::kCancelButton);
    });
}

} // namespace
