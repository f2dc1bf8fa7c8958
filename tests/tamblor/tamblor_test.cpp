// tamblor through its exports, with the stand-in host's real main window and child objects.
#include "tests/host/plugin_checks.h"
#include "tests/host/window_probe.h"
#include "host/standin_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <string>

namespace {

using standin::HandleText;
using standin::Host;
using standin::ParamBlock;
using standin::VariableWrite;
using Log = std::vector<VariableWrite>;

class TamblorTest : public ::testing::Test {
protected:
    Host host;

    void SetUp() override {
        ASSERT_TRUE(host.Load(L"tamblor.dll"));
        host.SetClientSize(800, 600);
    }
    void Start() {
        host.Init();
        host.Register();
    }
    void StartMonitoring() {
        Start();
        ASSERT_EQ(host.ExecNull(1), 1);
        host.ClearLog();
    }
    void ResizeAndReport(int width, int height) {
        host.SetClientSize(width, height);
        ASSERT_EQ(host.ClientSize().cx, width);
        ASSERT_EQ(host.ClientSize().cy, height);
        EXPECT_EQ(host.Message(5), 0);
    }
    // Position in the main window's client area and size of an object.
    RECT Placement(HWND object) {
        RECT rect{};
        GetWindowRect(object, &rect);
        MapWindowPoints(HWND_DESKTOP, host.MainWindow(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
};

double MillisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

// Runs the host's message loop until the variable has the value; the milliseconds from `start`
// until it had, or infinity when it still had not after `giveUpMs`.
double MillisecondsUntil(Host& host, const wchar_t* name, const std::wstring& value,
                         const LARGE_INTEGER& start, double giveUpMs) {
    for (;;) {
        host.PumpMessages();
        if (host.Variable(name) == value) {
            return MillisecondsSince(start);
        }
        const double left = giveUpMs - MillisecondsSince(start);
        if (left <= 0) {
            return std::numeric_limits<double>::infinity();
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left) + 1, QS_ALLINPUT);
    }
}

// A change taken over by the retry lands within 50 ms of its size message. A loaded machine
// may hold this process off the processor for longer once, not three times in a row: each of
// up to three attempts must land (within a second), and the quickest within the 50 ms.
constexpr double kLandsWithinMs = 50;
constexpr int kAttempts = 3;
constexpr double kGiveUpMs = 1000;

void ExpectPlacement(const RECT& rect, int x, int y, int width, int height) {
    EXPECT_EQ(rect.left, x);
    EXPECT_EQ(rect.top, y);
    EXPECT_EQ(rect.right - rect.left, width);
    EXPECT_EQ(rect.bottom - rect.top, height);
}

TEST_F(TamblorTest, TheDllExportsExactlyTheFiveEntryPointsAndCarriesTheManifest) {
    standin::ExpectPluginImage(host.Module());
}

TEST_F(TamblorTest, AnnouncesItselfAndRegistersTheFiveActions) {
    const standin::Identity identity = host.Init();
    EXPECT_EQ(identity.title, L"Tamblor");
    EXPECT_EQ(identity.developer, L"Plugin Developer");
    EXPECT_EQ(identity.hint, L"Monitors window size and helps resize & anchor objects.");
    host.Register();
    const standin::ExpectedAction expected[] = {
        {L"Tamblor_SetOriginalSize", L"Store the window's original size and reset scale.", 0, 0},
        {L"Tamblor_GetObjectBounds", L"Store an object's position and size into variables.", 2, 2},
        {L"Tamblor_ScaleObject", L"Scale and move an object using stored original bounds.", 6, 6},
        {L"Tamblor_RepositionObject", L"Reposition object but keep original size (no scaling).", 6,
         6},
        {L"Tamblor_SetBatchMode",
         L"Enable/disable batch mode (skip individual redraws for smoother multi-object "
         L"operations).",
         2, 1},
    };
    standin::ExpectRegisteredActions(host.Actions(), expected);
    EXPECT_EQ(host.MalformedBlocks(), 0);
}

TEST_F(TamblorTest, TheOriginalSizeNeedsTheHostWindow) {
    host.Register();
    EXPECT_EQ(host.ExecNull(1), 0);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[LastError]", L"Window handle not initialized"}}));
    ResizeAndReport(1000, 450);
    EXPECT_EQ(host.VariableLog().size(), 1u);
}

TEST_F(TamblorTest, FollowsARealResizeOfTheMainWindow) {
    Start();
    ResizeAndReport(900, 500); // before the original size: nothing happens
    host.SetClientSize(800, 600);
    EXPECT_TRUE(host.VariableLog().empty());

    EXPECT_EQ(host.ExecNull(1), 1);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[OriginalWidth]", L"800"},
                                       {L"[OriginalHeight]", L"600"},
                                       {L"[ScaleX]", L"1.0000"},
                                       {L"[ScaleY]", L"1.0000"},
                                       {L"[CurrentWidth]", L"800"},
                                       {L"[CurrentHeight]", L"600"}}));
    host.ClearLog();

