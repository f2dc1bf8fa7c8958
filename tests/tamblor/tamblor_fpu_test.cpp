// tamblor in the floating-point state of a host that unmasks the x87 and SSE invalid,
// zero-divide and overflow exceptions at 64-bit x87 precision: the placements keep double
// arithmetic, and the host's windows, which moving and redrawing reach synchronously, run
// their code in the host's own state.
#include "tests/host/fpu_state.h"
#include "tests/host/window_probe.h"
#include "host/standin_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using standin::FpuControl;
using standin::HandleText;
using standin::Host;
using standin::ParamBlock;
using standin::VariableWrite;

TEST(TamblorFpuTest, ScalingInATrappingHostKeepsDoubleArithmeticAndTheHostsState) {
    Host host;
    ASSERT_TRUE(host.Load(L"tamblor.dll"));
    host.SetClientSize(1000, 600);
    host.Init();
    host.Register();
    HWND object = host.CreateChild(125, 10, 100, 50);
    // Procedures of the host's own on the page and the object.
    standin::FpuRecordingProcedure mainPaints(host.MainWindow(), {WM_PAINT});
    standin::FpuRecordingProcedure objectMoves(object, {WM_WINDOWPOSCHANGED});
    mainPaints.recording = objectMoves.recording = false;
    std::vector<FpuControl> inCallbacks;
    host.onSetVariable = [&](const VariableWrite&) {
        inCallbacks.push_back(standin::CurrentFpuControl());
    };

    FpuControl hostState{};
    std::vector<FpuControl> after;
    std::vector<int32_t> results;
    ParamBlock scale{HandleText(object), L"125", L"10", L"100", L"50", L"TopRight"};
    standin::WithHostFpuState(standin::kTrappingControlWord, standin::kTrappingMxcsr, [&] {
        hostState = standin::CurrentFpuControl();
        results.push_back(host.ExecNull(1)); // the original size, 1000 by 600
        after.push_back(standin::CurrentFpuControl());
        host.SetClientSize(1036, 600);
        host.Message(5);
        after.push_back(standin::CurrentFpuControl());
        mainPaints.recording = objectMoves.recording = true;
        results.push_back(host.Exec(3, scale));
        mainPaints.recording = objectMoves.recording = false;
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
    EXPECT_TRUE(objectMoves.AllIn(hostState)) << objectMoves.Report();
    EXPECT_FALSE(mainPaints.states.empty());
    EXPECT_TRUE(mainPaints.AllIn(hostState)) << mainPaints.Report();
    DestroyWindow(object);
}

} // namespace
