// "Rivelle_SetText": a display window shows new markup in place, keeping its handle, place,
// look and subroutine, in one paint that never shows the window blank.
#include "display_support.h"

#include "tests/host/gdi_count.h"
#include "tests/host/import_patch.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

using rivelle_test::AccessibleName;
using rivelle_test::DisplayTest;
using rivelle_test::HandleText;
using rivelle_test::PlaceInParent;
using rivelle_test::Show;
using rivelle_test::Snapshot;
using rivelle_test::WindowText;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 200, 0);

// The client area's pixels, copied at once (the test's own BitBlt, not rivelle's).
std::vector<COLORREF> Pixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    BITMAPINFO info{};
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const frame::unique_hbitmap copy(
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const frame::unique_hdc memory(CreateCompatibleDC(nullptr));
    std::vector<COLORREF> pixels(static_cast<size_t>(client.right) * client.bottom);
    if (!copy || !memory) {
        return pixels;
    }
    {
        const frame::unique_select_object selected(memory.get(), copy.get());
        const frame::unique_hdc_window dc(window);
        BitBlt(memory.get(), 0, 0, client.right, client.bottom, dc.get(), 0, 0, SRCCOPY);
    }
    const auto* source = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = RGB((source[i] >> 16) & 0xFF, (source[i] >> 8) & 0xFF, source[i] & 0xFF);
    }
    return pixels;
}

// What the window shows at every drawing call rivelle makes, before and after it.
struct Watch {
    HWND window = nullptr;
    std::vector<std::vector<COLORREF>> seen;
    void Look() { seen.push_back(Pixels(window)); }
};
Watch* watch = nullptr;
void* originalFillRect = nullptr;
void* originalTextOut = nullptr;
void* originalBitBlt = nullptr;

int WINAPI WatchedFillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    watch->Look();
    const int result = reinterpret_cast<decltype(&FillRect)>(originalFillRect)(dc, rect, brush);
    watch->Look();
    return result;
}

BOOL WINAPI WatchedTextOut(HDC dc, int x, int y, UINT options, const RECT* clip,
                           const wchar_t* text, UINT length, const INT* advances) {
    watch->Look();
    const BOOL result = reinterpret_cast<decltype(&ExtTextOutW)>(originalTextOut)(
        dc, x, y, options, clip, text, length, advances);
    watch->Look();
    return result;
}

BOOL WINAPI WatchedBitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx,
                          int sy, DWORD operation) {
    watch->Look();
    const BOOL result = reinterpret_cast<decltype(&BitBlt)>(originalBitBlt)(
        target, x, y, width, height, source, sx, sy, operation);
    watch->Look();
    return result;
}

// Counts the paint and erase messages the window gets, ahead of rivelle's subclass.
struct MessageCount {
    int paints = 0;
    int erases = 0;
};

LRESULT CALLBACK CountMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    auto& count = *reinterpret_cast<MessageCount*>(data);
    if (message == WM_PAINT) {
        ++count.paints;
    } else if (message == WM_ERASEBKGND) {
        ++count.erases;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

using SetTextTest = DisplayTest;

TEST_F(SetTextTest, TheWindowKeepsItsHandlePlaceLookAndSubroutine) {
    int runs = 0;
    host.Subroutine(L"Clicked", [&] { ++runs; });
    const HWND window = Shown({.x = L"30",
                               .y = L"20",
                               .width = L"180",
                               .height = L"90",
                               .background = L"#FFFF00",
                               .text = L"<color=red>before</color>"});
    ASSERT_NE(window, nullptr);
    SetOnClick(HandleText(window), L"Clicked");
    const RECT place = PlaceInParent(window);

    EXPECT_EQ(SetText(HandleText(window), L"<b>after</b> <color=blue>now</color>"), 1);
    host.PumpMessages();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(Displays(), std::vector<HWND>{window});
    EXPECT_EQ(LastHandle(), window);
    const RECT now = PlaceInParent(window);
    EXPECT_TRUE(EqualRect(&place, &now));
    // Screen readers follow.
    EXPECT_EQ(WindowText(window), L"after now");
    EXPECT_EQ(AccessibleName(window), L"after now");
    // The look stays, the new text shows: yellow background, blue ink, no red left.
    const Snapshot after(window);
    EXPECT_EQ(after.at(170, 80), RGB(255, 255, 0));
    EXPECT_TRUE(after.AnyOf(kBlue));
    EXPECT_FALSE(after.AnyOf(kRed));
    // The subroutine stays.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 40));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(50, 40));
    EXPECT_EQ(runs, 1);
    // It is still found by its place and its handle.
    EXPECT_EQ(DestroyAt(L"30", L"20", L"180", L"90"), 1);
    EXPECT_FALSE(IsWindow(window));
}

// One paint takes the window from the old text to the new one, with no erase first. At every
// drawing call rivelle makes meanwhile the window shows the old text or the new one, never
// its bare background.
TEST_F(SetTextTest, OnePaintFromTheOldTextToTheNewAndNeverBlank) {
    const HWND window = Shown({.width = L"160",
                               .height = L"60",
                               .text = L"<size=40><color=red><b>WWWW</b></color></size>"});
    ASSERT_NE(window, nullptr);
    host.PumpMessages();
    const std::vector<COLORREF> before = Pixels(window);
    ASSERT_NE(std::count(before.begin(), before.end(), kRed), 0);

    MessageCount count;
    ASSERT_TRUE(SetWindowSubclass(window, &CountMessages, 1, reinterpret_cast<DWORD_PTR>(&count)));
    Watch watching{window, {}};
    watch = &watching;
    const HMODULE rivelle = host.Module();
    const standin::ImportPatch fill(rivelle, "user32.dll", "FillRect",
                                    reinterpret_cast<void*>(&WatchedFillRect));
    const standin::ImportPatch text(rivelle, "gdi32.dll", "ExtTextOutW",
                                    reinterpret_cast<void*>(&WatchedTextOut));
    const standin::ImportPatch copy(rivelle, "gdi32.dll", "BitBlt",
                                    reinterpret_cast<void*>(&WatchedBitBlt));
    ASSERT_TRUE(fill.Active() && text.Active() && copy.Active());
    originalFillRect = fill.Original();
    originalTextOut = text.Original();
    originalBitBlt = copy.Original();

    SetText(HandleText(window), L"<size=40><color=blue><b>MMMM</b></color></size>");
    host.PumpMessages();
    const std::vector<COLORREF> after = Pixels(window);
    RemoveWindowSubclass(window, &CountMessages, 1);
    watch = nullptr;

    EXPECT_EQ(count.paints, 1);
    EXPECT_EQ(count.erases, 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), kRed), 0);
    EXPECT_NE(std::count(after.begin(), after.end(), kBlue), 0);
    ASSERT_FALSE(watching.seen.empty());
    for (size_t i = 0; i < watching.seen.size(); ++i) {
        EXPECT_TRUE(watching.seen[i] == before || watching.seen[i] == after)
            << "look " << i << " of " << watching.seen.size()
            << " is neither the old text nor the new one";
    }
}

