// The frame's entry points and services, driven through a probe plug-in in the stand-in host.
#include "tests/host/fpu_state.h"
#include "tests/host/plugin_checks.h"
#include "host/standin_host.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace {

using standin::Callbacks;
using standin::Host;
using standin::HostText;
using standin::ParamBlock;
using standin::VariableWrite;

class FrameTest : public ::testing::Test {
protected:
    Host host;
    void SetUp() override { ASSERT_TRUE(host.Load(L"frameprobe.dll")); }
    void Start() {
        host.Init();
        host.Register();
    }
};

TEST_F(FrameTest, ExportsEveryEntryPointUnderItsUnderscoreName) {
    auto expected = standin::kStandardExports;
    expected.insert(expected.end(),
                    {"_nbAbout", "_nbRegisterInterfaceAccess", "_nbRegisterScriptProcessor"});
    standin::ExpectPluginImage(host.Module(), expected);
}

TEST_F(FrameTest, InitHandsBackTheIdentityAndRegistrationEveryActionInOrder) {
    const standin::Identity identity = host.Init();
    EXPECT_EQ(identity.title, L"Probe");
    EXPECT_EQ(identity.developer, L"Plugin Developer");
    EXPECT_EQ(identity.hint, L"Exercises the frame");
    EXPECT_EQ(host.Register(), 0);
    ASSERT_EQ(host.Actions().size(), 8u);
    for (size_t i = 0; i < host.Actions().size(); ++i) {
        EXPECT_EQ(host.Actions()[i].id, static_cast<int32_t>(i + 1));
        EXPECT_EQ(host.Actions()[i].fifthValue, -1);
    }
    EXPECT_EQ(host.Actions()[0].name, L"Probe_Echo");
    EXPECT_EQ(host.Actions()[0].hint, L"Echo three parameters");
    EXPECT_EQ(host.Actions()[0].fourthValue, 3);
    EXPECT_EQ(host.Actions()[0].parameterCount, 3);
    EXPECT_EQ(host.MalformedBlocks(), 0);
}

TEST_F(FrameTest, InitWithNullSlotsStoresTheWindowAndWritesNothing) {
    EXPECT_EQ(host.InitRaw(host.MainWindow(), nullptr, nullptr, nullptr), 0);
    host.Register();
    host.ExecNull(6);
    EXPECT_EQ(host.Variable(L"[HostWindow]"),
              std::to_wstring(reinterpret_cast<intptr_t>(host.MainWindow())));
    EXPECT_EQ(host.Variable(L"[Startup]"), L"1");
    EXPECT_EQ(host.Variable(L"[Attach]"), L"1");
}

TEST_F(FrameTest, RepeatedInitAndRegisterOverwriteAndRegisterAgain) {
    Start();
    host.Init(nullptr);
    host.Register();
    EXPECT_EQ(host.Actions().size(), 16u);
    host.ExecNull(6);
    EXPECT_EQ(host.Variable(L"[HostWindow]"), L"0");
    EXPECT_EQ(host.Variable(L"[Startup]"), L"2");
    EXPECT_EQ(host.Variable(L"[Attach]"), L"1");
}

TEST_F(FrameTest, ParametersMayBeAbsentEmptyOrLarge) {
    Start();
    ParamBlock parameters{L"a", std::nullopt, L""};
    EXPECT_EQ(host.Exec(1, parameters), 1);
    EXPECT_EQ(host.Variable(L"[Echo0]"), L"a");
    EXPECT_EQ(host.Variable(L"[Echo1]"), L"<absent>");
    EXPECT_EQ(host.Variable(L"[Echo2]"), L"");

    EXPECT_EQ(host.ExecNull(1), 1);
    EXPECT_EQ(host.Variable(L"[Echo0]"), L"<absent>");

    const std::wstring large(1 << 20, L'x');
    ParamBlock big{large, L"", L""};
    EXPECT_EQ(host.Exec(1, big), 1);
    EXPECT_EQ(host.Variable(L"[Echo0]"), large);
    EXPECT_EQ(host.MalformedBlocks(), 0);
}

