// Display windows in a host whose floating-point state traps: x87 control word 0x1332 and
// MXCSR 0x1900 (invalid, zero-divide and overflow unmasked). Showing, painting and clicking
// must neither fault nor change that state, while the host's own code (its subroutines, its
// window procedures) runs in it.
#include "display_support.h"
#include "tests/host/fpu_state.h"

namespace {

using rivelle_test::DisplayTest;
using rivelle_test::HandleText;
using rivelle_test::Show;
using rivelle_test::Snapshot;
using standin::CurrentFpuControl;
using standin::FpuControl;
using standin::kTrappingControlWord;
using standin::kTrappingMxcsr;
using standin::WithHostFpuState;

// The trapping state as the processor reports it once set (reserved bits included).
FpuControl hostState{};

class FpuTest : public DisplayTest {
protected:
    template <typename Body>
    FpuControl InTrappingHost(Body&& body) {
        FpuControl after{};
        WithHostFpuState(kTrappingControlWord, kTrappingMxcsr, [&] {
            hostState = CurrentFpuControl();
            body();
            after = CurrentFpuControl();
        });
        return after;
    }
};

TEST_F(FpuTest, ShowPaintAndDestroyKeepTheHostsState) {
    // What the host's main window procedure sees when a display window is made or destroyed.
    standin::FpuRecordingProcedure parentNotifications(host.MainWindow(), {WM_PARENTNOTIFY});
    // Line heights that overflow a float, or are not numbers at all, fall back to 1.2.
    for (const wchar_t* lineHeight : {L"1.5", L"1e39", L"-1e39", L"NaN", L"+Infinity", L"1e-50"}) {
        HWND window = nullptr;
        const FpuControl after = InTrappingHost([&] {
            window = Shown({.height = L"120",
                            .background = L"#00FF00",
                            .text = L"<size=30><b>W</b><color=#FF0000>W</color><br>W",
                            .lineHeight = lineHeight});
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
        });
        EXPECT_EQ(after, hostState);
        ASSERT_NE(window, nullptr);
        const Snapshot shown(window);
        EXPECT_EQ(shown.InkLineTops(RGB(0, 255, 0)).size(), 2u);
        EXPECT_EQ(InTrappingHost([&] { DestroyHandle(HandleText(window)); }), hostState);
    }
    // Creation and destruction, twelve times: the host's procedure ran in its own state.
    EXPECT_FALSE(parentNotifications.states.empty());
    EXPECT_TRUE(parentNotifications.AllIn(hostState)) << parentNotifications.Report();
}

TEST_F(FpuTest, AClickRunsTheSubroutineInTheHostsState) {
    std::vector<FpuControl> seen;
    host.Subroutine(L"Clicked", [&] { seen.push_back(CurrentFpuControl()); });
    const HWND window = Shown({});
    SetOnClick(HandleText(window), L"Clicked");
    const FpuControl after = InTrappingHost([&] {
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
        SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
        // The poll's tick, in the same state.
        SendMessageW(window, WM_TIMER, 1, 0);
    });
    EXPECT_EQ(after, hostState);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], hostState);
}

TEST_F(FpuTest, ClassWindowsPaintInATrappingHost) {
    ShowWindow({.text = L"<size=30><color=#0000FF>W</color>"});
    const HWND window =
        CreateWindowExW(0, L"NBRivelle", L"", WS_CHILD | WS_VISIBLE, 300, 300, 200, 100,
                        host.MainWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    const FpuControl after = InTrappingHost([&] {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    });
    EXPECT_EQ(after, hostState);
    EXPECT_TRUE(Snapshot(window).AnyOf(RGB(0, 0, 255)));
    DestroyWindow(window);
}

} // namespace
