// Many paints of a bordered object: every paint builds and releases its GDI+ objects and
// its DC, so none may be left behind. Wine's GDI handle table holds 65,536 entries.
#include "host/standin_host.h"
#include "tests/host/process_memory.h"
#include "tests/orvisa/window_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace {

using orvisa_test::HandleText;
using standin::Host;
using standin::ParamBlock;

constexpr int kPaints = 70'000;
constexpr int kCheckEvery = 10'000;

using standin::CommittedBytes;

TEST(OrvisaSoak, SeventyThousandBorderPaintsLeaveNoHandleBehind) {
    Host host;
    ASSERT_TRUE(host.Load(L"orvisa.dll"));
    host.Init();
    host.Register();
    // Small, so that each paint is cheap; a 10-pixel pen covers the top rows fully.
    HWND object = host.CreateChild(10, 10, 40, 20);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    const auto start = std::chrono::steady_clock::now();
    SIZE_T bytesAfterFirstCheck = 0;
    for (int painted = 0; painted < kPaints; painted += kCheckEvery) {
        // A new colour at every check proves that the latest paint drew the border.
        const COLORREF colour = colours[(painted / kCheckEvery) % 2];
        const std::wstring text =
            std::to_wstring(GetRValue(colour)) + L",0," + std::to_wstring(GetBValue(colour));
        ParamBlock parameters{HandleText(object), L"2", L"10", text};
        ASSERT_EQ(host.Exec(2, parameters), 1) << "after " << painted << " paints";
        for (int i = 0; i < kCheckEvery; ++i) {
            InvalidateRect(object, nullptr, FALSE);
            UpdateWindow(object);
        }
        ASSERT_EQ(orvisa_test::PixelNow(object, 20, 2), colour) << "after " << painted << " paints";
        if (painted == 0) {
            bytesAfterFirstCheck = CommittedBytes();
        }
    }
    // GDI+ objects that were never deleted would show as memory: a graphics object, a pen
    // and a path per paint come to several megabytes over 60,000 paints.
    const SIZE_T growth = standin::ExpectSoakLeftNoTrace(bytesAfterFirstCheck);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d border paints in %.1f s; committed memory grew by %lu\n", kPaints, seconds,
                static_cast<unsigned long>(growth));
}

} // namespace
