// rivelle's DLL and its display windows through the exports, with the stand-in host's real
// main window.
#include "display_support.h"

#include "tests/host/dialog_support.h"
#include "tests/host/plugin_checks.h"

#include <oleacc.h>

#include <algorithm>
#include <set>
#include <thread>

namespace {

using rivelle_test::AccessibleName;
using rivelle_test::DisplayTest;
using rivelle_test::HandleText;
using rivelle_test::PaintedPixel;
using rivelle_test::PixelNow;
using rivelle_test::PlaceInParent;
using rivelle_test::SameColour;
using rivelle_test::Show;
using rivelle_test::Snapshot;
using rivelle_test::WindowText;
using standin::Host;
using standin::ParamBlock;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// ---- the DLL ------------------------------------------------------------------------------

TEST(RivelleImage, ExportsManifestAndImports) {
    Host host;
    ASSERT_TRUE(host.Load(L"rivelle.dll"));
    std::vector<std::string> exports = standin::kStandardExports;
    exports.insert(exports.end(),
                   {"_nbAbout", "_nbRegisterScriptProcessor", "_nbRegisterInterfaceAccess"});
    standin::ExpectPluginImage(host.Module(), exports);
}

TEST(RivelleRegistration, IdentityAndActionTable) {
    Host host;
    ASSERT_TRUE(host.Load(L"rivelle.dll"));
    const standin::Identity identity = host.Init();
    EXPECT_EQ(identity.title, L"RivelleEditor with Images");
    EXPECT_EQ(identity.developer, L"Plugin Developer");
    EXPECT_EQ(identity.hint,
              L"Full-featured BBCode styled text editor with word wrap and inline images");
    EXPECT_EQ(host.Register(), 0);
    const standin::ExpectedAction expected[] = {
        {L"Rivelle_Show", L"Show styled BBCode text with word wrap and center options", 1, 9},
        {L"Rivelle_Destroy", L"Destroy a styled text window at X,Y,Width,Height", 1, 4},
        {L"Rivelle_GetHandle",
         L"Get window handle of last created Rivelle window (stores in [StyledWinHandle])", 1, 0},
        {L"Rivelle_DestroyHandle", L"Destroy a styled text window using its handle", 1, 1},
        {L"Rivelle_SetOnClick", L"Set onClick subroutine for a Rivelle window", 1, 2},
        {L"Rivelle_SetText", L"Set new styled text for a Rivelle window using its handle", 1, 2},
    };
    standin::ExpectRegisteredActions(host.Actions(), expected);
    EXPECT_EQ(host.MalformedBlocks(), 0);
}

TEST_F(DisplayTest, ResultsOfExecEditAndMessage) {
    // Every action and every unknown id give 1 and set nothing; no error variable.
    for (int32_t id : {0, 7, -1, 1000}) {
        ParamBlock parameters{L"1", L"2"};
        EXPECT_EQ(host.Exec(id, parameters), 1) << id;
        EXPECT_EQ(host.ExecNull(id), 1) << id;
    }
    for (int32_t id : {2, 4, 5, 6}) {
        EXPECT_EQ(host.ExecNull(id), 1) << id;
    }
    EXPECT_TRUE(host.VariableLog().empty());
    EXPECT_EQ(host.ExecNull(3), 1);
    // Edit requests: 2 to 6 need no dialog, every other id has none.
    // Each with as many parameters as its action takes.
    const struct {
        int32_t id;
        size_t parameters;
        int32_t result;
    } edits[] = {{2, 4, 1}, {3, 0, 1}, {4, 1, 1}, {5, 2, 1},
                 {6, 2, 1}, {0, 1, 0}, {7, 1, 0}, {-1, 1, 0}};
    for (const auto& edit : edits) {
        ParamBlock parameters(std::vector<std::optional<std::wstring>>(edit.parameters, L"1"));
        EXPECT_EQ(host.Edit(edit.id, parameters), edit.result) << edit.id;
        for (size_t slot = 0; slot < edit.parameters; ++slot) {
            EXPECT_FALSE(parameters.SlotReplaced(slot)) << edit.id;
        }
    }
    for (int32_t code : {0, 2, 5, 8, 100}) {
        EXPECT_EQ(host.Message(code, 7), 0);
    }
}

TEST_F(DisplayTest, AboutBoxShowsTheThirteenLines) {
    std::wstring text;
    std::wstring caption;
    bool ownedByHost = false;
    standin::DialogAnswerer answer(L"#32770", L"About", [&](HWND box) {
        wchar_t buffer[2048] = {};
        GetDlgItemTextW(box, 0xFFFF, buffer, 2048);
        text = buffer;
        GetWindowTextW(box, buffer, 2048);
        caption = buffer;
        ownedByHost = GetWindow(box, GW_OWNER) == host.MainWindow();
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(host.About(), 0);
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(caption, L"About");
    EXPECT_TRUE(ownedByHost);
    EXPECT_EQ(text, L"Rivelle Full Plugin WITH IMAGE SUPPORT\r\n"
                    L"Comprehensive BBCode editor with formatting toolbar\r\n"
                    L"\r\n"
                    L"Image Support (BMP, PNG, JPEG, GIF):\r\n"
                    L"{img}filename.bmp{/img} - Original size, left aligned\r\n"
                    L"{img width=100}file.bmp{/img} - Scale to width\r\n"
                    L"{img width=100 height=100}file.bmp{/img} - Exact size\r\n"
                    L"{img align=center}file.bmp{/img} - Center aligned\r\n"
                    L"{img align=right}file.bmp{/img} - Right aligned\r\n"
                    L"{img width=100 align=center}file.bmp{/img} - Combined\r\n"
                    L"\r\n"
                    L"Click 'Insert Image' button to browse for images!\r\n"
                    L"Note: Use {curly braces} for images, <angle brackets> for text formatting");
}

// ---- Rivelle_Show -------------------------------------------------------------------------

TEST_F(DisplayTest, ShowMakesAVisibleStaticChildOfTheHostWindow) {
    const HWND window = Shown({.x = L"12", .y = L"34", .width = L"250", .height = L"80"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), host.MainWindow());
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    EXPECT_EQ(lstrcmpiW(name, L"Static"), 0);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | SS_NOTIFY | WS_VISIBLE), WS_CHILD | SS_NOTIFY | WS_VISIBLE);
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)),
              GetModuleHandleW(nullptr));
    const RECT place = PlaceInParent(window);
    EXPECT_EQ(place.left, 12);
    EXPECT_EQ(place.top, 34);
    EXPECT_EQ(place.right - place.left, 250);
    EXPECT_EQ(place.bottom - place.top, 80);
    // The whole window takes mouse input.
    const RECT screen = [&] {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }();
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(screen.left + 3, screen.top + 3)),
              HTCLIENT);
}

