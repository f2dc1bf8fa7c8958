// What display windows and "NBRivelle" windows paint, by their pixels; unloading with
// windows still open; another component subclassing a display window.
#include "display_support.h"
#include "tests/rivelle/images/bmp_writer.h"

#include <fstream>
#include <thread>

namespace {

using rivelle_test::DisplayTest;
using rivelle_test::HandleText;
using rivelle_test::PaintedPixel;
using rivelle_test::SameColour;
using rivelle_test::Show;
using rivelle_test::Snapshot;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

class PaintTest : public DisplayTest {
protected:
    Snapshot Painted(HWND window) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return Snapshot(window);
    }
    HWND ClassWindow(int width = 200, int height = 100) {
        const HWND window =
            CreateWindowExW(0, L"NBRivelle", L"", WS_CHILD | WS_VISIBLE, 300, 300, width, height,
                            host.MainWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
        host.PumpMessages();
        return window;
    }
};

TEST_F(PaintTest, TheMarkupIsDrawnOverTheBackground) {
    const HWND window = Shown({.height = L"60",
                               .background = L"#0000FF",
                               .text = L"<size=30><color=#FFFF00>WWW</color>"});
    ASSERT_NE(window, nullptr);
    const Snapshot shown = Painted(window);
    EXPECT_TRUE(shown.AnyOf(RGB(255, 255, 0)));
    // The 4-pixel margin at the left and top stays background.
    EXPECT_FALSE(shown.AnyOtherThan(RGB(0, 0, 255), RECT{0, 0, 200, 4}));
    EXPECT_FALSE(shown.AnyOtherThan(RGB(0, 0, 255), RECT{0, 0, 4, 60}));
    // An empty text shows only the background.
    const HWND empty = Shown({.background = L"#00FF00"});
    EXPECT_FALSE(Painted(empty).AnyOtherThan(RGB(0, 255, 0), RECT{0, 0, 200, 100}));
}

TEST_F(PaintTest, TransparentTextIsDrawnOverWhatIsThere) {
    FillHostArea(RECT{10, 10, 210, 110}, RGB(0, 200, 0));
    const HWND window =
        Shown({.background = L"transparent", .text = L"<size=30><color=#FF0000>WWW</color>"});
    ASSERT_NE(window, nullptr);
    const Snapshot shown(window);
    EXPECT_TRUE(shown.AnyOf(kRed));
    EXPECT_TRUE(SameColour(shown.at(190, 90), RGB(0, 200, 0)));
    EXPECT_FALSE(shown.AnyOf(kWhite));
}

// A 40 by 40 picture whose rows alternate red 94 and red 96, shown at 10 by 10: each pixel
// shown stands for rows of both reds, and a reader expects a red between them. (The system's
// default stretching ANDs merged rows: 94 & 96 is 64.)
TEST_F(PaintTest, APictureShownSmallerKeepsItsColours) {
    wchar_t directory[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, directory);
    const std::wstring path = std::wstring(directory) + L"rivelle_stripes_" +
                              std::to_wstring(GetCurrentProcessId()) + L".bmp";
    bmptest::BmpShape shape;
    shape.width = 40;
    shape.height = 40;
    shape.pixels = bmptest::StoreRows(40, 40, 24, [](int32_t, int32_t y) {
        return uint32_t{y % 2 == 0 ? 94u : 96u} << 16; // stored blue, green, red
    });
    const std::vector<uint8_t> file = bmptest::WriteBmp(shape);
    std::ofstream(path.c_str(), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));

