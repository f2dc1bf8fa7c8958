// kestova's animation in the floating-point state of a host that unmasks the x87 and SSE
// invalid, zero-divide and overflow exceptions. The system's own dwmapi.dll answers every
// caption call with success, so each step publishes its colour.
#include "tests/host/fpu_state.h"
#include "host/standin_host.h"
#include "kestova_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using standin::FpuControl;
using standin::Host;
using standin::ParamBlock;
using standin::VariableWrite;

const auto* const desktop =
    ::testing::AddGlobalTestEnvironment(new kestova_test::PrivateDesktopEnvironment);

class KestovaFpuTest : public ::testing::Test {
protected:
    Host host;
    FpuControl hostState{};               // the trapping state as the processor holds it
    std::vector<FpuControl> afterExports; // read right after each export returned
    std::vector<FpuControl> inCallbacks;  // read inside each SetVariable
    std::vector<std::wstring> colours;    // every "[SelectedTitlebarColor]" in order

    void SetUp() override {
        ASSERT_TRUE(host.Load(L"kestova.dll"));
        host.Init();
        host.Register();
        host.onSetVariable = [this](const VariableWrite& write) {
            inCallbacks.push_back(standin::CurrentFpuControl());
            if (write.name == L"[SelectedTitlebarColor]") {
                colours.push_back(write.value);
            }
        };
    }

    // Configures from red 0 to red 255 at `speed`, then ticks `ticks` times, all in the
    // trapping state; every export must return 1.
    void ConfigureAndTick(const wchar_t* speed, int ticks) {
        ParamBlock configuration{L"0,0,0", L"255,0,0", speed, L""};
        standin::WithHostFpuState(standin::kTrappingControlWord, standin::kTrappingMxcsr, [&] {
            hostState = standin::CurrentFpuControl();
            EXPECT_EQ(host.Exec(7, configuration), 1);
            afterExports.push_back(standin::CurrentFpuControl());
            for (int i = 0; i < ticks; ++i) {
                EXPECT_EQ(host.ExecNull(8), 1);
                afterExports.push_back(standin::CurrentFpuControl());
            }
        });
    }

    void ExpectTheHostsStateThroughout() {
        EXPECT_EQ(hostState.mxcsr, standin::kTrappingMxcsr);
        EXPECT_EQ(afterExports, std::vector<FpuControl>(afterExports.size(), hostState));
        EXPECT_EQ(inCallbacks, std::vector<FpuControl>(inCallbacks.size(), hostState));
        EXPECT_FALSE(inCallbacks.empty());
    }
};

TEST_F(KestovaFpuTest, ANotANumberSpeedFallsBackToTheDefaultSpeed) {
    ConfigureAndTick(L"NaN", 2);
    ExpectTheHostsStateThroughout();
    // Phase 0 gives the midpoint, trunc(255 * 0.5) = 127; at the default speed 0.08 the
    // next phase gives trunc(255 * (sin(0.08) / 2 + 0.5)) = trunc(137.69) = 137.
    EXPECT_EQ(colours, (std::vector<std::wstring>{L"127,0,0", L"137,0,0"}));
    EXPECT_EQ(host.Variable(L"[Kestova.LastError]"), L"OK");
}

TEST_F(KestovaFpuTest, APhaseThatOverflowsKeepsTicking) {
    // The phase goes 0, 1e308, then overflows to infinity, whose sine is not a number.
    ConfigureAndTick(L"1e308", 3);
    ExpectTheHostsStateThroughout();
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0], L"127,0,0");
    for (const std::wstring& colour : colours) {
        EXPECT_TRUE(colour.ends_with(L",0,0")) << colour; // green and blue stay at 0
    }
    EXPECT_EQ(host.Variable(L"[Kestova.LastError]"), L"OK");

    // The next configuration starts over at the midpoint.
    colours.clear();
    ConfigureAndTick(L"fast", 1);
    EXPECT_EQ(colours, std::vector<std::wstring>{L"127,0,0"});
}