    ResizeAndReport(800, 600); // unchanged
    EXPECT_TRUE(host.VariableLog().empty());

    ResizeAndReport(1000, 450);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[ScaleX]", L"1.2500"},
                                       {L"[ScaleY]", L"0.7500"},
                                       {L"[CurrentWidth]", L"1000"},
                                       {L"[CurrentHeight]", L"450"},
                                       {L"[WindowResized]", L"True"}}));
    EXPECT_FALSE(host.Variable(L"[LastError]").has_value());
}

TEST_F(TamblorTest, ANestedSizeMessageWhileBusyIsDroppedAndLandsSoonAfter) {
    StartMonitoring();
    double quickest = std::numeric_limits<double>::infinity();
    for (int attempt = 0; attempt < kAttempts && quickest > kLandsWithinMs; ++attempt) {
        if (attempt > 0) { // back to the original size, past the time limit, for a new try
            host.onSetVariable = nullptr;
            Sleep(2 * 15);
            ResizeAndReport(800, 600);
            Sleep(2 * 15);
            host.ClearLog();
        }
        int nested = 0;
        LARGE_INTEGER dropped{};
        host.onSetVariable = [&](const VariableWrite& write) {
            if (write.name == L"[ScaleX]" && nested++ == 0) {
                host.SetClientSize(640, 480);
                QueryPerformanceCounter(&dropped);
                host.Message(5); // busy: dropped
            }
        };
        ResizeAndReport(1000, 450);
        EXPECT_EQ(host.Variable(L"[CurrentWidth]"), L"1000");
        EXPECT_EQ(host.VariableLog().size(), 5u);
        const double landed =
            MillisecondsUntil(host, L"[CurrentWidth]", L"640", dropped, kGiveUpMs);
        ASSERT_LT(landed, kGiveUpMs) << "the dropped change never landed";
        quickest = std::min(quickest, landed);
        EXPECT_EQ(host.Variable(L"[CurrentHeight]"), L"480");
        EXPECT_EQ(host.VariableLog().size(), 10u);
    }
    EXPECT_LE(quickest, kLandsWithinMs);
}

// A drag: size messages come faster than the time limit lets changes through, and none
// follows the last one. Its size lands all the same, within 50 ms of its message.
TEST_F(TamblorTest, TheLastSizeOfADragLandsWithoutAFurtherSizeMessage) {
    StartMonitoring();
    int width = 800;
    double quickest = std::numeric_limits<double>::infinity();
    for (int attempt = 0; attempt < kAttempts && quickest > kLandsWithinMs; ++attempt) {
        LARGE_INTEGER lastMessage{};
        bool dropped = false;
        for (int step = 0; step < 40 && !dropped; ++step) {
            width += 7;
            host.SetClientSize(width, 600);
            QueryPerformanceCounter(&lastMessage);
            host.Message(5);
            dropped = host.Variable(L"[CurrentWidth]") != std::to_wstring(width);
        }
        ASSERT_TRUE(dropped) << "every change was let through: no drag to finish";
        const double landed = MillisecondsUntil(host, L"[CurrentWidth]", std::to_wstring(width),
                                                lastMessage, kGiveUpMs);
        ASSERT_LT(landed, kGiveUpMs)
            << "the page is " << host.Variable(L"[CurrentWidth]").value_or(L"?")
            << " wide instead of " << width;
        quickest = std::min(quickest, landed);
        EXPECT_EQ(host.VariableLog().back(), (VariableWrite{L"[WindowResized]", L"True"}));
    }
    EXPECT_LE(quickest, kLandsWithinMs) << "the quickest of " << kAttempts << " drags";

    // Taken over once: nothing more comes.
    host.ClearLog();
    Sleep(40);
    host.PumpMessages();
    EXPECT_TRUE(host.VariableLog().empty());
}

