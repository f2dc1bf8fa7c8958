// Many paints of one display window of rivelle's own DLL showing a PNG with transparency: each
// paint blends the picture over the window's background, and none may leave a GDI object or
// memory behind. The test does not start COM itself (the picture is written on a thread of its
// own): the apartment is the one rivelle starts on the host's thread. (Under Wine a thread that
// makes windows gets one from the input method as well, so this cannot show rivelle's part.)
#include "picture_writer.h"

#include "tests/host/process_memory.h"
#include "tests/rivelle/display/display_support.h"

#include <cstdio>
#include <cstdlib>

namespace {

using rivelle_test::DisplayTest;
using rivelle_test::Snapshot;

constexpr int kPaints = 70'000;
constexpr int kCheckEvery = 10'000;
constexpr COLORREF kBackground = RGB(0, 0, 255);

// Half-transparent red over blue, by the rule of straight alpha.
constexpr uint32_t kPixel = 0x80FF0000u;
bool Blended(COLORREF pixel) {
    const int expected[] = {(255 * 128 + 127) / 255, 0, (255 * 127 + 127) / 255};
    const int actual[] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > 2) {
            return false;
        }
    }
    return true;
}

TEST_F(DisplayTest, SeventyThousandPaintsOfATranslucentPngLeaveNothingBehind) {
    wchar_t directory[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, directory);
    const std::wstring image = std::wstring(directory) + L"rivelle_soak_" +
                               std::to_wstring(GetCurrentProcessId()) + L".png";
    ASSERT_TRUE(picturetest::WritePicture(
        picturetest::Kind::Png, {16, 8, std::vector<uint32_t>(16 * 8, kPixel), {}}, image));
    // The picture at the pen's start (4, 4), stretched to 32 by 16, then text.
    const std::wstring text =
        L"{img width=32}" + image + L"{/img}<b>Bold</b><color=#FF0000><i> red</i></color>";
    const HWND window =
        Shown({.width = L"240", .height = L"60", .background = L"#0000FF", .text = text});
    ASSERT_NE(window, nullptr);
    SIZE_T bytesAfterFirstCheck = 0;
    for (int painted = 0; painted < kPaints; painted += kCheckEvery) {
        rivelle_test::PaintThenRepaintOverSentinel(window, kCheckEvery);
        const Snapshot shown(window);
        const int after = painted + kCheckEvery;
        ASSERT_EQ(shown.at(230, 55), kBackground) << "after " << after;
        ASSERT_TRUE(Blended(shown.at(4, 4))) << std::hex << shown.at(4, 4) << " after " << after;
        ASSERT_TRUE(Blended(shown.at(35, 19)))
            << std::hex << shown.at(35, 19) << " after " << after;
        ASSERT_EQ(shown.at(3, 4), kBackground) << "after " << after;
        ASSERT_EQ(shown.at(35, 20), kBackground) << "after " << after;
        ASSERT_TRUE(shown.AnyOf(RGB(255, 0, 0))) << "after " << after;
        if (painted == 0) {
            bytesAfterFirstCheck = standin::CommittedBytes();
        }
    }
    // A GDI object can still be made once the soak is over.
    const frame::unique_hbrush brush(CreateSolidBrush(RGB(1, 2, 3)));
    EXPECT_TRUE(brush);
    const SIZE_T now = standin::CommittedBytes();
    ASSERT_GT(now, 0u);
    const SIZE_T growth = now > bytesAfterFirstCheck ? now - bytesAfterFirstCheck : 0;
    EXPECT_LT(growth, SIZE_T{4} << 20) << growth << " bytes more after the soak";
    std::printf("%d paints of a translucent PNG; committed memory grew by %lu bytes\n", kPaints,
                static_cast<unsigned long>(growth));
    DeleteFileW(image.c_str());
}

} // namespace