TEST_F(FrameTest, UnknownIdsDoNothingAndReturnTheFailureValue) {
    Start();
    for (int32_t id : {0, -1, 9, INT_MAX, INT_MIN}) {
        EXPECT_EQ(host.ExecNull(id), 0) << id;
        EXPECT_EQ(host.EditNull(id), 0) << id;
    }
    EXPECT_TRUE(host.VariableLog().empty());
}

TEST_F(FrameTest, NoExceptionCrossesAnEntryPoint) {
    Start();
    EXPECT_EQ(host.ExecNull(3), 0);
    EXPECT_EQ(host.EditNull(4), 0); // a failed check of the C++ library
    EXPECT_EQ(host.ExecNull(1), 1); // the frame still works afterwards
}

TEST_F(FrameTest, VariablesAreDroppedUntilSetVariableIsSupplied) {
    host.Init();
    ParamBlock failure{L"dropped"};
    EXPECT_EQ(host.Exec(2, failure), 0);
    host.Register({.setVariable = false});
    EXPECT_EQ(host.Exec(2, failure), 0);
    EXPECT_TRUE(host.VariableLog().empty());

    // A null AddAction registers nothing, yet the other callbacks are stored and used.
    const size_t registered = host.Actions().size();
    host.Register({.addAction = false});
    EXPECT_EQ(host.Actions().size(), registered);
    ParamBlock reported{L"reported"};
    host.Exec(2, reported);
    EXPECT_EQ(host.VariableLog(),
              (std::vector<VariableWrite>{{L"[Probe.LastError]", L"reported"}}));
}

TEST_F(FrameTest, EditsReplaceSlotsReleasingOrLeavingTheOldBlock) {
    Start();
    ParamBlock parameters{L"text", L"old", std::nullopt};
    EXPECT_EQ(host.Edit(1, parameters), 1);
    EXPECT_EQ(parameters.Slot(0), L"text!");
    EXPECT_TRUE(parameters.HandedOutReleased(0));
    EXPECT_FALSE(parameters.SlotReplaced(1));

    ParamBlock overwritten{L"old"};
    HostText leftToHost = overwritten.RawSlot(0);
    EXPECT_EQ(host.Edit(2, overwritten), 1);
    EXPECT_EQ(overwritten.Slot(0), L"new");
    EXPECT_STREQ(leftToHost, "old");
    EXPECT_FALSE(overwritten.HandedOutReleased(0));
    GlobalFree(leftToHost);

    EXPECT_EQ(host.EditNull(1), 1); // a null array is not written
    ParamBlock none(standin::Slots{});
    EXPECT_EQ(host.Edit(3, none), 1);
}

TEST_F(FrameTest, SetVariableGetsBothBlocksOrIsNotCalledAndNothingLeaks) {
    Start();
    // Value first, then name: with one block to spare only the value is made.
    const struct {
        int allowed;
        bool called;
        const wchar_t* released;
    } cases[] = {{0, false, L"0"}, {1, false, L"1"}, {2, true, L"0"}};
    for (const auto& c : cases) {
        host.ClearLog();
        ParamBlock parameters{std::to_wstring(c.allowed), L"[Starved]", L"value"};
        EXPECT_EQ(host.Exec(7, parameters), 1);
        const std::vector<VariableWrite> reported{{L"[Made]", std::to_wstring(c.allowed)},
                                                  {L"[Released]", c.released}};
        std::vector<VariableWrite> expected;
        if (c.called) {
            expected.push_back({L"[Starved]", L"value"});
        }
        expected.insert(expected.end(), reported.begin(), reported.end());
        EXPECT_EQ(host.VariableLog(), expected) << c.allowed;
    }
    EXPECT_EQ(host.MalformedBlocks(), 0);
}

TEST_F(FrameTest, RegistrationSkipsEveryActionWhoseNameOrHintCannotBeMade) {
    host.Init();
    host.Message(10, 3); // the name and hint of the first action, the name of the second
    host.Register();
    host.Message(11);
    ASSERT_EQ(host.Actions().size(), 1u);
    EXPECT_EQ(host.Actions()[0].name, L"Probe_Echo");
    EXPECT_EQ(host.Actions()[0].hint, L"Echo three parameters");
    EXPECT_EQ(host.Variable(L"[Made]"), L"3");
    EXPECT_EQ(host.Variable(L"[Released]"), L"1");
    EXPECT_EQ(host.MalformedBlocks(), 0);
}

