// Clicks on display windows through real input: the pointer is moved and the left button
// pressed with SendInput, and the windows see them through their messages and their poll.
// The button state is system-wide, so these run under a lock of their own.
#include "display_support.h"

#include <functional>
#include <map>

namespace {

using rivelle_test::DisplayTest;
using rivelle_test::HandleText;
using rivelle_test::Show;

// Long enough for two ticks of the 100 ms poll.
constexpr DWORD kSettle = 260;

void Button(bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof(input));
}

class ClickTest : public DisplayTest {
protected:
    int runs = 0;

    void SetUp() override {
        DisplayTest::SetUp();
        // Above whatever other programs of the bed show.
        SetWindowPos(host.MainWindow(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        host.Subroutine(L"Clicked", [this] { ++runs; });
        MoveAway();
        Settle();
    }
    void TearDown() override {
        Button(false);
        Settle();
    }

    // Moves the pointer to a point in `window`'s client coordinates.
    static void MoveTo(HWND window, int x, int y) {
        POINT point{x, y};
        ClientToScreen(window, &point);
        MovePointer(point);
    }
    // Wine takes the pointer's position back from the X server, where a warp arrives a little
    // later: wait until the position reads as set, so that no tick sees the one before.
    static void MovePointer(POINT screen) {
        SetCursorPos(screen.x, screen.y);
        const DWORD start = GetTickCount();
        POINT now{};
        while (GetTickCount() - start < 1000 &&
               (!GetCursorPos(&now) || now.x != screen.x || now.y != screen.y)) {
            Sleep(5);
        }
    }
    // Lets the display windows' timers run for a while.
    void Settle(DWORD milliseconds = kSettle) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < milliseconds) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            host.PumpMessages();
        }
    }
    // Waits until the subroutine has run `expected` times in all (three seconds at most, for
    // a busy machine), then as long again as Settle does, so that a run too many shows.
    void SettleUntil(int expected) {
        SettleUntil([&] { return runs >= expected; });
    }
    void SettleUntil(const std::function<bool()>& done) {
        const DWORD start = GetTickCount();
        while (!done() && GetTickCount() - start < 3000) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            host.PumpMessages();
        }
        Settle();
    }
    // A clickable window at (10, 10), 200 by 100, running "Clicked".
    HWND Clickable(const std::wstring& subroutine = L"Clicked") {
        const HWND window = Shown({});
        EXPECT_NE(window, nullptr);
        SetOnClick(HandleText(window), subroutine);
        return window;
    }
    // Away from every window of the test, on the bare desktop: a press there activates
    // nothing.
    static void MoveAway() { MovePointer(POINT{1200, 950}); }
    // Presses the button away from the display windows, then moves onto `window` with it
    // held: only the poll can see that press.
    // Waits for `expected` runs in all when it is given.
    void HeldOnto(HWND window, int x, int y, int expected = -1) {
        MoveAway();
        Button(true);
        Settle();
        MoveTo(window, x, y);
        if (expected >= 0) {
            SettleUntil(expected);
        } else {
            Settle();
        }
    }
};

TEST_F(ClickTest, APressRunsTheSubroutineOncePerPress) {
    const HWND window = Clickable();
    MoveTo(window, 100, 50);
    Settle();
    Button(true);
    SettleUntil(1); // both the button-down message and the poll see this press
    EXPECT_EQ(runs, 1);
    SettleUntil(1);
    EXPECT_EQ(runs, 1); // held: nothing more
    Button(false);
    SettleUntil(1);
    EXPECT_EQ(runs, 1);
    Button(true);
    SettleUntil(2);
    EXPECT_EQ(runs, 2);
    Button(false);
    Settle();
    ASSERT_FALSE(host.ScriptLines().empty());
    EXPECT_EQ(host.ScriptLines().front(), L"GoSub \"Clicked\"");
}

TEST_F(ClickTest, MovingOntoTheWindowWithTheButtonHeldRunsItAtTheNextTick) {
    const HWND window = Clickable();
    MoveAway();
    Button(true);
    Settle();
    EXPECT_EQ(runs, 0);
    MoveTo(window, 100, 50);
    SettleUntil(1);
    EXPECT_EQ(runs, 1);
    SettleUntil(1);
    EXPECT_EQ(runs, 1);
    // Leaving re-arms the poll; coming back with the button still held runs it again.
    MoveAway();
    Settle();
    MoveTo(window, 150, 60);
    SettleUntil(2);
    EXPECT_EQ(runs, 2);
}