    // Then the picture at its own size, which must stay exactly as it is: from (14, 4).
    const HWND window =
        Shown({.text = L"{img width=10 height=10}" + path + L"{/img}{img}" + path + L"{/img}"});
    ASSERT_NE(window, nullptr);
    // The display window, then an "NBRivelle" window showing the same (last) text.
    const HWND classWindow = ClassWindow();
    for (const HWND shownIn : {window, classWindow}) {
        const Snapshot shown = Painted(shownIn);
        int lowestRed = 255;
        int highestRed = 0;
        int highestOther = 0;
        for (int y = 4; y < 14; ++y) {
            for (int x = 4; x < 14; ++x) {
                const COLORREF pixel = shown.at(x, y);
                lowestRed = std::min<int>(lowestRed, GetRValue(pixel));
                highestRed = std::max<int>(highestRed, GetRValue(pixel));
                highestOther = std::max<int>({highestOther, GetGValue(pixel), GetBValue(pixel)});
            }
        }
        EXPECT_GE(lowestRed, 94);
        EXPECT_LE(highestRed, 96);
        EXPECT_EQ(highestOther, 0);
        EXPECT_EQ(shown.at(8, 20), kWhite);
        for (int y = 4; y < 44; ++y) {
            for (int x = 14; x < 54; x += 13) {
                EXPECT_EQ(shown.at(x, y), RGB(y % 2 == 0 ? 94 : 96, 0, 0)) << x << "," << y;
            }
        }
    }
    DestroyWindow(classWindow);
    DestroyHandle(HandleText(window));
    DeleteFileW(path.c_str());
}

// WordWrap and Center are on when the low 8 bits of their numbers are not 0.
TEST_F(PaintTest, WrapAndCentreFlags) {
    const struct {
        const wchar_t* flag;
        bool on;
    } cases[] = {{L"1", true},    {L"257", true},  {L"-1", true}, {L"$10", true},
                 {L"256", false}, {L"yes", false}, {L"0", false}, {L"", false}};
    for (const auto& c : cases) {
        const std::string label(c.flag, c.flag + wcslen(c.flag));
        // Four words of about 60 pixels do not fit in one 200-pixel line.
        const HWND wrapped =
            Shown({.height = L"150", .text = L"<size=30>WWW WWW WWW WWW", .wordWrap = c.flag});
        const std::vector<int> lines = Painted(wrapped).InkLineTops(kWhite);
        EXPECT_EQ(lines.size() > 1, c.on) << "wrap " << label;
        DestroyHandle(HandleText(wrapped));

        const HWND centred = Shown({.text = L"<size=30>WW", .center = c.flag});
        const auto [left, right] = Painted(centred).InkColumns(kWhite);
        if (c.on) {
            EXPECT_LE(std::abs((left + right) / 2 - 100), 3) << "centre " << label;
        } else {
            EXPECT_LE(left, 8) << "centre " << label;
        }
        DestroyHandle(HandleText(centred));
    }
}

// A break after size 30 advances Int(38 x LineHeight): 45 at 1.2, 57 at 1.5.
TEST_F(PaintTest, LineHeightFallsBackToOnePointTwo) {
    const struct {
        const wchar_t* lineHeight;
        int advance;
    } cases[] = {{L"1.5", 57},  {L"1.2", 45}, {L"0", 45},   {L"-1", 45},
                 {L"abc", 45},  {L"", 45},    {L"NaN", 45}, {L"+Infinity", 45},
                 {L"1e39", 45}, {L"2", 76},   {L" 1.5", 57}};
    for (const auto& c : cases) {
        const HWND window =
            Shown({.height = L"200", .text = L"<size=30>W<br>W", .lineHeight = c.lineHeight});
        const std::vector<int> tops = Painted(window).InkLineTops(kWhite);
        ASSERT_EQ(tops.size(), 2u)
            << std::string(c.lineHeight, c.lineHeight + wcslen(c.lineHeight));
        EXPECT_EQ(tops[1] - tops[0], c.advance)
            << std::string(c.lineHeight, c.lineHeight + wcslen(c.lineHeight));
        DestroyHandle(HandleText(window));
    }
}

TEST_F(PaintTest, ClassWindowsShowTheLastTextInARedFrame) {
    ShowWindow({.text = L"<size=30><color=#0000FF>WW</color>"});
    const HWND window = ClassWindow();
    ASSERT_NE(window, nullptr);
    const Snapshot shown = Painted(window);
    // Rectangle(5, 5, 195, 95) with a 2-pixel red pen; white inside and out.
    for (const POINT p : {POINT{100, 5}, POINT{5, 50}, POINT{194, 50}, POINT{100, 94}}) {
        EXPECT_EQ(shown.at(p.x, p.y), kRed) << p.x << "," << p.y;
    }
    for (const POINT p : {POINT{1, 1}, POINT{198, 98}, POINT{100, 80}, POINT{2, 50}}) {
        EXPECT_EQ(shown.at(p.x, p.y), kWhite) << p.x << "," << p.y;
    }
    EXPECT_TRUE(shown.AnyOf(RGB(0, 0, 255)));
    DestroyWindow(window);
}