TEST_F(DisplayTest, SizesNotGreaterThanZeroTakeTheDefaults) {
    const struct {
        const wchar_t* width;
        const wchar_t* height;
        LONG expectedWidth;
        LONG expectedHeight;
    } cases[] = {
        {L"0", L"-5", 400, 60}, {L"", L"", 400, 60},           {L"abc", L"7", 400, 7},
        {L"1", L"1", 1, 1},     {L"4294967297", L"30", 1, 30}, // low 32 bits
        {L"-1", L"0", 400, 60}, {L"$20", L"%11", 32, 3},
    };
    for (const auto& c : cases) {
        const HWND window = Shown({.width = c.width, .height = c.height});
        ASSERT_NE(window, nullptr) << c.width;
        const RECT place = PlaceInParent(window);
        EXPECT_EQ(place.right - place.left, c.expectedWidth) << c.width;
        EXPECT_EQ(place.bottom - place.top, c.expectedHeight) << c.height;
    }
}

// Background words and numbers, by the colour of an empty window.
TEST_F(DisplayTest, BackgroundColours) {
    const struct {
        const wchar_t* background;
        COLORREF expected;
    } cases[] = {
        {L"", kWhite},
        {L"#FF0000", kRed},
        {L"#0000ff", kBlue},
        {L"255", kRed},
        {L"16711680", kBlue}, // 255 << 16
        {L"$FF00", RGB(0, 255, 0)},
        {L"red", kRed},       // the colour words of <color=...>
        {L" Blue ", kBlue},   // blanks around the text do not count
        {L"#F00", kRed},      // the short "#" form
        {L"0", RGB(0, 0, 0)}, // a number: black
        {L"abc", kWhite},     // what cannot be read: white
        {L"#12", kWhite},
    };
    for (const auto& c : cases) {
        const HWND window = Shown({.background = c.background});
        ASSERT_NE(window, nullptr);
        for (const POINT p : {POINT{0, 0}, POINT{100, 50}, POINT{199, 99}}) {
            EXPECT_TRUE(SameColour(PixelNow(window, p.x, p.y), c.expected))
                << "background '" << std::string(c.background, c.background + wcslen(c.background))
                << "' at " << p.x << "," << p.y << ": " << std::hex << PixelNow(window, p.x, p.y);
        }
        DestroyHandle(HandleText(window));
    }
}