TEST_F(TamblorTest, UnloadingCancelsAPendingRetry) {
    StartMonitoring();
    bool nested = false;
    host.onSetVariable = [&](const VariableWrite& write) {
        if (write.name == L"[ScaleX]" && !nested) {
            nested = true;
            host.SetClientSize(640, 480);
            host.Message(5); // busy: dropped, and its retry pending
        }
    };
    ResizeAndReport(1000, 450);
    host.onSetVariable = nullptr;
    ASSERT_EQ(host.Variable(L"[CurrentWidth]"), L"1000");
    host.Unload();
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"TamblorResizeRetry", nullptr), nullptr);
    // A timer left behind would now run code that is gone.
    Sleep(40);
    host.PumpMessages();
    EXPECT_EQ(host.Variable(L"[CurrentWidth]"), L"1000");
}

TEST_F(TamblorTest, MessageEightClearsTheBusyFlagSoANestedChangeIsTakenOver) {
    StartMonitoring();
    int nested = 0;
    host.onSetVariable = [&](const VariableWrite& write) {
        if (write.name == L"[ScaleX]" && nested++ == 0) {
            host.SetClientSize(640, 480);
            EXPECT_EQ(host.Message(8, 0), 0);
            Sleep(2 * 15); // past the time limit of the change in progress
            host.Message(5);
        }
    };
    ResizeAndReport(1000, 450);
    host.onSetVariable = nullptr;
    const Log& log = host.VariableLog();
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log[0], (VariableWrite{L"[ScaleX]", L"1.2500"}));
    // The nested change, applied inside the first one.
    EXPECT_EQ(Log(log.begin() + 1, log.begin() + 6), (Log{{L"[ScaleX]", L"0.8000"},
                                                          {L"[ScaleY]", L"0.8000"},
                                                          {L"[CurrentWidth]", L"640"},
                                                          {L"[CurrentHeight]", L"480"},
                                                          {L"[WindowResized]", L"True"}}));
    const wchar_t* const rest[] = {L"[ScaleY]", L"[CurrentWidth]", L"[CurrentHeight]",
                                   L"[WindowResized]"};
    for (size_t i = 0; i < std::size(rest); ++i) {
        EXPECT_EQ(log[6 + i].name, rest[i]);
    }
    // 640 by 480 is the current size now: reporting it again changes nothing.
    host.ClearLog();
    EXPECT_EQ(host.Message(5), 0);
    EXPECT_TRUE(host.VariableLog().empty());
}

TEST_F(TamblorTest, BatchModeWords) {
    Start();
    struct Case {
        std::optional<std::wstring> word;
        const wchar_t* expected;
    };
    const Case cases[] = {{L"ON", L"True"},         {L"True", L"True"}, {L"1", L"True"},
                          {L"yes", L"False"},       {L"2", L"False"},   {L"", L"False"},
                          {std::nullopt, L"False"}, {L" on", L"False"}};
    for (const auto& c : cases) {
        ParamBlock parameters{c.word};
        EXPECT_EQ(host.Exec(5, parameters), 1);
        EXPECT_EQ(host.Variable(L"[BatchMode]"), c.expected);
    }
    EXPECT_EQ(host.ExecNull(5), 1);
    EXPECT_EQ(host.Variable(L"[BatchMode]"), L"False");
}