TEST_F(PaintTest, TheLastTextIsKeptWhenNoWindowWasMade) {
    host.Init(nullptr);
    std::thread([&] { ShowWindow({.text = L"<size=30><color=#00FF00>WW</color>"}); }).join();
    host.Init();
    const HWND window = ClassWindow();
    EXPECT_TRUE(Painted(window).AnyOf(RGB(0, 255, 0)));
    DestroyWindow(window);
}

TEST_F(PaintTest, AClickOnAClassWindowTakesTheFocusAndRunsNothing) {
    host.Subroutine(L"Clicked", [] { FAIL() << "no display window was clicked"; });
    const HWND display = Shown({});
    SetOnClick(HandleText(display), L"Clicked");
    const HWND window = ClassWindow();
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(GetFocus(), window);
    EXPECT_TRUE(host.ScriptLines().empty());
    DestroyWindow(window);
}

// The button-down message and the poll share one latch; the button-up message re-arms it.
TEST_F(PaintTest, TheMessagePathRunsOncePerPress) {
    int runs = 0;
    host.Subroutine(L"Clicked", [&] { ++runs; });
    const HWND window = Shown({});
    SetOnClick(HandleText(window), L"Clicked");
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(runs, 1);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(runs, 1);
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(host.ScriptLines().size(), 2u);
    EXPECT_EQ(host.ScriptLines()[0], L"GoSub \"Clicked\"");
}

// ---- layouts kept between paints ---------------------------------------------------------

int DifferingPixels(const Snapshot& a, const Snapshot& b) {
    if (a.width() != b.width() || a.height() != b.height()) {
        return -1;
    }
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += a.at(x, y) != b.at(x, y) ? 1 : 0;
        }
    }
    return differing;
}

// An image element whose file cannot be loaded leaves no gap, but markup with images is drawn
// anew by every paint: beside the same markup without it, a window that keeps its layout must
// show the same pixels, on its first paint, after a band of it is repainted and after a resize.
TEST_F(PaintTest, AKeptLayoutShowsWhatAFreshPaintShows) {
    std::wstring text;
    for (int i = 0; i < 12; ++i) {
        text += L"plain words <b>bold</b> <i><color=#CC0000>tilted red</color></i> <size=22>big"
                L"</size> <u>under</u> <font=Courier New>fixed</font> <s>struck</s> ";
    }
    const std::wstring fresh = text + L"{img}no such picture.bmp{/img}";
    for (const wchar_t* background : {L"#FFFFE0", L"transparent"}) {
        const std::string label(background, background + wcslen(background));
        host.PumpMessages();
        const HWND kept = Shown({.width = L"200",
                                 .height = L"150",
                                 .background = background,
                                 .text = text,
                                 .wordWrap = L"1"});
        const HWND drawnAnew = Shown({.x = L"230",
                                      .width = L"200",
                                      .height = L"150",
                                      .background = background,
                                      .text = fresh,
                                      .wordWrap = L"1"});
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(drawnAnew, nullptr);
        host.PumpMessages();
        EXPECT_EQ(DifferingPixels(Snapshot(kept), Snapshot(drawnAnew)), 0) << label;
        EXPECT_TRUE(Snapshot(kept).AnyOf(RGB(0xCC, 0, 0))) << label;

        for (const HWND window : {kept, drawnAnew}) {
            RECT band{0, 37, 200, 70};
            InvalidateRect(window, &band, TRUE);
            UpdateWindow(window);
        }
        EXPECT_EQ(DifferingPixels(Snapshot(kept), Snapshot(drawnAnew)), 0) << label << ", band";

        for (const HWND window : {kept, drawnAnew}) {
            SetWindowPos(window, nullptr, 0, 0, 150, 180, SWP_NOMOVE | SWP_NOZORDER);
            UpdateWindow(window);
        }
        host.PumpMessages();
        EXPECT_EQ(DifferingPixels(Snapshot(kept), Snapshot(drawnAnew)), 0) << label << ", resized";
        DestroyHandle(HandleText(kept));
        DestroyHandle(HandleText(drawnAnew));
    }
}

