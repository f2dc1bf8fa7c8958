// The frame's entry points and services, driven through a probe plug-in in the stand-in host.
#include "host/plugin_checks.h"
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
    ASSERT_EQ(host.Actions().size(), 7u);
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
    EXPECT_EQ(host.Actions().size(), 14u);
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
    for (int32_t id : {0, -1, 8, INT_MAX, INT_MIN}) {
        EXPECT_EQ(host.ExecNull(id), 0) << id;
        EXPECT_EQ(host.EditNull(id), 0) << id;
    }
    EXPECT_TRUE(host.VariableLog().empty());
}

TEST_F(FrameTest, NoExceptionCrossesAnEntryPoint) {
    Start();
    EXPECT_EQ(host.ExecNull(3), 0);
    EXPECT_EQ(host.EditNull(4), 0);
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
    for (int32_t code : {0, 2, 5, 8, -1}) {
        EXPECT_EQ(host.Message(code, 1), 0);
    }
    EXPECT_EQ(host.VariableLog().size(), 1u);
}

// Closes the about box from a second thread once it is up.
void CloseAboutBox() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (HWND box = FindWindowW(L"#32770", L"About")) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return;
        }
        Sleep(20);
    }
}

TEST_F(FrameTest, AboutShowsTheAboutTextAndReturnsZero) {
    Start();
    std::thread closer(CloseAboutBox);
    EXPECT_EQ(host.About(), 0);
    closer.join();
}

} // namespace