// The window's right column and bottom row are outside it: they belong to its neighbours.
TEST_F(ClickTest, TheWindowsRectangleIsHalfOpen) {
    const struct {
        int x;
        int y;
        bool runs;
    } cases[] = {
        {199, 99, true},   {0, 0, true},      {199, 0, true},  {0, 99, true},    {200, 50, false},
        {100, 100, false}, {200, 100, false}, {-1, 50, false}, {100, -1, false},
    };
    const HWND window = Clickable();
    for (const auto& c : cases) {
        runs = 0;
        HeldOnto(window, c.x, c.y, c.runs ? 1 : 0);
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.x << "," << c.y;
        Button(false);
        Settle();
    }
}

TEST_F(ClickTest, AWindowLyingOverItTakesThePress) {
    const HWND window = Clickable();
    POINT corner{60, 30};
    ClientToScreen(window, &corner);
    // Owned by the host window, as its message boxes are: it stays above it.
    const HWND cover =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"BUTTON", L"", WS_POPUP | WS_VISIBLE,
                        corner.x, corner.y, 80, 40, host.MainWindow(), nullptr, nullptr, nullptr);
    ASSERT_NE(cover, nullptr);
    Settle();
    // Held onto the covered part, and pressed there directly.
    HeldOnto(window, 100, 50);
    EXPECT_EQ(runs, 0);
    Button(false);
    Settle();
    Button(true);
    Settle();
    EXPECT_EQ(runs, 0);
    // The press went to the cover: it does not become a click on the window beneath.
    MoveTo(window, 10, 10);
    Settle();
    EXPECT_EQ(runs, 0);
    Button(false);
    Settle();
    // The uncovered part still takes a press of its own.
    Button(true);
    SettleUntil(1);
    EXPECT_EQ(runs, 1);
    DestroyWindow(cover);
}

// A display window over it (one without a subroutine, a transparent one) does not keep a press
// from a display window; a host object over it does.
TEST_F(ClickTest, DisplayWindowsOverItPassThePressOnAndHostObjectsKeepIt) {
    const struct {
        const char* what;
        std::function<HWND()> make;
        bool runs;
    } covers[] = {
        {"a transparent display window",
         [&] { return Shown({.background = L"transparent", .text = L"over"}); }, true},
        // At (50, 30) to (130, 60) of the display window.
        {"a host button", [&] { return host.CreateChild(60, 40, 80, 30, L"BUTTON", L"Host"); },
         false},
    };
    for (const auto& cover : covers) {
        runs = 0;
        // A child window goes below the siblings made before it.
        const HWND over = cover.make();
        ASSERT_NE(over, nullptr) << cover.what;
        const HWND window = Clickable();
        Settle();
        POINT covered{80, 40};
        ClientToScreen(window, &covered);
        ASSERT_EQ(WindowFromPoint(covered), over) << cover.what;
        const int expected = cover.runs ? 1 : 0;
        HeldOnto(window, 80, 40, expected);
        EXPECT_EQ(runs, expected) << cover.what;
        Button(false);
        Settle();
        // Pressed there directly: the button-down message goes to the window on top.
        Button(true);
        SettleUntil(2 * expected);
        EXPECT_EQ(runs, 2 * expected) << cover.what;
        Button(false);
        Settle();
        // Beside the cover, the window takes the press.
        MoveTo(window, 20, 80);
        Button(true);
        SettleUntil(2 * expected + 1);
        EXPECT_EQ(runs, 2 * expected + 1) << cover.what;
        Button(false);
        Settle();
        DestroyHandle(HandleText(window));
        DestroyWindow(over);
    }
}

// Side by side, the first column of one window is its own, not its neighbour's; the row just
// below a window is the bare page.
TEST_F(ClickTest, SideBySideWindowsRunOnlyTheOneUnderThePointer) {
    int left = 0;
    int right = 0;
    host.Subroutine(L"Left", [&] { ++left; });
    host.Subroutine(L"Right", [&] { ++right; });
    const HWND first = Shown({.x = L"10", .width = L"100"});
    const HWND second = Shown({.x = L"110", .width = L"100"});
    ASSERT_TRUE(first != nullptr && second != nullptr);
    SetOnClick(HandleText(first), L"Left");
    SetOnClick(HandleText(second), L"Right");
    const struct {
        HWND window;
        int x;
        int y;
        int left;
        int right;
    } presses[] = {
        {second, 0, 50, 0, 1},  // the first column of the right one
        {first, 99, 50, 1, 1},  // the last column of the left one
        {first, 50, 100, 1, 1}, // the row just below the left one
    };
    for (const auto& press : presses) {
        MoveTo(press.window, press.x, press.y);
        Settle();
        Button(true);
        SettleUntil([&] { return left >= press.left && right >= press.right; });
        EXPECT_EQ(left, press.left) << press.x << "," << press.y;
        EXPECT_EQ(right, press.right) << press.x << "," << press.y;
        Button(false);
        Settle();
    }
}