TEST_F(FrameTest, VariableLookupSendsTheBareNameAndReadsUtf16) {
    Start();
    host.SetVariable(L"Greeting", L"gr\u00fc\u00df \u4e2d");
    ParamBlock name{L"Greeting"};
    EXPECT_EQ(host.Exec(4, name), 1);
    EXPECT_EQ(host.GetVariableRequests(), std::vector<std::wstring>{L"Greeting"});
    // [Looked] goes back as host text, so the character outside code page 1252 is lost.
    EXPECT_EQ(host.Variable(L"[Looked]"), L"gr\u00fc\u00df ?");

    ParamBlock missing{L"Nothing"};
    EXPECT_EQ(host.Exec(4, missing), 0);
    EXPECT_EQ(host.Variable(L"[Looked]"), L"<none>");

    host.Register({.getVariable = false});
    EXPECT_EQ(host.Exec(4, name), 0);
    EXPECT_EQ(host.GetVariableRequests().size(), 2u);
}

TEST_F(FrameTest, ScriptLinesRunSubroutinesThatMayCallBackIn) {
    Start();
    ParamBlock line{L"OnClick"};
    EXPECT_EQ(host.Exec(5, line), 1); // no ScriptProcessor yet: nothing runs
    EXPECT_TRUE(host.ScriptLines().empty());

    host.RegisterScriptProcessor();
    int runs = 0;
    host.Subroutine(L"OnClick", [&] {
        ++runs;
        ParamBlock inner{L"nested", L"", L""};
        EXPECT_EQ(host.Exec(1, inner), 1);
    });
    EXPECT_EQ(host.Exec(5, line), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(host.ScriptLines(), std::vector<std::wstring>{L"GoSub \"OnClick\""});
    EXPECT_EQ(host.Variable(L"[Echo0]"), L"nested");

    host.RegisterScriptProcessor(false);
    EXPECT_EQ(host.Exec(5, line), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(host.RegisterInterfaceAccess(), 0);
}

TEST_F(FrameTest, MessagesReachOnlyTheirHandler) {
    Start();
    EXPECT_EQ(host.Message(7, 99), 0);
    EXPECT_EQ(host.Variable(L"[Message]"), L"99");
    for (int32_t code : {0, 2, 5, 8, 12, -1}) {
        EXPECT_EQ(host.Message(code, 1), 0);
    }
    EXPECT_EQ(host.VariableLog().size(), 1u);
}

// The host states the frame must cope with: the trapping one, the default one, and one with
// every other rounding, precision and flush setting changed (exceptions still masked).
constexpr standin::FpuControl kHostStates[] = {
    {standin::kTrappingControlWord, standin::kTrappingMxcsr},
    {frame::kDefaultX87ControlWord, frame::kDefaultMxcsr},
    {0x0F7F, 0xFF80},
};

const std::wstring kDefaultControl[] = {std::to_wstring(frame::kDefaultX87ControlWord),
                                        std::to_wstring(frame::kDefaultMxcsr)};

TEST_F(FrameTest, EveryEntryPointRunsInTheDefaultStateAndGivesTheHostsStateBack) {
    for (const standin::FpuControl hostState : kHostStates) {
        SCOPED_TRACE(::testing::Message() << hostState);
        standin::FpuControl asSet{}; // as the processor holds it: x87 bit 6 always reads 1
        std::vector<standin::FpuControl> after;
        std::vector<standin::FpuControl> inCallbacks;
        host.onSetVariable = [&](const VariableWrite&) {
            inCallbacks.push_back(standin::CurrentFpuControl());
        };
        standin::WithHostFpuState(hostState.controlWord, hostState.mxcsr, [&] {
            asSet = standin::CurrentFpuControl();
            const auto check = [&](auto result) {
                after.push_back(standin::CurrentFpuControl());
                return result;
            };
            check(host.Init());
            check(host.Register());
            check(host.RegisterScriptProcessor());
            check(host.RegisterInterfaceAccess());
            check(host.ExecNull(8));
            check(host.EditNull(5));
            check(host.Message(9));
            check(host.ExecNull(3)); // an exception inside
            check(host.EditNull(4));
        });
        EXPECT_EQ(asSet.mxcsr, hostState.mxcsr);
        EXPECT_EQ(after, std::vector<standin::FpuControl>(9, asSet));
        // Three variables from each of the three floating-point runs.
        EXPECT_EQ(inCallbacks, std::vector<standin::FpuControl>(9, asSet));
        EXPECT_EQ(host.Variable(L"[ControlWord]"), kDefaultControl[0]);
        EXPECT_EQ(host.Variable(L"[Mxcsr]"), kDefaultControl[1]);
        EXPECT_EQ(host.Variable(L"[Outcome]"), L"+Infinity +Infinity not positive");
        host.onSetVariable = nullptr;
    }
}

TEST_F(FrameTest, CallbacksRunInTheHostsStateAndNestedCallsInTheDefaultOne) {
    Start();
    host.RegisterScriptProcessor();
    const standin::FpuControl trapping{standin::kTrappingControlWord, standin::kTrappingMxcsr};
    standin::FpuControl asSet{};
    std::vector<standin::FpuControl> inSubroutine;
    host.Subroutine(L"Nested", [&] {
        inSubroutine.push_back(standin::CurrentFpuControl());
        host.ExecNull(8);
        inSubroutine.push_back(standin::CurrentFpuControl());
    });
    ParamBlock line{L"Nested"};
    standin::FpuControl after{};
    standin::WithHostFpuState(trapping.controlWord, trapping.mxcsr, [&] {
        asSet = standin::CurrentFpuControl();
        host.Exec(5, line);
        after = standin::CurrentFpuControl();
    });
    EXPECT_EQ(inSubroutine, (std::vector<standin::FpuControl>{asSet, asSet}));
    EXPECT_EQ(after, asSet);
    EXPECT_EQ(host.Variable(L"[ControlWord]"), kDefaultControl[0]);
    EXPECT_EQ(host.Variable(L"[Mxcsr]"), kDefaultControl[1]);
}

constexpr UINT kRecordState = WM_APP + 1;

// Closes the about box from a second thread once it is up; first posts kRecordState to
// `hostWindow` when given, which the box's message loop then dispatches.
void CloseAboutBox(HWND hostWindow = nullptr) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (HWND box = FindWindowW(L"#32770", L"About")) {
            if (hostWindow != nullptr) {
                PostMessageW(hostWindow, kRecordState, 0, 0);
            }
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return;
        }
        Sleep(20);
    }
}