// A transparent window paints nothing at all: what was on the screen stays.
TEST_F(DisplayTest, TransparentWindowsLeaveTheScreenAsItWas) {
    for (const wchar_t* word : {L"transparent", L"Transparent", L"TRANSPARENT", L" transparent"}) {
        FillHostArea(RECT{10, 10, 210, 110}, RGB(0, 200, 0));
        const HWND window = Shown({.background = word});
        ASSERT_NE(window, nullptr);
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        EXPECT_TRUE(SameColour(PixelNow(window, 50, 50), RGB(0, 200, 0)))
            << std::hex << PixelNow(window, 50, 50);
        DestroyHandle(HandleText(window));
    }
}

// Screen readers read a display window's text: what it shows, without the markup. It is set
// when the window is shown and stays.
TEST_F(DisplayTest, TheWindowTextIsWhatTheWindowShows) {
    const struct {
        const wchar_t* markup;
        const wchar_t* plain;
    } cases[] = {
        {L"Hello <b>World</b>!<br><color=red>Bye</color>{img width=10}pic.bmp{/img} <x>",
         L"Hello World! Bye <x>"},
        {L"Line\r\nby line", L"Line by line"},
        {L"Caf\x00E9 <i>cr\x00E8me</i>", L"Caf\x00E9 cr\x00E8me"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        const std::string label(c.plain, c.plain + wcslen(c.plain));
        const HWND window = Shown({.text = c.markup});
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(WindowText(window), c.plain) << label;
        EXPECT_EQ(AccessibleName(window), c.plain) << label;
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        host.PumpMessages();
        EXPECT_EQ(WindowText(window), c.plain) << label;
        DestroyHandle(HandleText(window));
    }
    // A host reading it as ANSI text gets its own characters back.
    const HWND window = Shown({.text = L"Caf\x00E9 <i>cr\x00E8me</i>"});
    char ansi[64] = {};
    GetWindowTextA(window, ansi, 64);
    EXPECT_STREQ(ansi, "Caf\xE9 cr\xE8me");
}

VARIANT Child(LONG id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

// What a screen reader finds of one child of the client object.
struct AccessibleChild {
    std::wstring name;
    LONG role = 0;
    LONG state = 0;
    RECT place{};
};

// The client object's children as a screen reader walks them (AccessibleChildren), each read.
std::vector<AccessibleChild> AccessibleChildrenOf(HWND window) {
    std::vector<AccessibleChild> found;
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
        ADD_FAILURE() << "no accessible object";
        return found;
    }
    long count = -1;
    EXPECT_EQ(accessible->get_accChildCount(&count), S_OK);
    std::vector<VARIANT> children(static_cast<size_t>(std::max(count, 0L)) + 1);
    long obtained = 0;
    if (count > 0) {
        EXPECT_TRUE(
            SUCCEEDED(AccessibleChildren(accessible, 0, count, children.data(), &obtained)));
        EXPECT_EQ(obtained, count);
    }
    for (long k = 0; k < obtained; ++k) {
        // Simple elements: child ids, not objects of their own.
        EXPECT_EQ(children[k].vt, VT_I4);
        const VARIANT child = Child(children[k].lVal);
        AccessibleChild read;
        BSTR name = nullptr;
        EXPECT_EQ(accessible->get_accName(child, &name), S_OK);
        read.name.assign(name != nullptr ? name : L"");
        SysFreeString(name);
        VARIANT value;
        VariantInit(&value);
        EXPECT_EQ(accessible->get_accRole(child, &value), S_OK);
        read.role = value.vt == VT_I4 ? value.lVal : -1;
        EXPECT_EQ(accessible->get_accState(child, &value), S_OK);
        read.state = value.vt == VT_I4 ? value.lVal : -1;
        long left = 0, top = 0, width = 0, height = 0;
        EXPECT_EQ(accessible->accLocation(&left, &top, &width, &height, child), S_OK);
        read.place = {left, top, left + width, top + height};
        found.push_back(read);
        VariantClear(&children[k]);
    }
    accessible->Release();
    return found;
}

// Which child a screen reader finds at the point (screen coordinates): 0 for the client area
// itself, -1 for nothing.
LONG AccessibleChildAt(HWND window, POINT screen) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
        return -1;
    }
    VARIANT found;
    VariantInit(&found);
    const HRESULT result = accessible->accHitTest(screen.x, screen.y, &found);
    accessible->Release();
    return result == S_OK && found.vt == VT_I4 ? found.lVal : -1;
}