TEST_F(TamblorTest, EditAnswersOneAndMessagesZeroForEveryId) {
    Start();
    for (int32_t id : {0, 1, 3, 5, 6, 99, -1, INT_MAX}) {
        ParamBlock parameters(standin::FitSlots({L"keep"}, host.ParameterCount(id).value_or(1)));
        EXPECT_EQ(host.Edit(id, parameters), 1) << id;
        EXPECT_FALSE(parameters.SlotReplaced(0));
        EXPECT_EQ(host.EditNull(id), 1);
        EXPECT_EQ(host.Message(id, id), 0);
    }
}

TEST_F(TamblorTest, UnregisteredIdsReturnZeroAndWriteNothing) {
    Start();
    for (int32_t id : {0, -1, 6, INT_MAX}) {
        EXPECT_EQ(host.ExecNull(id), 0) << id;
    }
    EXPECT_TRUE(host.VariableLog().empty());
}

TEST_F(TamblorTest, GetObjectBoundsPublishesClientPositionAndSize) {
    Start();
    HWND button = host.CreateChild(15, 10, 100, 50);
    ParamBlock named{HandleText(button), L"Btn"};
    EXPECT_EQ(host.Exec(2, named), 1);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[Btn_X]", L"15"},
                                       {L"[Btn_Y]", L"10"},
                                       {L"[Btn_Width]", L"100"},
                                       {L"[Btn_Height]", L"50"}}));
    host.ClearLog();
    ParamBlock unnamed{HandleText(button), std::nullopt};
    EXPECT_EQ(host.Exec(2, unnamed), 1);
    EXPECT_EQ(host.VariableLog()[0].name, L"[_X]");
    EXPECT_EQ(host.VariableLog()[3].name, L"[_Height]");
}

// An object inside a container (a panel, a group box) is given and placed in its
// container's coordinates: at scale 1.0 it stays where it is.
TEST_F(TamblorTest, NestedObjectsKeepTheirPlaceInTheirContainer) {
    StartMonitoring();
    HWND panel = host.CreateChild(100, 50, 300, 200, L"STATIC");
    HWND nested = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, panel,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nested, nullptr);
    ParamBlock bounds{HandleText(nested), L"N"};
    ASSERT_EQ(host.Exec(2, bounds), 1);
    EXPECT_EQ(
        host.VariableLog(),
        (Log{{L"[N_X]", L"10"}, {L"[N_Y]", L"10"}, {L"[N_Width]", L"80"}, {L"[N_Height]", L"30"}}));
    for (int id : {3, 4}) {
        ParamBlock parameters{
            HandleText(nested),           *host.Variable(L"[N_X]"),      *host.Variable(L"[N_Y]"),
            *host.Variable(L"[N_Width]"), *host.Variable(L"[N_Height]"), L""};
        EXPECT_EQ(host.Exec(id, parameters), 1);
        RECT rect{};
        GetWindowRect(nested, &rect);
        MapWindowPoints(HWND_DESKTOP, panel, reinterpret_cast<POINT*>(&rect), 2);
        ExpectPlacement(rect, 10, 10, 80, 30);
    }

    // A window that is no child is placed in screen coordinates; its bounds stay in the main
    // window's client area, as before.
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 300, 200, 50, 40,
                                 host.MainWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(popup, nullptr);
    POINT origin{0, 0};
    ClientToScreen(host.MainWindow(), &origin);
    ParamBlock popupBounds{HandleText(popup), L"P"};
    ASSERT_EQ(host.Exec(2, popupBounds), 1);
    EXPECT_EQ(host.Variable(L"[P_X]"), std::to_wstring(300 - origin.x));
    EXPECT_EQ(host.Variable(L"[P_Y]"), std::to_wstring(200 - origin.y));
    DestroyWindow(popup);
}

