// orvisa's border hook beside another component that subclasses the same host object after
// it, as other plug-ins and the host's own helpers do: whichever way the border goes (undo,
// host message 2, unload), the other component keeps its hook, the object keeps behaving as
// its class, and nothing calls into the unloaded DLL.
#include "host/standin_host.h"
#include "tests/orvisa/window_probe.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using orvisa_test::HandleText;
using orvisa_test::PixelNow;
using orvisa_test::Procedure;
using orvisa_test::WindowRegion;
using standin::Host;
using standin::ParamBlock;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr UINT kPing = WM_APP + 7;
constexpr UINT_PTR kOtherId = 0x4f54;

// The other component: counts the pings it sees and hands every message on.
LRESULT CALLBACK OtherComponent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR data) {
    if (message == kPing) {
        ++*reinterpret_cast<int*>(data);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

bool BorderPainted(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    return PixelNow(window, 100, 2) == kRed;
}

bool Checks(HWND box) {
    SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

struct Ending {
    const char* name;
    std::function<void(Host&, HWND)> end;
};

class OrvisaBesideAnotherSubclass : public ::testing::TestWithParam<Ending> {
protected:
    Host host;
    void SetUp() override {
        ASSERT_TRUE(host.Load(L"orvisa.dll"));
        host.Init();
        host.Register();
    }
    HWND CheckBox() {
        return CreateWindowExW(0, L"BUTTON", L"Option", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 20,
                               20, 200, 100, host.MainWindow(), nullptr, GetModuleHandleW(nullptr),
                               nullptr);
    }
    int32_t Border(HWND window) {
        ParamBlock parameters{HandleText(window), L"20", L"10", L"255,0,0"};
        return host.Exec(2, parameters);
    }
};

TEST_P(OrvisaBesideAnotherSubclass, TheOtherHookStaysAndTheObjectKeepsItsClass) {
    HWND box = CheckBox();
    ASSERT_NE(box, nullptr);
    const LONG_PTR original = Procedure(box);
    ASSERT_EQ(Border(box), 1);
    int pings = 0;
    ASSERT_TRUE(
        SetWindowSubclass(box, &OtherComponent, kOtherId, reinterpret_cast<DWORD_PTR>(&pings)));
    EXPECT_TRUE(BorderPainted(box)) << "the border is drawn through the other hook";

    GetParam().end(host, box);

    // Every message below would fault if the chain still led into an unloaded orvisa.
    SendMessageW(box, kPing, 0, 0);
    EXPECT_EQ(pings, 1) << "the other component lost its hook";
    EXPECT_FALSE(BorderPainted(box));
    EXPECT_TRUE(Checks(box));

    ASSERT_TRUE(RemoveWindowSubclass(box, &OtherComponent, kOtherId));
    SendMessageW(box, kPing, 0, 0);
    EXPECT_EQ(pings, 1);
    EXPECT_TRUE(Checks(box)) << "the check box no longer behaves as one";
    EXPECT_EQ(Procedure(box), original);
    EXPECT_FALSE(BorderPainted(box));
    DestroyWindow(box);
    host.PumpMessages();
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayTheBorderEnds, OrvisaBesideAnotherSubclass,
    ::testing::Values(Ending{"Undo",
                             [](Host& host, HWND box) {
                                 ParamBlock parameters{HandleText(box)};
                                 ASSERT_EQ(host.Exec(3, parameters), 1);
                                 EXPECT_FALSE(WindowRegion(box));
                             }},
                      Ending{"HostMessageTwo",
                             [](Host& host, HWND box) {
                                 host.Message(2);
                                 EXPECT_FALSE(WindowRegion(box));
                             }},
                      Ending{"Unload", [](Host& host, HWND) { host.Unload(); }}),
    [](const ::testing::TestParamInfo<Ending>& param) { return std::string(param.param.name); });

} // namespace