// Each link is a child of the window's client object, with the role of a link and its words
// as its name, where its words are on the screen; the window text still holds every word.
TEST_F(DisplayTest, EachLinkIsAnAccessibleChildOfTheWindow) {
    const HWND window =
        Shown({.width = L"300",
               .text = L"<link=Start>Start</link> | <link=Options><b>Options</b></link> | "
                       L"<link=Quit> Quit </link> "
                       L"<link=a\"b>refused</link><br><link=Help>two<br>lines</link>"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), L"Start | Options |  Quit  refused two lines");
    EXPECT_EQ(AccessibleName(window), L"Start | Options |  Quit  refused two lines");
    const std::vector<AccessibleChild> children = AccessibleChildrenOf(window);
    // A link whose name could not run is no link: its words are the window's.
    const wchar_t* names[] = {L"Start", L"Options", L"Quit", L"two lines"};
    ASSERT_EQ(children.size(), 4u);
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (size_t k = 0; k < children.size(); ++k) {
        const AccessibleChild& child = children[k];
        EXPECT_EQ(child.name, names[k]);
        EXPECT_EQ(child.role, ROLE_SYSTEM_LINK) << k;
        EXPECT_TRUE(child.state & STATE_SYSTEM_LINKED) << k;
        // On the window, and around something drawn.
        EXPECT_TRUE(child.place.left >= client.left && child.place.right <= client.right &&
                    child.place.top >= client.top && child.place.bottom <= client.bottom &&
                    child.place.left < child.place.right && child.place.top < child.place.bottom)
            << k;
        POINT centre{(child.place.left + child.place.right) / 2,
                     (child.place.top + child.place.bottom) / 2};
        if (k < 3) {
            EXPECT_EQ(AccessibleChildAt(window, centre), static_cast<LONG>(k + 1)) << k;
        }
    }
    // Left to right on the first line; the two-line link reaches below it.
    EXPECT_LT(children[0].place.right, children[1].place.left);
    EXPECT_LT(children[1].place.right, children[2].place.left);
    EXPECT_GT(children[3].place.bottom,
              children[0].place.bottom + children[0].place.bottom - children[0].place.top);
    // Between two links: the client area itself.
    EXPECT_EQ(
        AccessibleChildAt(window, POINT{(children[0].place.right + children[1].place.left) / 2,
                                        (children[0].place.top + children[0].place.bottom) / 2}),
        CHILDID_SELF);

    // A new text: new children. Without links: the system's object, with none.
    ASSERT_EQ(SetText(HandleText(window), L"<link=Only>only</link> link"), 1);
    const std::vector<AccessibleChild> after = AccessibleChildrenOf(window);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name, L"only");
    ASSERT_EQ(SetText(HandleText(window), L"no links"), 1);
    EXPECT_TRUE(AccessibleChildrenOf(window).empty());
    EXPECT_EQ(AccessibleName(window), L"no links");
}

// On a page not shown yet, a window has its links before its first paint, nowhere yet.
TEST_F(DisplayTest, AWindowNotPaintedYetHasItsLinksOffTheScreen) {
    ::ShowWindow(host.MainWindow(), SW_HIDE);
    const HWND window = Shown({.text = L"<link=Start>Start</link> or <link=Quit>Quit</link>"});
    ASSERT_NE(window, nullptr);
    std::vector<AccessibleChild> children = AccessibleChildrenOf(window);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1].name, L"Quit");
    EXPECT_TRUE(children[1].state & STATE_SYSTEM_INVISIBLE);
    EXPECT_TRUE(IsRectEmpty(&children[1].place));
    ::ShowWindow(host.MainWindow(), SW_SHOW);
    UpdateWindow(window);
    host.PumpMessages();
    children = AccessibleChildrenOf(window);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_FALSE(children[1].state & STATE_SYSTEM_INVISIBLE);
    EXPECT_FALSE(IsRectEmpty(&children[1].place));
}

// The control beneath draws nothing of the text it holds: a transparent window shows only its
// markup's drawing, here green on green.
TEST_F(DisplayTest, TheWindowTextLeavesNoMarkOfItsOwn) {
    FillHostArea(RECT{10, 10, 210, 110}, RGB(0, 200, 0));
    const HWND window = Shown(
        {.background = L"transparent", .text = L"<color=#00C800>Words in the window text</color>"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), L"Words in the window text");
    host.PumpMessages();
    EXPECT_FALSE(Snapshot(window).AnyOtherThan(RGB(0, 200, 0), RECT{0, 0, 200, 100}));
}

