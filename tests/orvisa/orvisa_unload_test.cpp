// orvisa unloaded from a host that never loaded comctl32 itself (this program does not
// import it), after another component subclassed a bordered object the old way, with
// SetWindowLongPtr. The procedure under that component is then the system's subclass
// procedure in comctl32, which must still be there for every later message to the object.
#include "host/standin_host.h"
#include "tests/host/wine_version.h"
#include "tests/orvisa/window_probe.h"

#include <gtest/gtest.h>

namespace {

using orvisa_test::HandleText;
using standin::Host;
using standin::ParamBlock;

WNDPROC underTheOldStyleHook = nullptr;

LRESULT CALLBACK OldStyleHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(underTheOldStyleHook, window, message, wParam, lParam);
}

TEST(OrvisaUnload, AnObjectSubclassedAfterTheBorderStillAnswersOnceTheDllIsGone) {
    ASSERT_EQ(GetModuleHandleW(L"comctl32.dll"), nullptr) << "this host must not load comctl32";
    Host host;
    ASSERT_TRUE(host.Load(L"orvisa.dll"));
    host.Init();
    host.Register();
    HWND box =
        CreateWindowExW(0, L"BUTTON", L"Option", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 20, 20,
                        200, 100, host.MainWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(box, nullptr);
    ParamBlock border{HandleText(box), L"20", L"10", L"255,0,0"};
    ASSERT_EQ(host.Exec(2, border), 1);
    underTheOldStyleHook = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OldStyleHook)));
    ASSERT_NE(underTheOldStyleHook, nullptr);

    host.Unload();
    EXPECT_EQ(GetModuleHandleW(L"orvisa.dll"), nullptr) << "orvisa itself must go";
    // Checked before any message is sent: without it the next one runs unloaded code.
    ASSERT_NE(GetModuleHandleW(L"comctl32.dll"), nullptr);

    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    const LRESULT state = SendMessageW(box, BM_GETCHECK, 0, 0);
    if (standin::WineMajorVersion() >= 10) {
        // Wine 10's comctl32 leaves its procedure under the hook, as Windows does, but drops
        // the list it forwards through with the last subclass: its messages end there,
        // answered 0. Wine 8 puts back the class's procedure instead (the hook goes with it).
        EXPECT_EQ(state, 0);
    } else {
        EXPECT_EQ(state, BST_CHECKED);
    }
    InvalidateRect(box, nullptr, TRUE);
    UpdateWindow(box);
    DestroyWindow(box);
    host.PumpMessages();
}

} // namespace
