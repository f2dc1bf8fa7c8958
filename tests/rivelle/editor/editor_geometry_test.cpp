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

} // namespace