// "Next page": the subroutine destroys the clicked window and shows the next page in its place
// with the same subroutine. One press held for several ticks turns one page.
TEST_F(ClickTest, OnePressHeldTurnsOnePage) {
    HWND page = Clickable(L"Next");
    std::vector<HWND> pages{page};
    host.Subroutine(L"Next", [&] {
        ++runs;
        DestroyHandle(HandleText(page));
        page = Shown({.text = L"next page"});
        SetOnClick(HandleText(page), L"Next");
        pages.push_back(page);
    });
    MoveTo(page, 100, 50);
    Settle();
    Button(true);
    SettleUntil(1);
    Settle(600); // six more ticks, the button held
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pages.size(), 2u);
    Button(false);
    Settle();
    Button(true);
    SettleUntil(2);
    Settle(400);
    EXPECT_EQ(runs, 2);
    Button(false);
    Settle();
}

TEST_F(ClickTest, TwoOverlappingWindowsBothRunTheirSubroutinesOnce) {
    int first = 0;
    int second = 0;
    host.Subroutine(L"First", [&] { ++first; });
    host.Subroutine(L"Second", [&] { ++second; });
    const HWND above = Shown({.x = L"110"});
    ASSERT_NE(above, nullptr);
    SetOnClick(HandleText(above), L"Second");
    const HWND below = Clickable(L"First");
    // (150, 50) of the lower one is (50, 50) of the upper one.
    POINT shared{150, 50};
    ClientToScreen(below, &shared);
    ASSERT_EQ(WindowFromPoint(shared), above);
    MoveTo(below, 150, 50);
    Settle();
    Button(true);
    SettleUntil([&] { return first >= 1 && second >= 1; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    Button(false);
    Settle();
    // Where only the lower one is, only it runs.
    MoveTo(below, 50, 50);
    Button(true);
    SettleUntil([&] { return first >= 2; });
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(ClickTest, NoClickWhileTheHostIsDisabledByAModalDialog) {
    const HWND window = Clickable();
    EnableWindow(host.MainWindow(), FALSE);
    HeldOnto(window, 100, 50);
    EXPECT_EQ(runs, 0);
    Button(false);
    Settle();
    MoveTo(window, 100, 50);
    Button(true);
    Settle();
    EXPECT_EQ(runs, 0);
    Button(false);
    EnableWindow(host.MainWindow(), TRUE);
    Settle();
    Button(true);
    SettleUntil(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(ClickTest, ASubroutineMayDestroyItsOwnWindowOrEveryWindow) {
    const HWND own = Clickable(L"DestroySelf");
    host.Subroutine(L"DestroySelf", [&] {
        ++runs;
        DestroyHandle(HandleText(own));
    });
    HeldOnto(own, 100, 50, 1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(IsWindow(own));
    Button(false);
    Settle();

    std::vector<HWND> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(Clickable(L"DestroyAll"));
    }
    host.Subroutine(L"DestroyAll", [&] {
        ++runs;
        for (HWND window : windows) {
            DestroyHandle(HandleText(window));
        }
    });
    runs = 0;
    HeldOnto(windows[1], 100, 50, 1);
    EXPECT_EQ(runs, 1);
    for (HWND window : windows) {
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(ClickTest, ASubroutineMayShowANewWindowWhereItWasClicked) {
    const HWND window = Clickable(L"ShowAnother");
    HWND another = nullptr;
    host.Subroutine(L"ShowAnother", [&] {
        ++runs;
        DestroyHandle(HandleText(window));
        another = Shown({});
    });
    HeldOnto(window, 100, 50, 1);
    EXPECT_EQ(runs, 1);
    ASSERT_NE(another, nullptr);
    EXPECT_TRUE(IsWindow(another));
    SettleUntil(1);
    EXPECT_EQ(runs, 1); // the new window has no subroutine
}

TEST_F(ClickTest, NamesThatWouldBreakTheScriptLineAreRefused) {
    // (A character that the code page's best fit turns into a quote, such as U+FF02, reaches
    // the plug-in as a plain quote already: the host's text is 8-bit.)
    const std::wstring refused[] = {L"a\"b",
                                    L"x\r\ny",
                                    L"line\n",
                                    L"cr\r",
                                    L"\"",
                                    L"",
                                    L"best\xFF02"
                                    L"fit"};
    for (const std::wstring& name : refused) {
        const HWND window = Clickable(name);
        HeldOnto(window, 100, 50);
        Button(false);
        Settle();
        DestroyHandle(HandleText(window));
    }
    EXPECT_TRUE(host.ScriptLines().empty());
    // Blanks and letters outside ASCII are fine.
    host.Subroutine(L"My Sub \x00E9", [this] { ++runs; });
    const HWND window = Clickable(L"My Sub \x00E9");
    HeldOnto(window, 100, 50, 1);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(host.ScriptLines().size(), 1u);
    EXPECT_EQ(host.ScriptLines().front(), L"GoSub \"My Sub \x00E9\"");
}

TEST_F(ClickTest, AnEmptyNameTurnsClicksOffAndNoScriptProcessorRunsNothing) {
    const HWND window = Clickable();
    SetOnClick(HandleText(window), L"");
    HeldOnto(window, 100, 50);
    Button(false);
    Settle();
    EXPECT_EQ(runs, 0);
    SetOnClick(HandleText(window), L"Clicked");
    host.RegisterScriptProcessor(false);
    HeldOnto(window, 100, 50);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(host.ScriptLines().empty());
}

// ---- links ------------------------------------------------------------------------------

// Where the window shows pixels of exactly `colour`: the words of one link, each link written
// in a colour of its own. Empty (all 0) when there are none.
RECT InkOf(HWND window, COLORREF colour) {
    const rivelle_test::Snapshot shot(window);
    RECT ink{shot.width(), shot.height(), 0, 0};
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.at(x, y) == colour) {
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                       std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
            }
        }
    }
    return ink.left < ink.right ? ink : RECT{};
}

POINT CentreOf(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kPurple = RGB(160, 0, 160);

// "Start | Options | Quit", one link each, in red, green and blue; the window's own
// subroutine is "Clicked".
constexpr const wchar_t* kMenu = L"<link=Start><color=#FF0000>Start</color></link> | "
                                 L"<link=Options><color=#00A000>Options</color></link> | "
                                 L"<link=Quit><color=#0000FF>Quit</color></link>";

class LinkTest : public ClickTest {
protected:
    std::map<std::wstring, int> linkRuns;

    void SetUp() override {
        ClickTest::SetUp();
        for (const wchar_t* name : {L"Start", L"Options", L"Quit", L"Outer", L"Inner", L"Tail"}) {
            host.Subroutine(name, [this, name] { ++linkRuns[name]; });
        }
    }
    HWND Menu(const wchar_t* text = kMenu) {
        const HWND window = Shown({.width = L"300", .text = text});
        EXPECT_NE(window, nullptr);
        SetOnClick(HandleText(window), L"Clicked");
        return window;
    }
    // A press at the point, the pointer still until the release.
    void PressAt(HWND window, POINT point, const std::function<bool()>& done) {
        MoveTo(window, point.x, point.y);
        Settle();
        Button(true);
        SettleUntil(done);
        Button(false);
        Settle();
    }
    int Total() const {
        int total = runs;
        for (const auto& [name, count] : linkRuns) {
            total += count;
        }
        return total;
    }
};

TEST_F(LinkTest, EachLinkRunsItsOwnSubroutineOnceAndTheRestOfTheWindowRunsItsOwn) {
    const HWND window = Menu();
    const RECT start = InkOf(window, kRed);
    const RECT options = InkOf(window, kGreen);
    const RECT quit = InkOf(window, kBlue);
    ASSERT_TRUE(start.right > 0 && options.right > 0 && quit.right > 0);
    ASSERT_LT(start.right, options.left);
    const struct {
        const wchar_t* what;
        POINT point;
        const wchar_t* link; // null: the window's own
    } presses[] = {
        {L"Start", CentreOf(start), L"Start"},
        {L"Options", CentreOf(options), L"Options"},
        {L"Quit", CentreOf(quit), L"Quit"},
        {L"the bar between Start and Options",
         {(start.right + options.left) / 2, CentreOf(start).y},
         nullptr},
        {L"below the line", {CentreOf(options).x, 80}, nullptr},
        {L"Quit's first column", {quit.left, CentreOf(quit).y}, L"Quit"},
    };
    int expected = 0;
    for (const auto& press : presses) {
        ++expected;
        const std::map<std::wstring, int> linksBefore = linkRuns;
        const int windowBefore = runs;
        PressAt(window, press.point, [&] { return Total() >= expected; });
        EXPECT_EQ(Total(), expected) << press.what;
        if (press.link != nullptr) {
            EXPECT_EQ(linkRuns[press.link],
                      linksBefore.count(press.link) != 0 ? linksBefore.at(press.link) + 1 : 1)
                << press.what;
            EXPECT_EQ(runs, windowBefore) << press.what;
        } else {
            EXPECT_EQ(runs, windowBefore + 1) << press.what;
        }
    }
    EXPECT_EQ(host.ScriptLines().front(), L"GoSub \"Start\"");
    // Held onto a link from outside: the poll sees the press, at the pointer's place.
    HeldOnto(window, CentreOf(options).x, CentreOf(options).y, 0);
    SettleUntil([&] { return linkRuns[L"Options"] >= 2; });
    EXPECT_EQ(linkRuns[L"Options"], 2);
    EXPECT_EQ(Total(), expected + 1);
}

// The press counts where the button went down, wherever the pointer is when the poll looks.
TEST_F(LinkTest, APressCountsAtItsOwnPointNotAtThePointerOfTheNextTick) {
    const HWND window = Menu();
    const POINT start = CentreOf(InkOf(window, kRed));
    const POINT quit = CentreOf(InkOf(window, kBlue));
    MoveTo(window, start.x, start.y);
    Settle();
    Button(true);
    MoveTo(window, quit.x, quit.y); // before any message of the press is handled
    SettleUntil([&] { return Total() >= 1; });
    EXPECT_EQ(linkRuns[L"Start"], 1);
    EXPECT_EQ(linkRuns[L"Quit"], 0);
    EXPECT_EQ(Total(), 1);
}

// Nested links: the inner one counts; "</link>" ends the link that is open, and a link never
// ended runs to the end of the text.
TEST_F(LinkTest, InnerLinksCountAndAnUnendedLinkRunsToTheEnd) {
    const HWND window = Menu(L"<link=Outer><color=#FF0000>outer</color> "
                             L"<link=Inner><color=#0000FF>inner</color></link> "
                             L"<color=#00A000>plain</color></link> <link=Tail>tail "
                             L"<color=#A000A0>end</color>");
    const struct {
        COLORREF colour;
        const wchar_t* link;
    } presses[] = {{kRed, L"Outer"}, {kBlue, L"Inner"}, {kGreen, nullptr}, {kPurple, L"Tail"}};
    int expected = 0;
    for (const auto& press : presses) {
        const RECT ink = InkOf(window, press.colour);
        ASSERT_GT(ink.right, 0);
        ++expected;
        PressAt(window, CentreOf(ink), [&] { return Total() >= expected; });
        if (press.link != nullptr) {
            EXPECT_EQ(linkRuns[press.link], 1) << std::wstring(press.link);
        } else {
            EXPECT_EQ(runs, 1);
        }
        EXPECT_EQ(Total(), expected);
    }
}

bool HandShown() {
    return GetCursor() == LoadCursorW(nullptr, IDC_HAND);
}

// The hand over a link's words, and only there; a link whose name could not run is no link.
TEST_F(LinkTest, ThePointerIsTheHandOverLinksOnly) {
    const HWND window = Menu(L"<link=Start><color=#FF0000>Start</color></link> plain "
                             L"<link=a\"b><color=#0000FF>broken</color></link>");
    const RECT start = InkOf(window, kRed);
    const RECT broken = InkOf(window, kBlue);
    ASSERT_TRUE(start.right > 0 && broken.right > 0);
    const struct {
        const char* what;
        POINT point;
        bool hand;
    } places[] = {
        {"over the link", CentreOf(start), true},
        {"beside it", {(start.right + broken.left) / 2, CentreOf(start).y}, false},
        {"below it", {CentreOf(start).x, 80}, false},
        {"over the link again", {start.left + 1, CentreOf(start).y}, true},
        {"over the refused link", CentreOf(broken), false},
    };
    for (const auto& place : places) {
        MoveTo(window, place.point.x, place.point.y);
        Settle(120);
        EXPECT_EQ(HandShown(), place.hand) << place.what;
    }
    // The refused link's words are the window's: a press there runs its own subroutine.
    PressAt(window, CentreOf(broken), [&] { return Total() >= 1; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Total(), 1);
}

} // namespace