int paintsCounted = 0;
std::set<HWND> windowsPainted;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++paintsCounted;
        windowsPainted.insert(window);
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Every paint message taken off the thread's queue, whichever window it is for.
std::vector<HWND> paintsTaken;

LRESULT CALLBACK CountTakenPaints(int code, WPARAM removal, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && message->message == WM_PAINT) {
        paintsTaken.push_back(message->hwnd);
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

// Showing a window does the thread's pending paint work, twenty windows at most, and leaves
// every other message queued. Which windows have paint work besides the test's own differs
// between systems (showing a child may leave its parent some), so the paints are counted as
// the queue hands them out.
TEST_F(DisplayTest, ShowDispatchesAtMostTwentyPendingPaints) {
    WNDCLASSEXW counting{};
    counting.cbSize = sizeof(counting);
    counting.lpfnWndProc = &CountingProc;
    counting.hInstance = GetModuleHandleW(nullptr);
    counting.lpszClassName = L"RivelleTestCounting";
    RegisterClassExW(&counting);
    std::vector<HWND> pending;
    for (int i = 0; i < 30; ++i) {
        pending.push_back(CreateWindowExW(0, counting.lpszClassName, L"", WS_CHILD | WS_VISIBLE,
                                          500 + i, 400, 10, 10, host.MainWindow(), nullptr,
                                          GetModuleHandleW(nullptr), nullptr));
    }
    host.PumpMessages();
    paintsCounted = 0;
    windowsPainted.clear();
    for (HWND window : pending) {
        InvalidateRect(window, nullptr, TRUE);
    }
    constexpr UINT kQueued = WM_APP + 7;
    PostMessageW(host.MainWindow(), kQueued, 0, 0);
    paintsTaken.clear();
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &CountTakenPaints, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const HWND shown = Shown({});
    UnhookWindowsHookEx(hook);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(paintsTaken.size(), 20u);
    const auto ours = std::count_if(paintsTaken.begin(), paintsTaken.end(), [&](HWND window) {
        return std::find(pending.begin(), pending.end(), window) != pending.end();
    });
    EXPECT_EQ(paintsCounted, ours) << "each paint taken is dispatched to its window";
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, host.MainWindow(), kQueued, kQueued, PM_REMOVE));
    host.PumpMessages();
    // Every pending paint was done by then (a system may add paints of its own meanwhile).
    EXPECT_EQ(windowsPainted, std::set<HWND>(pending.begin(), pending.end()));
    for (HWND window : pending) {
        DestroyWindow(window);
    }
    UnregisterClassW(counting.lpszClassName, GetModuleHandleW(nullptr));
}

// ---- finding and destroying ---------------------------------------------------------------

TEST_F(DisplayTest, GetHandleBeforeAndAfter) {
    EXPECT_EQ(GetHandleVariable(), L"0");
    const HWND window = Shown({});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetHandleVariable(), HandleText(window));
    DestroyHandle(HandleText(window));
    EXPECT_FALSE(IsWindow(window));
    // Still the last created window, also after it is gone.
    EXPECT_EQ(GetHandleVariable(), HandleText(window));
    // Bare name, set through SetVariable only.
    EXPECT_EQ(host.VariableLog().back().name, L"StyledWinHandle");
}

