// Many paints of a bordered object: every paint builds and releases its GDI+ graphics
// object, pen and path and draws into the paint's DC, so after a thousand paints every object
// orvisa made is gone again. Counted at orvisa's own imports, on every Wine.
#include "tests/host/gdi_count.h"
#include "host/standin_host.h"
#include "tests/orvisa/window_probe.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using orvisa_test::HandleText;
using standin::Host;
using standin::ParamBlock;

constexpr int kPaints = 1'000;

TEST(OrvisaPaintBalance, AThousandBorderPaintsDeleteEveryObjectTheyMake) {
    Host host;
    ASSERT_TRUE(host.Load(L"orvisa.dll"));
    host.Init();
    host.Register();
    // Before the first action: GDI+ is looked up then, through the counted GetProcAddress.
    std::optional<standin::GdiObjectCount> count(std::in_place, host.Module());
    ASSERT_TRUE(count->Active());
    HWND object = host.CreateChild(10, 10, 40, 20);
    ParamBlock parameters{HandleText(object), L"2", L"10", L"255,0,0"};
    ASSERT_EQ(host.Exec(2, parameters), 1);
    UpdateWindow(object);
    const size_t liveBefore = count->Live();
    const size_t createdBefore = count->Created();
    for (int i = 0; i < kPaints; ++i) {
        InvalidateRect(object, nullptr, FALSE);
        UpdateWindow(object);
    }
    // Graphics object, pen and path, each paint.
    EXPECT_GE(count->Created() - createdBefore, size_t{3} * kPaints);
    EXPECT_EQ(count->Live(), liveBefore);
    EXPECT_EQ(orvisa_test::PixelNow(object, 20, 2), RGB(255, 0, 0)) << "the last paint drew";
    count.reset();
    DestroyWindow(object);
}

} // namespace
