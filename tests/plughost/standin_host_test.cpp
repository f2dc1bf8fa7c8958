// The stand-in host holding several plug-ins, as the authoring host does: what it shares (the
// main window, the variables) and what each plug-in owns (its module, its action table).
#include "host/standin_host.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using standin::Host;
using standin::ParamBlock;
using standin::Plugin;

std::vector<std::wstring> Names(const Plugin& plugin) {
    std::vector<std::wstring> names;
    for (const standin::RegisteredAction& action : plugin.Actions()) {
        names.push_back(action.name);
    }
    return names;
}

TEST(StandInHost, APlugInLoadedAfterAnotherHasOnlyItsOwnActions) {
    Host host;
    ASSERT_TRUE(host.Load(L"tamblor.dll"));
    host.Init();
    host.Register();
    ASSERT_EQ(host.ParameterCount(3), 6u); // Tamblor_ScaleObject
    host.Unload();
    ASSERT_TRUE(host.Load(L"rivelle.dll"));
    host.Init();
    host.Register();
    EXPECT_EQ(host.Actions().front().name, L"Rivelle_Show");
    // Rivelle_GetHandle takes no parameters: the host hands over an empty array.
    ASSERT_EQ(host.ParameterCount(3), 0u);
    ParamBlock none(std::vector<std::optional<std::wstring>>{});
    EXPECT_EQ(host.Exec(3, none), 1);
    EXPECT_EQ(host.Variable(L"StyledWinHandle"), L"0");
}

TEST(StandInHost, PlugInsLoadedTogetherKeepTheirOwnActionsAndShareTheHost) {
    Host host;
    const std::unique_ptr<Plugin> probe = Plugin::Load(host, L"frameprobe.dll");
    std::unique_ptr<Plugin> fault = Plugin::Load(host, L"faultprobe.dll");
    ASSERT_TRUE(probe && fault);
    EXPECT_NE(probe->Module(), fault->Module());
    probe->Init();
    fault->Init();
    probe->Register();
    fault->Register();
    ASSERT_EQ(Names(*fault),
              (std::vector<std::wstring>{L"Fault_Fine", L"Fault_Now", L"Fault_SlowBox"}));
    ASSERT_EQ(probe->Actions().size(), 8u);
    EXPECT_EQ(probe->Actions().front().name, L"Probe_Echo");
    // Id 1 is each plug-in's own action.
    ParamBlock none(std::vector<std::optional<std::wstring>>{});
    EXPECT_EQ(fault->Exec(1, none), 7);
    ParamBlock echoed{L"a", L"b", L"c"};
    EXPECT_EQ(probe->Exec(1, echoed), 1);
    EXPECT_EQ(host.Variable(L"[Echo2]"), L"c"); // one host's variables for all
    // Freeing one leaves the other working.
    fault.reset();
    ParamBlock again{L"x", L"y", L"z"};
    EXPECT_EQ(probe->Exec(1, again), 1);
    EXPECT_EQ(host.Variable(L"[Echo0]"), L"x");
}

} // namespace