TEST_F(DisplayTest, DestroyHandleDestroysOnlyDisplayWindows) {
    const HWND window = Shown({});
    const HWND button = host.CreateChild(300, 300, 50, 20);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(DestroyHandle(HandleText(button)), 1);
    EXPECT_TRUE(IsWindow(button));
    EXPECT_EQ(DestroyHandle(HandleText(window)), 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(DestroyHandle(HandleText(window)), 1); // nothing left to do
    EXPECT_EQ(DestroyHandle(L""), 1);
    EXPECT_EQ(DestroyHandle(L"abc"), 1);
    EXPECT_TRUE(IsWindow(button));
    // The handle is read as a number and keeps its low 32 bits.
    const HWND second = Shown({});
    const int64_t wide = (int64_t{1} << 32) + reinterpret_cast<intptr_t>(second);
    DestroyHandle(std::to_wstring(wide));
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(DisplayTest, DestroyFindsTheRecordedRectangleAfterTheDefaults) {
    const HWND window = Shown({.x = L"5", .y = L"6", .width = L"0", .height = L"0"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(DestroyAt(L"5", L"6", L"0", L"0"), 1);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(DestroyAt(L"5", L"6", L"400", L"61"), 1);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(DestroyAt(L"5", L"6", L"400", L"60"), 1);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(DisplayTest, DestroyUsesTheRecordedRectangleNotTheCurrentOne) {
    const HWND window = Shown({.x = L"5", .y = L"6", .width = L"100", .height = L"50"});
    ASSERT_NE(window, nullptr);
    MoveWindow(window, 40, 40, 30, 30, TRUE);
    DestroyAt(L"40", L"40", L"30", L"30");
    EXPECT_TRUE(IsWindow(window));
    DestroyAt(L"5", L"6", L"100", L"50");
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(DisplayTest, TwoWindowsAtOnePlaceKeepTheirOwnRecords) {
    const HWND first = Shown({.background = L"#FF0000"});
    const HWND second = Shown({.background = L"#0000FF"});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // Each paints its own colour.
    EXPECT_TRUE(SameColour(PaintedPixel(first, 5, 5), kRed));
    EXPECT_TRUE(SameColour(PaintedPixel(second, 5, 5), kBlue));
    // Clicks are per window too.
    int firstRuns = 0;
    int secondRuns = 0;
    host.Subroutine(L"First", [&] { ++firstRuns; });
    host.Subroutine(L"Second", [&] { ++secondRuns; });
    SetOnClick(HandleText(first), L"First");
    SetOnClick(HandleText(second), L"Second");
    SendMessageW(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(secondRuns, 1);
    // One window per call, the one shown first.
    DestroyAt(L"10", L"10", L"200", L"100");
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    EXPECT_TRUE(SameColour(PaintedPixel(second, 5, 5), kBlue));
    DestroyAt(L"10", L"10", L"200", L"100");
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(DisplayTest, AResizedParentLeavesTheWindowWhereItWas) {
    const HWND window = Shown({.x = L"30", .y = L"40", .background = L"#FF0000"});
    ASSERT_NE(window, nullptr);
    host.SetClientSize(500, 300);
    const RECT place = PlaceInParent(window);
    EXPECT_EQ(place.left, 30);
    EXPECT_EQ(place.top, 40);
    EXPECT_EQ(place.right - place.left, 200);
    EXPECT_EQ(place.bottom - place.top, 100);
    EXPECT_TRUE(SameColour(PaintedPixel(window, 50, 50), kRed));
    host.SetClientSize(800, 600);
}

TEST_F(DisplayTest, ParentDestructionRemovesTheRecords) {
    const HWND container = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 500, 400,
                                           host.MainWindow(), nullptr, nullptr, nullptr);
    ASSERT_NE(container, nullptr);
    host.Init(container);
    const HWND inside = Shown({});
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(GetParent(inside), container);
    DestroyWindow(container);
    EXPECT_FALSE(IsWindow(inside));
    // A later window at the same place is the first record there: the old one is gone.
    host.Init();
    const HWND later = Shown({});
    ASSERT_NE(later, nullptr);
    DestroyAt(L"10", L"10", L"200", L"100");
    EXPECT_FALSE(IsWindow(later));
}

TEST_F(DisplayTest, WithoutAHostWindowTheActiveWindowIsTheParent) {
    host.Init(nullptr);
    SetActiveWindow(host.MainWindow());
    ASSERT_EQ(GetActiveWindow(), host.MainWindow());
    const HWND window = Shown({});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), host.MainWindow());
}

TEST_F(DisplayTest, WithoutAnyParentNothingIsCreated) {
    host.Init(nullptr);
    HWND made = reinterpret_cast<HWND>(1);
    // A thread of its own has no active window.
    std::thread([&] {
        ASSERT_EQ(GetActiveWindow(), nullptr);
        made = Shown({.text = L"kept"});
    }).join();
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(GetHandleVariable(), L"0");
}

TEST_F(DisplayTest, SetOnClickForAnUnknownHandleDoesNothing) {
    const HWND button = host.CreateChild(300, 300, 50, 20);
    EXPECT_EQ(SetOnClick(HandleText(button), L"Clicked"), 1);
    EXPECT_EQ(SetOnClick(L"", L"Clicked"), 1);
    EXPECT_EQ(SetOnClick(L"12345", L"Clicked"), 1);
    // Clicking the button still runs nothing through the plug-in.
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_TRUE(host.ScriptLines().empty());
}

} // namespace
