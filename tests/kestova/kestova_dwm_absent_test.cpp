// kestova on a system without dwmapi.dll, and the same process once the library appears.
//
// Wine reads this program's own DLL overrides (the DllOverrides key under
// HKCU\Software\Wine\AppDefaults\<exe>) at every load when the key existed at process
// start; CTest creates the key before the test runs. The test switches dwmapi from disabled to
// native while it runs.
#include "host/standin_host.h"
#include "kestova/dwm_attributes.h"
#include "kestova_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using standin::Host;
using standin::ParamBlock;

std::wstring OverridesKey() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring exe(path);
    exe = exe.substr(exe.find_last_of(L"\\/") + 1);
    return L"Software\\Wine\\AppDefaults\\" + exe + L"\\DllOverrides";
}

bool SetDwmOverride(const wchar_t* loadOrder) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, OverridesKey().c_str(), 0, KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    const auto bytes = static_cast<DWORD>((wcslen(loadOrder) + 1) * sizeof(wchar_t));
    const bool set =
        RegSetValueExW(key, L"dwmapi", 0, REG_SZ, reinterpret_cast<const BYTE*>(loadOrder),
                       bytes) == ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}

TEST(KestovaWithoutDwm, EveryOperationFailsUntilTheLibraryCanBeLoaded) {
    ASSERT_TRUE(SetDwmOverride(L"")) << "the overrides key was not created before the test";
    const std::wstring path = kestova_test::SystemDwmPath();
    ASSERT_EQ(LoadLibraryW(path.c_str()), nullptr) << "dwmapi.dll is not disabled";

    Host host;
    ASSERT_TRUE(host.Load(L"kestova.dll"));
    host.Init();
    host.Register();
    ParamBlock colour{L"1", L"2", L"3", L""};
    for (int32_t id : {1, 2, 5, 6, 11, 12, 13, 14, 15, 1}) {
        host.ClearLog();
        const wchar_t* first = id == 13 ? L"mica" : id == 14 ? L"round" : L"1";
        ParamBlock parameters(
            standin::FitSlots({first, L"2", L"3", L""}, host.ParameterCount(id).value()));
        EXPECT_EQ(host.Exec(id, parameters), 0) << id;
        EXPECT_EQ(host.VariableLog(), (std::vector<standin::VariableWrite>{
                                          {L"[Kestova.LastError]", L"DWM API not available"}}));
    }
    host.ExecNull(7);
    host.ExecNull(8); // a step reports the failure of its one window
    EXPECT_EQ(host.Variable(L"[Kestova.LastError]"), L"DWM API not available");

    ASSERT_TRUE(SetDwmOverride(L"native"));
    EXPECT_EQ(host.Exec(1, colour), 1); // loaded at this use, with no restart
    EXPECT_EQ(host.Variable(L"[Kestova.LastError]"), L"OK");
    const kestova_test::FakeDwmLibrary dwm; // the library the plug-in has loaded by now
    ASSERT_TRUE(dwm.IsStandIn());
    ParamBlock reset{L""};
    EXPECT_EQ(host.Exec(5, reset), 1);
    ASSERT_EQ(dwm.Calls().size(), 6u);
    EXPECT_EQ(dwm.Calls()[0].window, host.MainWindow());
    EXPECT_EQ(dwm.Calls()[0].attribute, kestova::kCaptionColour);
    EXPECT_EQ(host.ExecNull(15), 1);
    EXPECT_EQ(host.Variable(L"[SystemAccentColor]"), L"0,120,215");
    SetDwmOverride(L"");
}

} // namespace