TEST_F(FrameTest, AboutShowsTheAboutTextAndReturnsZero) {
    Start();
    std::thread closer([] { CloseAboutBox(); });
    EXPECT_EQ(host.About(), 0);
    closer.join();
}

// The host's main window procedure, wrapped to note the floating-point state it runs in.
WNDPROC hostProcedure = nullptr;
std::vector<standin::FpuControl> statesSeen;

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRecordState) {
        statesSeen.push_back(standin::CurrentFpuControl());
        return 0;
    }
    return CallWindowProcW(hostProcedure, window, message, wParam, lParam);
}

TEST_F(FrameTest, TheHostsWindowsKeepTheHostsStateWhileTheAboutBoxIsUp) {
    Start();
    HWND main = host.MainWindow();
    hostProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProcedure)));
    statesSeen.clear();
    standin::FpuControl asSet{};
    standin::FpuControl after{};
    std::thread closer([main] { CloseAboutBox(main); });
    standin::WithHostFpuState(standin::kTrappingControlWord, standin::kTrappingMxcsr, [&] {
        asSet = standin::CurrentFpuControl();
        host.About();
        after = standin::CurrentFpuControl();
    });
    closer.join();
    SetWindowLongPtrW(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostProcedure));
    EXPECT_EQ(statesSeen, std::vector<standin::FpuControl>{asSet});
    EXPECT_EQ(after, asSet);
}

} // namespace