// Changes are drawn off the screen into one bitmap kept from change to change, grown for a
// larger window: whatever window changed before, each shows exactly what its own repaint
// shows, and the bitmap is the only thing kept (one context and one bitmap, however many
// changes and sizes).
TEST_F(SetTextTest, ChangesOneAfterAnotherShowWhatARepaintShows) {
    const HWND small = Shown({.x = L"10",
                              .y = L"10",
                              .width = L"120",
                              .height = L"40",
                              .background = L"#E0E0E0",
                              .text = L"small"});
    const HWND large = Shown({.x = L"10",
                              .y = L"60",
                              .width = L"300",
                              .height = L"160",
                              .text = L"large",
                              .wordWrap = L"1"});
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    host.PumpMessages();
    std::optional<standin::GdiObjectCount> count(std::in_place, host.Module());
    ASSERT_TRUE(count->Active());
    const auto repainted = [](HWND window) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return Pixels(window);
    };
    // The small window first, then the large one, whose text leaves the context in its last
    // run's colour and font; then the small one again.
    const std::pair<HWND, const wchar_t*> changes[] = {
        {small, L"plain <b>then</b> bold"},
        {large, L"<size=30>grown <i>over</i> several lines of text, <color=red>red "
                L"<u>at the end</u></color></size>"},
        {small, L"plain again"},
        {large, L"<color=#0000FF>blue</color> and black"},
    };
    for (const auto& [window, text] : changes) {
        SetText(HandleText(window), text);
        host.PumpMessages();
        const std::vector<COLORREF> changed = Pixels(window);
        EXPECT_TRUE(changed == repainted(window)) << testing::PrintToString(std::wstring(text));
    }
    EXPECT_EQ(count->Live(), 2u) << "one context and one bitmap";
    count.reset();
}

// A transparent window's old text lies on the page beneath it: the page is drawn anew there,
// then the new text over it.
TEST_F(SetTextTest, ATransparentWindowLeavesNothingOfItsOldText) {
    FillHostArea(RECT{10, 10, 210, 110}, kGreen);
    const HWND window = Shown(
        {.background = L"transparent", .text = L"<size=40><color=red><b>WWWW</b></color></size>"});
    ASSERT_NE(window, nullptr);
    host.PumpMessages();
    ASSERT_TRUE(Snapshot(window).AnyOf(kRed));
    SetText(HandleText(window), L"<size=40><color=blue><b>MMMM</b></color></size>");
    host.PumpMessages();
    const Snapshot after(window);
    EXPECT_FALSE(after.AnyOf(kRed));
    EXPECT_TRUE(after.AnyOf(kBlue));
}

TEST_F(SetTextTest, AHandleThatIsNoDisplayWindowDoesNothing) {
    const HWND button = host.CreateChild(10, 150, 80, 30, L"BUTTON", L"Host");
    ASSERT_NE(button, nullptr);
    const HWND shown = Shown({.text = L"kept"});
    ASSERT_NE(shown, nullptr);
    const HWND gone = Shown({.text = L"gone"});
    DestroyHandle(HandleText(gone));
    for (const std::wstring& handle :
         {HandleText(button), HandleText(gone), std::wstring(L"0"), std::wstring(L"abc")}) {
        EXPECT_EQ(SetText(handle, L"<b>new</b>"), 1);
    }
    EXPECT_EQ(host.ExecNull(6), 1);
    EXPECT_EQ(WindowText(button), L"Host");
    EXPECT_EQ(WindowText(shown), L"kept");
    EXPECT_EQ(Displays(), std::vector<HWND>{shown});
}

} // namespace