TEST_F(TamblorTest, GetObjectBoundsWithoutTheHostWindowReportsScreenPosition) {
    host.Register();
    HWND button = host.CreateChild(15, 10, 100, 50);
    RECT screen{};
    GetWindowRect(button, &screen);
    ParamBlock parameters{HandleText(button), L"B"};
    EXPECT_EQ(host.Exec(2, parameters), 1);
    EXPECT_EQ(host.Variable(L"[B_X]"), std::to_wstring(screen.left));
    EXPECT_EQ(host.Variable(L"[B_Y]"), std::to_wstring(screen.top));

    // Without SetVariable nothing is written, and the action still succeeds.
    host.Register({.setVariable = false});
    host.ClearLog();
    EXPECT_EQ(host.Exec(2, parameters), 1);
    EXPECT_TRUE(host.VariableLog().empty());
}

TEST_F(TamblorTest, GetObjectBoundsFailures) {
    Start();
    HWND gone = host.CreateChild(0, 0, 10, 10);
    const std::wstring goneHandle = HandleText(gone);
    DestroyWindow(gone);
    struct Case {
        std::optional<std::wstring> handle;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"", L"Handle parameter is empty"},
        {std::nullopt, L"Handle parameter is empty"},
        {L"abc", L"Handle parameter is not a valid integer"},
        {L"0", L"Handle parameter is not a valid integer"},
        {L"4294967296", L"Handle parameter is not a valid integer"}, // low 32 bits are 0
        {goneHandle, L"Invalid handle"},
        {L"123456789", L"Invalid handle"},
        {std::wstring(1 << 20, L'7'), L"Invalid handle"},
    };
    for (const auto& c : cases) {
        ParamBlock parameters{c.handle, L"P"};
        EXPECT_EQ(host.Exec(2, parameters), 0);
        EXPECT_EQ(host.Variable(L"[LastError]"), c.message);
    }
    EXPECT_EQ(host.ExecNull(2), 0);
    EXPECT_EQ(host.Variable(L"[LastError]"), L"Handle parameter is empty");
    EXPECT_FALSE(host.Variable(L"[P_X]").has_value());
}

TEST_F(TamblorTest, ScaleAndRepositionFollowTheAnchorTable) {
    StartMonitoring();
    ResizeAndReport(1200, 900);
    ASSERT_EQ(host.Variable(L"[ScaleX]"), L"1.5000");
    HWND object = host.CreateChild(0, 0, 80, 30);
    const std::wstring handle = HandleText(object);

    ParamBlock topLeft{handle, L"15", L"10", L"100", L"50", L""};
    EXPECT_EQ(host.Exec(3, topLeft), 1);
    ExpectPlacement(Placement(object), 22, 15, 150, 75);

    ParamBlock corner{handle, L"15", L"10", L"100", L"50", L"bottomright"};
    SetWindowPos(object, nullptr, 0, 0, 80, 30, SWP_NOZORDER);
    EXPECT_EQ(host.Exec(3, corner), 1);
    ExpectPlacement(Placement(object), 22, 15, 150, 75);

    SetWindowPos(object, nullptr, 0, 0, 80, 30, SWP_NOZORDER);
    ParamBlock topRight{handle, L"700", L"10", L"80", L"30", L"TOPRIGHT"};
    EXPECT_EQ(host.Exec(4, topRight), 1);
    ExpectPlacement(Placement(object), 1090, 15, 80, 30);

    ParamBlock bottom{handle, L"100", L"500", L"100", L"50", L"Bottom"};
    EXPECT_EQ(host.Exec(3, bottom), 1);
    ExpectPlacement(Placement(object), 150, 750, 150, 75);
    EXPECT_FALSE(host.Variable(L"[LastError]").has_value());
}