// The paint covers the whole window, so nothing is erased before it: an erase with any
// context leaves that context as it was, whatever the window's background.
TEST_F(PaintTest, AnEraseDrawsNothing) {
    for (const wchar_t* background : {L"#FF0000", L"transparent"}) {
        const HWND window = Shown({.background = background, .text = L"<size=30>WW"});
        ASSERT_NE(window, nullptr);
        const frame::unique_hdc_window windowDc(window);
        const frame::unique_hdc canvas(CreateCompatibleDC(windowDc.get()));
        const frame::unique_hbitmap bitmap(CreateCompatibleBitmap(windowDc.get(), 200, 100));
        ASSERT_TRUE(canvas && bitmap);
        const frame::unique_select_object selected(canvas.get(), bitmap.get());
        RECT all{0, 0, 200, 100};
        const frame::unique_hbrush green(CreateSolidBrush(RGB(0, 200, 0)));
        FillRect(canvas.get(), &all, green.get());
        EXPECT_NE(SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.get()), 0),
                  0);
        for (const POINT p : {POINT{0, 0}, POINT{100, 50}, POINT{199, 99}}) {
            EXPECT_TRUE(SameColour(GetPixel(canvas.get(), p.x, p.y), RGB(0, 200, 0)))
                << p.x << "," << p.y;
        }
        DestroyHandle(HandleText(window));
    }
}

// ---- another component subclasses a display window ---------------------------------------

WNDPROC outerPrevious = nullptr;
std::vector<UINT> outerSeen;

LRESULT CALLBACK OuterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    outerSeen.push_back(message);
    return CallWindowProcW(outerPrevious, window, message, wParam, lParam);
}

TEST_F(PaintTest, ASubclassOverTheDisplayWindowSeesItWorkAndGo) {
    int runs = 0;
    host.Subroutine(L"Clicked", [&] { ++runs; });
    const HWND window = Shown({.background = L"#FF0000"});
    SetOnClick(HandleText(window), L"Clicked");
    outerSeen.clear();
    outerPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
    EXPECT_TRUE(SameColour(PaintedPixel(window, 50, 50), kRed));
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, 0), HTCLIENT);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(runs, 1);
    DestroyHandle(HandleText(window));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_NE(std::find(outerSeen.begin(), outerSeen.end(), WM_NCDESTROY), outerSeen.end());
    // The record went with the window: a new window at the same place is the first there.
    const HWND later = Shown({});
    DestroyAt(L"10", L"10", L"200", L"100");
    EXPECT_FALSE(IsWindow(later));
}

// ---- unload ------------------------------------------------------------------------------

TEST_F(PaintTest, UnloadDestroysTheWindowsAndTheClassThenAReloadWorks) {
    const HWND first = Shown({});
    const HWND second = Shown({.x = L"50"});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const HWND button = host.CreateChild(300, 300, 50, 20);
    host.Unload();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_TRUE(IsWindow(button));
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"NBRivelle", &info));
    host.PumpMessages();

    ASSERT_TRUE(host.Load(L"rivelle.dll"));
    host.Init();
    host.Register();
    host.RegisterScriptProcessor();
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"NBRivelle", &info));
    const HWND window = ClassWindow();
    EXPECT_EQ(Painted(window).at(100, 5), kRed);
    DestroyWindow(window);
    EXPECT_EQ(GetHandleVariable(), L"0");
    const HWND again = Shown({.background = L"#FF0000"});
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(SameColour(PaintedPixel(again, 50, 50), kRed));
}

TEST_F(PaintTest, AClassWindowLeftOpenAtUnloadGetsNoMoreMessagesIntoTheModule) {
    const HWND window = ClassWindow();
    ASSERT_NE(window, nullptr);
    host.Unload();
    // Its procedure would be code that is gone.
    ASSERT_TRUE(IsWindow(window));
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    host.PumpMessages();
    DestroyWindow(window);
    // The class can be registered again by the next load.
    ASSERT_TRUE(host.Load(L"rivelle.dll"));
    host.Init();
    const HWND fresh = ClassWindow();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Painted(fresh).at(100, 5), kRed);
    DestroyWindow(fresh);
}

} // namespace