// The dialogs' message loops dispatch the host's messages too (here the answering timer of
// the test, as the host's own code): those run in the host's state, the plug-in's own
// procedures in the default one.
TEST_F(KestovaFpuTest, TheHostsCodeKeepsTheHostsStateWhileADialogIsUp) {
    struct Case {
        int32_t id;
        const wchar_t* className;
        const wchar_t* title;
        void (*choose)(HWND);
        const wchar_t* chosen; // the first slot afterwards
    };
    const Case cases[] = {
        {1, L"#32770", L"Choose Title Bar Color",
         [](HWND dialog) { kestova_test::Press(GetDlgItem(dialog, IDOK)); }, L"10"},
        {3, L"KestovaThemeChooser", L"Choose Theme",
         [](HWND chooser) {
             SendDlgItemMessageW(chooser, 100, LB_SETCURSEL, 4, 0); // the theme list
             kestova_test::Press(kestova_test::FindChild(chooser, L"Button", L"OK"));
         },
         L"5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ParamBlock parameters(
            standin::FitSlots({L"10", L"20", L"30", L""}, host.ParameterCount(c.id).value_or(4)));
        std::vector<FpuControl> inAnswer;
        int32_t result = -1;
        FpuControl after{};
        bool answered = false;
        {
            kestova_test::DialogAnswerer answerer(c.className, c.title, [&](HWND dialog) {
                inAnswer.push_back(standin::CurrentFpuControl());
                c.choose(dialog);
            });
            standin::WithHostFpuState(standin::kTrappingControlWord, standin::kTrappingMxcsr, [&] {
                hostState = standin::CurrentFpuControl();
                result = host.Edit(c.id, parameters);
                after = standin::CurrentFpuControl();
            });
            answered = answerer.Answered();
        }
        EXPECT_TRUE(answered);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(parameters.Slot(0), c.chosen);
        EXPECT_EQ(inAnswer, std::vector<FpuControl>{hostState});
        EXPECT_EQ(after, hostState);
    }
}

// Opening a dialog deactivates the host's window and takes its focus, the colour dialog
// disables the host's other windows, and closing gives all of that back: the system sends
// those messages to the host's procedures at once, which must run in the host's state.
TEST_F(KestovaFpuTest, TheHostsWindowsHearOfTheDialogsInTheHostsState) {
    const std::vector<UINT> watched{WM_ACTIVATE, WM_NCACTIVATE,  WM_SETFOCUS,        WM_KILLFOCUS,
                                    WM_ENABLE,   WM_ACTIVATEAPP, WM_WINDOWPOSCHANGED};
    struct Case {
        int32_t id;
        const wchar_t* className;
        const wchar_t* title;
        void (*close)(HWND);
    };
    const Case cases[] = {
        {1, L"#32770", L"Choose Title Bar Color",
         [](HWND dialog) { kestova_test::Press(GetDlgItem(dialog, IDCANCEL)); }},
        {3, L"KestovaThemeChooser", L"Choose Theme",
         [](HWND chooser) {
             kestova_test::Press(kestova_test::FindChild(chooser, L"Button", L"Cancel"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                     100, 100, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(host.MainWindow());
        SetFocus(host.MainWindow());
        ParamBlock parameters(
            standin::FitSlots({L"10", L"20", L"30", L""}, host.ParameterCount(c.id).value_or(4)));
        standin::FpuRecordingProcedure mainWatch(host.MainWindow(), watched);
        standin::FpuRecordingProcedure otherWatch(other, watched);
        bool answered = false;
        {
            kestova_test::DialogAnswerer answerer(c.className, c.title, c.close);
            standin::WithHostFpuState(standin::kTrappingControlWord, standin::kTrappingMxcsr, [&] {
                hostState = standin::CurrentFpuControl();
                host.Edit(c.id, parameters);
            });
            answered = answerer.Answered();
        }
        mainWatch.recording = otherWatch.recording = false;
        EXPECT_TRUE(answered);
        // The host's window lost the activation to the dialog and got it back.
        EXPECT_GE(mainWatch.Count(WM_ACTIVATE), 2u) << mainWatch.Report();
        EXPECT_TRUE(mainWatch.AllIn(hostState)) << mainWatch.Report();
        EXPECT_TRUE(otherWatch.AllIn(hostState)) << otherWatch.Report();
        if (c.id == 1) { // disabled and enabled again
            EXPECT_EQ(otherWatch.Count(WM_ENABLE), 2u) << otherWatch.Report();
        }
        DestroyWindow(other);
    }
}

// Reading the active window's title asks the window itself (WM_GETTEXT) when it is one of
// the host's own: its procedure runs in the host's state.
TEST_F(KestovaFpuTest, TheActiveWindowsTitleIsReadInTheHostsState) {
    SetWindowTextW(host.MainWindow(), L"Host title");
    SetForegroundWindow(host.MainWindow());
    standin::FpuRecordingProcedure mainWatch(host.MainWindow(), {WM_GETTEXT, WM_GETTEXTLENGTH});
    int32_t result = 0;
    standin::WithHostFpuState(standin::kTrappingControlWord, standin::kTrappingMxcsr, [&] {
        hostState = standin::CurrentFpuControl();
        result = host.ExecNull(4);
    });
    mainWatch.recording = false;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(host.Variable(L"[ActiveWindowTitle]"), L"Host title");
    EXPECT_GE(mainWatch.Count(WM_GETTEXT), 1u) << mainWatch.Report();
    EXPECT_TRUE(mainWatch.AllIn(hostState)) << mainWatch.Report();
}

} // namespace