// Recording the original size again after a resize makes the page as large as its original:
// the scale factors are 1.0 again, and every anchor puts the object at the bounds it is given.
TEST_F(TamblorTest, RecordingTheOriginalSizeAgainResetsTheScale) {
    host.SetClientSize(600, 450);
    StartMonitoring();
    ResizeAndReport(1200, 900);
    ASSERT_EQ(host.Variable(L"[ScaleX]"), L"2.0000");
    host.ClearLog();
    ASSERT_EQ(host.ExecNull(1), 1);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[OriginalWidth]", L"1200"},
                                       {L"[OriginalHeight]", L"900"},
                                       {L"[ScaleX]", L"1.0000"},
                                       {L"[ScaleY]", L"1.0000"},
                                       {L"[CurrentWidth]", L"1200"},
                                       {L"[CurrentHeight]", L"900"}}));
    HWND object = host.CreateChild(0, 0, 10, 10);
    for (const wchar_t* anchor :
         {L"", L"Top", L"bottom", L"TopRight", L"bottomLeft", L"BOTTOMRIGHT", L" top"}) {
        SCOPED_TRACE(anchor);
        ParamBlock parameters{HandleText(object), L"20", L"20", L"100", L"40", anchor};
        EXPECT_EQ(host.Exec(3, parameters), 1);
        ExpectPlacement(Placement(object), 20, 20, 100, 40);
        SetWindowPos(object, nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(host.Exec(4, parameters), 1);
        ExpectPlacement(Placement(object), 20, 20, 10, 10);
    }
}

TEST_F(TamblorTest, ObjectsStayPutUntilAnOriginalSizeIsRecorded) {
    Start();
    HWND object = host.CreateChild(5, 6, 70, 20);
    ParamBlock parameters{HandleText(object), L"15", L"10", L"100", L"50", L"top"};
    EXPECT_EQ(host.Exec(3, parameters), 1);
    EXPECT_EQ(host.Exec(4, parameters), 1);
    ExpectPlacement(Placement(object), 5, 6, 70, 20);

    // With the scale factors still at 1.0 the object goes to the bounds it is given.
    ASSERT_EQ(host.ExecNull(1), 1);
    EXPECT_EQ(host.Exec(3, parameters), 1);
    ExpectPlacement(Placement(object), 15, 10, 100, 50);
    // Only what the original size publishes.
    EXPECT_EQ(host.VariableLog().size(), 6u);
    EXPECT_EQ(host.VariableLog().back().name, L"[CurrentHeight]");
}

TEST_F(TamblorTest, ScaleAndRepositionRejectHandlesThatAreNotWindows) {
    StartMonitoring();
    HWND gone = host.CreateChild(0, 0, 10, 10);
    const std::wstring goneHandle = HandleText(gone);
    DestroyWindow(gone);
    for (int id : {3, 4}) {
        for (const std::optional<std::wstring>& handle :
             {std::optional<std::wstring>(goneHandle), std::optional<std::wstring>(L"abc"),
              std::optional<std::wstring>()}) {
            host.ClearLog();
            ParamBlock parameters{handle, L"1", L"2", L"3", L"4", L"top"};
            EXPECT_EQ(host.Exec(id, parameters), 0);
            EXPECT_EQ(host.VariableLog(), (Log{{L"[LastError]", L"Invalid handle"}}));
        }
        EXPECT_EQ(host.ExecNull(id), 0);
    }
}

TEST_F(TamblorTest, OutsideBatchModeEveryMoveRedrawsTheHostAtOnce) {
    StartMonitoring();
    HWND object = host.CreateChild(0, 0, 10, 10);
    host.PumpMessages();
    ParamBlock parameters{HandleText(object), L"10", L"10", L"40", L"40", L""};

    int before = host.MainWindowPaints();
    EXPECT_EQ(host.Exec(3, parameters), 1);
    EXPECT_GT(host.MainWindowPaints(), before); // painted before Exec returned

    ParamBlock on{L"on"};
    host.Exec(5, on);
    host.PumpMessages();
    before = host.MainWindowPaints();
    ParamBlock elsewhere{HandleText(object), L"50", L"50", L"40", L"40", L""};
    EXPECT_EQ(host.Exec(4, elsewhere), 1);
    EXPECT_EQ(host.MainWindowPaints(), before); // no redraw of its own in batch mode
    ExpectPlacement(Placement(object), 50, 50, 40, 40);
}

TEST_F(TamblorTest, UnloadingAndReloadingStartsAfresh) {
    StartMonitoring();
    ResizeAndReport(1000, 450);
    host.Unload();
    ASSERT_TRUE(host.Load(L"tamblor.dll"));
    host.Register();
    host.ClearLog();
    host.Message(5);
    EXPECT_TRUE(host.VariableLog().empty()); // monitoring is off in the new instance
}

} // namespace
