// orvisa in the floating-point state of a host that unmasks the x87 and SSE invalid,
// zero-divide and overflow exceptions: rounding, bordering and the paints of a bordered
// object all run in the default state and hand the host's state back.
#include "tests/host/fpu_state.h"
#include "host/standin_host.h"
#include "tests/orvisa/window_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvisa_test::HandleText;
using orvisa_test::PixelNow;
using orvisa_test::WindowRegion;
using standin::FpuControl;
using standin::Host;
using standin::ParamBlock;
using standin::VariableWrite;

constexpr COLORREF kRed = RGB(255, 0, 0);

// Inside the straight edges of a 10-pixel border on a 200 by 100 client area.
constexpr POINT kBorderPixels[] = {{100, 2}, {100, 97}, {2, 50}, {197, 50}};

struct Case {
    const wchar_t* radius;
    const wchar_t* borderWidth;
    bool drawsTheBorder; // the outline covers kBorderPixels
};

TEST(OrvisaFpuTest, RoundingBorderingAndPaintingLeaveTheHostsStateAsItWas) {
    const Case cases[] = {
        {L"20", L"10", true},
        {L"0", L"10", true},
        {L"60", L"1", false},  // a radius above half the height
        {L"-7", L"-3", false}, // negative sizes reach GDI+ as given
        {L"2147483647", L"2147483647", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "radius " << std::wstring(c.radius).c_str()
                                          << ", width " << std::wstring(c.borderWidth).c_str());
        Host host;
        ASSERT_TRUE(host.Load(L"orvisa.dll"));
        host.Init();
        host.Register();
        HWND object = host.CreateChild(20, 20, 200, 100, L"BUTTON", L"Object");
        // The object's own procedure, as the host installed it before orvisa's border
        // procedure.
        standin::FpuRecordingProcedure paints(object, {WM_PAINT});
        paints.recording = false;
        std::vector<FpuControl> inCallbacks;
        host.onSetVariable = [&](const VariableWrite&) {
            inCallbacks.push_back(standin::CurrentFpuControl());
        };
        FpuControl hostState{};
        std::vector<FpuControl> after;
        std::vector<int32_t> results;
        std::vector<COLORREF> pixels;
        ParamBlock smooth{HandleText(object), c.radius};
        ParamBlock border{HandleText(object), c.radius, c.borderWidth, L"255,0,0"};
        ParamBlock undo{HandleText(object)};
        standin::WithHostFpuState(standin::kTrappingControlWord, standin::kTrappingMxcsr, [&] {
            hostState = standin::CurrentFpuControl();
            results.push_back(host.Exec(1, smooth));
            after.push_back(standin::CurrentFpuControl());
            results.push_back(host.Exec(2, border));
            after.push_back(standin::CurrentFpuControl());
            // Paints reach the border procedure from the host's own message dispatch; the
            // object's own procedure, which it calls first, is the host's code, and so is
            // every repaint that restoring runs.
            paints.recording = true;
            for (int paint = 0; paint < 3; ++paint) {
                InvalidateRect(object, nullptr, TRUE);
                UpdateWindow(object);
                after.push_back(standin::CurrentFpuControl());
            }
            for (const POINT& at : kBorderPixels) {
                pixels.push_back(PixelNow(object, at.x, at.y));
            }
            host.Message(2); // restores every bordered object
            after.push_back(standin::CurrentFpuControl());
            results.push_back(host.Exec(3, undo));
            after.push_back(standin::CurrentFpuControl());
            paints.recording = false;
        });
        EXPECT_EQ(hostState.mxcsr, standin::kTrappingMxcsr);
        EXPECT_EQ(after, std::vector<FpuControl>(after.size(), hostState));
        EXPECT_EQ(inCallbacks, std::vector<FpuControl>(inCallbacks.size(), hostState));
        EXPECT_EQ(inCallbacks.size(), 3u); // one status per action
        // Three paints, and the repaints of host message 2 and of the undo.
        EXPECT_GE(paints.states.size(), 5u);
        EXPECT_TRUE(paints.AllIn(hostState)) << paints.Report();
        EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 1}));
        EXPECT_EQ(host.Variable(L"[Orvisa.LastError]"), L"OK");
        if (c.drawsTheBorder) {
            EXPECT_EQ(pixels, std::vector<COLORREF>(pixels.size(), kRed));
        }
        EXPECT_FALSE(WindowRegion(object)); // undone
        DestroyWindow(object);
    }
}

} // namespace
