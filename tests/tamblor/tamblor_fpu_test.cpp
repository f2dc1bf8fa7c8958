// tamblor in the floating-point state of a host that unmasks the x87 and SSE invalid,
// zero-divide and overflow exceptions at 64-bit x87 precision: the placements keep double
// arithmetic, and the host's windows, which moving and redrawing reach synchronously, run
// their code in the host's own state.
#include "host/fpu_state.h"
#include "host/standin_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using standin::FpuControl;
using standin::Host;
using standin::ParamBlock;
using standin::VariableWrite;

// A procedure of the host's own, noting the state of each message `watched` while on.
struct Watch {
    UINT watched;
    WNDPROC previous = nullptr;
    std::vector<FpuControl> states{};
};
Watch mainPaints{WM_PAINT};
Watch objectMoves{WM_WINDOWPOSCHANGED};
bool recording = false;

template <Watch& watch>
LRESULT CALLBACK WatchingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == watch.watched && recording) {
        watch.states.push_back(standin::CurrentFpuControl());
    }
    return CallWindowProcW(watch.previous, window, message, wParam, lParam);
}

template <Watch& watch>
void StartWatching(HWND window) {
    watch.states.clear();
    watch.previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchingProcedure<watch>)));
}

std::wstring Handle(HWND window) {
    return std::to_wstring(static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
}

TEST(TamblorFpuTest, ScalingInATrappingHostKeepsDoubleArithmeticAndTheHostsState) {
    Host host;
    ASSERT_TRUE(host.Load(L"tamblor.dll"));
    host.SetClientSize(1000, 600);
    host.Init();
    host.Register();
    HWND object = host.CreateChild(125, 10, 100, 50);
    StartWatching<mainPaints>(host.MainWindow());
    StartWatching<objectMoves>(object);
    std::vector<FpuControl> inCallbacks;
    host.onSetVariable = [&](const VariableWrite&) {
        inCallbacks.push_back(standin::CurrentFpuControl());
    };

    FpuControl hostState{};
    std::vector<FpuControl> after;
    std::vector<int32_t> results;
    ParamBlock scale{Handle(object), L"125", L"10", L"100", L"50", L"TopRight"};
    standin::WithHostFpuState(standin::kTrappingControlWord, standin::kTrappingMxcsr, [&] {
        hostState = standin::CurrentFpuControl();
        results.push_back(host.ExecNull(1)); // the original size, 1000 by 600
        after.push_back(standin::CurrentFpuControl());
        host.SetClientSize(1036, 600);
        host.Message(5);
        after.push_back(standin::CurrentFpuControl());
        recording = true;
        results.push_back(host.Exec(3, scale));
        recording = false;
        after.push_back(standin::CurrentFpuControl());
    });
    host.onSetVariable = nullptr;

    EXPECT_EQ(results, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(host.Variable(L"[ScaleX]"), L"1.0360");
    // 1036 - (1000 - 125) * 1.036 = 129.5 in double arithmetic, a tie that goes to 130; 80-bit
    // intermediates would give 129. The width 100 * 1.036 = 103.6 rounds to 104.
    RECT placed{};
    GetWindowRect(object, &placed);
    MapWindowPoints(HWND_DESKTOP, host.MainWindow(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 130);
    EXPECT_EQ(placed.top, 10);
    EXPECT_EQ(placed.right - placed.left, 104);
    EXPECT_EQ(placed.bottom - placed.top, 50);

    EXPECT_EQ(after, std::vector<FpuControl>(after.size(), hostState));
    EXPECT_FALSE(inCallbacks.empty());
    EXPECT_EQ(inCallbacks, std::vector<FpuControl>(inCallbacks.size(), hostState));
    // Moving the object and redrawing the page ran the host's procedures synchronously.
    EXPECT_FALSE(objectMoves.states.empty());
    EXPECT_EQ(objectMoves.states, std::vector<FpuControl>(objectMoves.states.size(), hostState));
    EXPECT_FALSE(mainPaints.states.empty());
    EXPECT_EQ(mainPaints.states, std::vector<FpuControl>(mainPaints.states.size(), hostState));
    DestroyWindow(object);
}

} // namespace
