// Many paints of one display window with several styled runs and an image: every object a
// paint makes (fonts of its runs, a memory DC for the image) is deleted again. A thousand
// paints counted at rivelle's own imports, on every Wine; and seventy thousand, more than
// Wine's GDI handle table holds (65,536 entries), end to end on one Wine.
#include "display_support.h"
#include "tests/host/gdi_count.h"
#include "tests/host/process_memory.h"
#include "tests/rivelle/images/bmp_writer.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>

namespace {

using rivelle_test::DisplayTest;
using rivelle_test::Show;
using rivelle_test::Snapshot;

constexpr int kPaints = 70'000;
constexpr int kCheckEvery = 10'000;
constexpr COLORREF kImageColour = RGB(0, 160, 0);

using standin::CommittedBytes;

std::wstring WriteImage() {
    wchar_t directory[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, directory);
    const std::wstring path = std::wstring(directory) + L"rivelle_soak.bmp";
    bmptest::BmpShape shape;
    shape.width = 16;
    shape.height = 8;
    shape.pixels = bmptest::StoreRows(16, 8, 24, [](int32_t, int32_t) {
        return uint32_t{GetBValue(kImageColour)} | uint32_t{GetGValue(kImageColour)} << 8 |
               uint32_t{GetRValue(kImageColour)} << 16;
    });
    const std::vector<uint8_t> file = bmptest::WriteBmp(shape);
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return path;
}

// The image first, at the pen's start (4, 4) in its natural 16 by 8 pixels.
std::wstring StyledText(const std::wstring& image) {
    return L"{img}" + image +
           L"{/img}<b>Bold</b><color=#FF0000><i> red</i></color><size=20><u> big</u></size>";
}

void Repaint(HWND window, int times) {
    for (int i = 0; i < times; ++i) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
}

TEST_F(DisplayTest, AThousandPaintsDeleteEveryObjectTheyMake) {
    const std::wstring image = WriteImage();
    std::optional<standin::GdiObjectCount> count(std::in_place, host.Module());
    ASSERT_TRUE(count->Active());
    const HWND window =
        Shown({.width = L"240", .height = L"60", .text = StyledText(image), .wordWrap = L"1"});
    ASSERT_NE(window, nullptr);
    // What the window keeps between paints (a picture read once, say) is made by now.
    Repaint(window, 10);
    EXPECT_GT(count->Created(), 0u) << "the count sees none of rivelle's objects";
    const size_t liveBefore = count->Live();
    Repaint(window, 1'000);
    EXPECT_EQ(count->Live(), liveBefore);
    const Snapshot shown(window);
    EXPECT_EQ(shown.at(10, 8), kImageColour) << "the last paint drew";
    EXPECT_TRUE(shown.AnyOf(RGB(255, 0, 0)));
    count.reset();
    DeleteFileW(image.c_str());
}

TEST_F(DisplayTest, SeventyThousandPaintsLeaveNoHandleBehind) {
    const std::wstring image = WriteImage();
    const HWND window =
        Shown({.width = L"240", .height = L"60", .text = StyledText(image), .wordWrap = L"1"});
    ASSERT_NE(window, nullptr);
    const auto start = std::chrono::steady_clock::now();
    SIZE_T bytesAfterFirstCheck = 0;
    for (int painted = 0; painted < kPaints; painted += kCheckEvery) {
        Repaint(window, kCheckEvery);
        // Paint over a sentinel, so that what is checked is what the last paint drew.
        {
            const frame::unique_hdc_window dc(window);
            const frame::unique_hbrush sentinel(CreateSolidBrush(RGB(255, 0, 255)));
            RECT client{};
            GetClientRect(window, &client);
            FillRect(dc.get(), &client, sentinel.get());
        }
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        const Snapshot shown(window);
        ASSERT_EQ(shown.at(230, 55), RGB(255, 255, 255)) << "after " << painted + kCheckEvery;
        ASSERT_EQ(shown.at(10, 8), kImageColour) << "after " << painted + kCheckEvery;
        ASSERT_TRUE(shown.AnyOf(RGB(255, 0, 0))) << "after " << painted + kCheckEvery;
        if (painted == 0) {
            bytesAfterFirstCheck = CommittedBytes();
        }
    }
    // A font or DC left per paint would also show as memory over 60,000 paints.
    const SIZE_T growth = standin::ExpectSoakLeftNoTrace(bytesAfterFirstCheck);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d display paints in %.1f s; committed memory grew by %lu bytes\n", kPaints,
                seconds, static_cast<unsigned long>(growth));
    DeleteFileW(image.c_str());
}

} // namespace
