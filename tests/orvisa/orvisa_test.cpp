// orvisa through its exports, with the stand-in host's real main window and child objects.
#include "tests/host/gdi_count.h"
#include "tests/host/import_patch.h"
#include "tests/host/plugin_checks.h"
#include "host/standin_host.h"
#include "tests/orvisa/window_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <string>

namespace {

using orvisa_test::HandleText;
using orvisa_test::InRegion;
using orvisa_test::PaintedPixel;
using orvisa_test::PanelClass;
using orvisa_test::PixelNow;
using orvisa_test::Procedure;
using orvisa_test::ShownPixels;
using orvisa_test::WindowRegion;
using standin::Host;
using standin::ParamBlock;
using standin::VariableWrite;
using Log = std::vector<VariableWrite>;

constexpr wchar_t kStatus[] = L"[Orvisa.LastError]";
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Inside the straight edges of a 10-pixel border on a 200 by 100 client area: fully covered
// by the part of the pen that falls inside the window.
constexpr POINT kBorderPixels[] = {{100, 2}, {100, 97}, {2, 50}, {197, 50}};

class OrvisaTest : public ::testing::Test {
protected:
    Host host;

    void SetUp() override {
        ASSERT_TRUE(host.Load(L"orvisa.dll"));
        host.Init();
        host.Register();
    }
    HWND Button() { return host.CreateChild(20, 20, 200, 100, L"BUTTON", L"Object"); }
    int32_t Smooth(HWND window, const wchar_t* radius) {
        ParamBlock parameters{HandleText(window), radius};
        return host.Exec(1, parameters);
    }
    int32_t Border(HWND window, const wchar_t* radius, const wchar_t* width,
                   std::optional<std::wstring> colour) {
        ParamBlock parameters{HandleText(window), radius, width, colour};
        return host.Exec(2, parameters);
    }
    int32_t Undo(HWND window) {
        ParamBlock parameters{HandleText(window)};
        return host.Exec(3, parameters);
    }
    std::optional<std::wstring> Status() const { return host.Variable(kStatus); }
};

void ExpectBorderColour(HWND window, COLORREF colour) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    for (const POINT& at : kBorderPixels) {
        EXPECT_EQ(PixelNow(window, at.x, at.y), colour) << "at " << at.x << "," << at.y;
    }
}

void ExpectNoBorder(HWND window, COLORREF colour) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    for (const POINT& at : kBorderPixels) {
        EXPECT_NE(PixelNow(window, at.x, at.y), colour) << "at " << at.x << "," << at.y;
    }
}

// The region's bounding box is the whole 200 by 100 client area.
void ExpectSpansTheObject(const frame::unique_hrgn& region) {
    RECT box{};
    GetRgnBox(region.get(), &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 200);
    EXPECT_EQ(box.bottom, 100);
}

void ExpectBox(const frame::unique_hrgn& region, int width, int height) {
    ASSERT_TRUE(region);
    RECT box{};
    GetRgnBox(region.get(), &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, width);
    EXPECT_EQ(box.bottom, height);
}

uint32_t PixelAt(const std::vector<uint32_t>& pixels, int width, int x, int y) {
    return pixels[static_cast<size_t>(y * width + x)];
}

TEST_F(OrvisaTest, TheDllExportsExactlyTheFiveEntryPointsAndCarriesTheManifest) {
    standin::ExpectPluginImage(host.Module());
    // GDI+ is looked up at run time only.
    for (std::string library : standin::ImportedLibraries(host.Module())) {
        std::transform(library.begin(), library.end(), library.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_NE(library, "gdiplus.dll");
    }
}

TEST_F(OrvisaTest, AnnouncesItselfAndRegistersTheThreeActions) {
    const standin::Identity identity = host.Init();
    EXPECT_EQ(identity.title, L"Orvisa Plugin");
    EXPECT_EQ(identity.developer, L"Plugin Developer");
    EXPECT_EQ(identity.hint, L"Smooth rounded corners for VisualNEO Win objects");
    const standin::ExpectedAction expected[] = {
        {L"uiRoundCornersSmooth", L"Round corners with anti-aliased smooth edges", 2, 2},
        {L"uiRoundCornersWithBorder",
         L"Round corners with smooth border (use thicker borders for layered objects)", 2, 4},
        {L"uiUndoRoundCorners", L"Restore object to default rectangular appearance", 2, 1},
    };
    standin::ExpectRegisteredActions(host.Actions(), expected);
    EXPECT_EQ(host.MalformedBlocks(), 0);
}

TEST_F(OrvisaTest, EditAnswersWithoutADialogAndUnknownIdsDoNothing) {
    for (int32_t id : {1, 2, 3}) {
        ParamBlock parameters(
            standin::FitSlots({L"12", L"3", L"4", L"5,6,7"}, host.ParameterCount(id).value()));
        EXPECT_EQ(host.Edit(id, parameters), 1) << id;
        for (size_t slot = 0; slot < parameters.size(); ++slot) {
            EXPECT_FALSE(parameters.SlotReplaced(slot));
        }
        EXPECT_EQ(host.EditNull(id), 1);
    }
    for (int32_t id : {0, 4, -1, INT_MAX}) {
        EXPECT_EQ(host.EditNull(id), 0) << id;
        EXPECT_EQ(host.ExecNull(id), 0) << id;
        EXPECT_EQ(host.Message(id, id), 0);
    }
    EXPECT_EQ(host.Message(2, 0), 0);
    EXPECT_TRUE(host.VariableLog().empty());
}

TEST_F(OrvisaTest, EveryActionRejectsWindowZero) {
    const std::optional<std::wstring> zeroHandles[] = {L"0", L"", std::nullopt, L"abc",
                                                       L"4294967296"}; // low 32 bits are 0
    for (int32_t id : {1, 2, 3}) {
        for (const auto& handle : zeroHandles) {
            host.ClearLog();
            ParamBlock parameters(standin::FitSlots({handle, L"20", L"10", L"255,0,0"},
                                                    host.ParameterCount(id).value()));
            EXPECT_EQ(host.Exec(id, parameters), 0) << id;
            EXPECT_EQ(host.VariableLog(), (Log{{kStatus, L"Invalid window handle"}})) << id;
        }
        host.ClearLog();
        EXPECT_EQ(host.ExecNull(id), 0);
        EXPECT_EQ(host.VariableLog(), (Log{{kStatus, L"Invalid window handle"}}));
    }
}

TEST_F(OrvisaTest, SmoothCornersCutTheRegionToARoundedRectangle) {
    HWND button = Button();
    host.ClearLog();
    EXPECT_EQ(Smooth(button, L"20"), 1);
    EXPECT_EQ(host.VariableLog(), (Log{{kStatus, L"OK"}}));

    const frame::unique_hrgn region = WindowRegion(button);
    ASSERT_TRUE(region);
    const POINT outside[] = {{1, 1},  {4, 4},  {198, 1},  {195, 4},
                             {1, 98}, {4, 95}, {198, 98}, {195, 95}};
    for (const POINT& at : outside) {
        EXPECT_FALSE(InRegion(region, at.x, at.y)) << at.x << "," << at.y;
    }
    const POINT inside[] = {{100, 50}, {12, 12}, {188, 12}, {12, 88}, {188, 88},
                            {100, 1},  {1, 50},  {198, 50}, {100, 98}};
    for (const POINT& at : inside) {
        EXPECT_TRUE(InRegion(region, at.x, at.y)) << at.x << "," << at.y;
    }
    ExpectSpansTheObject(region);
}

// A radius past half the smaller side gives the pill of half that side, in the region and
// in the border alike, never arcs that cross (a lens, a bow tie, spikes past the object).
TEST_F(OrvisaTest, ARadiusPastHalfTheSmallerSideGivesAPill) {
    const PanelClass panels;
    HWND smooth = panels.Create(host.MainWindow(), 20, 20, 140, 80);
    HWND bordered = panels.Create(host.MainWindow(), 200, 20, 140, 80);
    ASSERT_EQ(Smooth(smooth, L"40"), 1);
    const frame::unique_hrgn pill = WindowRegion(smooth);
    ASSERT_TRUE(pill);
    RECT box{};
    GetRgnBox(pill.get(), &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 140);
    EXPECT_EQ(box.bottom, 80);
    for (const POINT& at : {POINT{70, 0}, POINT{70, 79}, POINT{0, 40}, POINT{139, 40},
                            POINT{20, 20}, POINT{119, 59}}) {
        EXPECT_TRUE(InRegion(pill, at.x, at.y)) << at.x << "," << at.y;
    }
    for (const POINT& at : {POINT{0, 0}, POINT{139, 0}, POINT{0, 79}, POINT{139, 79}, POINT{10, 10},
                            POINT{129, 69}}) {
        EXPECT_FALSE(InRegion(pill, at.x, at.y)) << at.x << "," << at.y;
    }
    ASSERT_EQ(Border(bordered, L"40", L"6", L"255,0,0"), 1);
    const std::vector<uint32_t> pillBorder = ShownPixels(bordered);

    for (const wchar_t* radius : {L"60", L"75", L"100", L"200", L"2147483647"}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        ASSERT_EQ(Smooth(smooth, radius), 1);
        EXPECT_TRUE(EqualRgn(WindowRegion(smooth).get(), pill.get()));
        ASSERT_EQ(Border(bordered, radius, L"6", L"255,0,0"), 1);
        EXPECT_TRUE(ShownPixels(bordered) == pillBorder) << "the border differs from the pill's";
    }
}

// The border's pixels in one row or column, from one side inward, until the first that is not
// the border's colour.
int ColourRun(const std::vector<uint32_t>& pixels, int width, int x, int y, int dx, int dy,
              uint32_t colour) {
    int run = 0;
    while (x >= 0 && y >= 0 && x < width && pixels[static_cast<size_t>(y * width + x)] == colour) {
        ++run;
        x += dx;
        y += dy;
    }
    return run;
}

// Whether the pixels from (x, y) on, `length` steps of (dx, dy), are all of the colour.
bool Unbroken(const std::vector<uint32_t>& pixels, int width, int x, int y, int dx, int dy,
              int length, uint32_t colour) {
    for (int step = 0; step < length; ++step, x += dx, y += dy) {
        if (pixels[static_cast<size_t>(y * width + x)] != colour) {
            return false;
        }
    }
    return true;
}

// The border shows as many pixels inside the right and bottom sides as inside the left and
// top ones (the rasteriser's own width for the pen), and even the thinnest runs unbroken
// along all four sides. Measured where the sides are straight: a pill's ends are all arc.
TEST_F(OrvisaTest, TheBorderShowsTheSameWidthOnEverySide) {
    const PanelClass panels;
    constexpr uint32_t kRedPixel = 0x00FF0000;
    struct Shape {
        int width;
        int height;
        int radius;
    };
    for (const Shape& shape : {Shape{200, 100, 20}, Shape{141, 81, 1}, Shape{140, 80, 40},
                               Shape{61, 120, 200}, Shape{200, 100, 0}, Shape{120, 61, -5}}) {
        const int w = shape.width;
        const int h = shape.height;
        // A radius of 0 or below: a square border.
        const int diameter = std::max(0, std::min({2 * shape.radius, w, h}));
        const int corner = diameter / 2;
        const bool straightRows = w - diameter > 0;
        const bool straightColumns = h - diameter > 0;
        // The straight part of each side, less a pixel at each end, where the arcs join it.
        const SIZE straight{w - diameter - 2, h - diameter - 2};
        HWND object = panels.Create(host.MainWindow(), 20, 20, w, h);
        for (int width : {1, 2, 3, 4, 5, 10, 11, 20}) {
            SCOPED_TRACE(testing::Message()
                         << w << "x" << h << " radius " << shape.radius << " width " << width);
            ASSERT_EQ(Border(object, std::to_wstring(shape.radius).c_str(),
                             std::to_wstring(width).c_str(), L"255,0,0"),
                      1);
            const std::vector<uint32_t> pixels = ShownPixels(object);
            if (straightRows) {
                const int top = ColourRun(pixels, w, w / 2, 0, 0, 1, kRedPixel);
                EXPECT_GT(top, 0);
                EXPECT_EQ(ColourRun(pixels, w, w / 2, h - 1, 0, -1, kRedPixel), top) << "bottom";
                EXPECT_TRUE(Unbroken(pixels, w, corner + 1, 0, 1, 0, straight.cx, kRedPixel));
                EXPECT_TRUE(Unbroken(pixels, w, corner + 1, h - 1, 1, 0, straight.cx, kRedPixel))
                    << "bottom";
            }
            if (straightColumns) {
                const int left = ColourRun(pixels, w, 0, h / 2, 1, 0, kRedPixel);
                EXPECT_GT(left, 0);
                EXPECT_EQ(ColourRun(pixels, w, w - 1, h / 2, -1, 0, kRedPixel), left) << "right";
                EXPECT_TRUE(Unbroken(pixels, w, 0, corner + 1, 0, 1, straight.cy, kRedPixel));
                EXPECT_TRUE(Unbroken(pixels, w, w - 1, corner + 1, 0, 1, straight.cy, kRedPixel))
                    << "right";
            }
            if (straightRows && straightColumns) {
                EXPECT_EQ(ColourRun(pixels, w, 0, h / 2, 1, 0, kRedPixel),
                          ColourRun(pixels, w, w / 2, 0, 0, 1, kRedPixel))
                    << "left and top";
            }
        }
        DestroyWindow(object);
    }
}

// An object that grows (tamblor or the host resizing it) gets the region of its new size, and
// its border runs along its new edges; one that only moves keeps its region.
TEST_F(OrvisaTest, TheRegionFollowsTheObjectsSize) {
    const PanelClass panels;
    HWND smooth = panels.Create(host.MainWindow(), 10, 10, 100, 50);
    HWND bordered = panels.Create(host.MainWindow(), 10, 150, 100, 50);
    ASSERT_EQ(Smooth(smooth, L"10"), 1);
    ASSERT_EQ(Border(bordered, L"10", L"4", L"255,0,0"), 1);
    for (HWND object : {smooth, bordered}) {
        SetWindowPos(object, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        host.PumpMessages();
        const frame::unique_hrgn region = WindowRegion(object);
        ExpectBox(region, 200, 100);
        for (const POINT& at : {POINT{199, 50}, POINT{100, 99}, POINT{150, 75}}) {
            EXPECT_TRUE(InRegion(region, at.x, at.y)) << at.x << "," << at.y;
        }
        EXPECT_FALSE(InRegion(region, 199, 99));
    }
    constexpr uint32_t kRedPixel = 0x00FF0000;
    const std::vector<uint32_t> pixels = ShownPixels(bordered);
    const int left = ColourRun(pixels, 200, 0, 50, 1, 0, kRedPixel);
    EXPECT_EQ(left, 2); // a 4-pixel pen, half of it inside
    EXPECT_EQ(ColourRun(pixels, 200, 199, 50, -1, 0, kRedPixel), left);
    EXPECT_EQ(ColourRun(pixels, 200, 100, 0, 0, 1, kRedPixel), left);
    EXPECT_EQ(ColourRun(pixels, 200, 100, 99, 0, -1, kRedPixel), left);
    EXPECT_EQ(PixelAt(pixels, 200, 98, 25), 0x00FFFFFFu) << "the old right edge is gone";

    // Moved, not resized: the region is the one it had.
    const frame::unique_hrgn before = WindowRegion(smooth);
    SetWindowPos(smooth, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(EqualRgn(WindowRegion(smooth).get(), before.get()));

    // Undone, it is rectangular at every size.
    EXPECT_EQ(Undo(smooth), 1);
    SetWindowPos(smooth, nullptr, 0, 0, 120, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(WindowRegion(smooth));
}

// The region covers the whole window rectangle: an object with a frame of its own keeps all
// of it, its right and bottom edges as well as its top and left ones.
TEST_F(OrvisaTest, AFramedObjectKeepsItsFrame) {
    const PanelClass panels;
    struct Frame {
        const char* name;
        DWORD style;
        DWORD exStyle;
    };
    for (const Frame& kind :
         {Frame{"border", WS_BORDER, 0}, Frame{"client edge", 0, WS_EX_CLIENTEDGE},
          Frame{"scroll bar", WS_VSCROLL, 0}}) {
        SCOPED_TRACE(kind.name);
        HWND framed = panels.Create(host.MainWindow(), 20, 20, 200, 100, kind.style, kind.exStyle);
        RECT rect{};
        GetWindowRect(framed, &rect);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        const std::vector<uint32_t> square = ShownPixels(framed);
        ASSERT_EQ(Smooth(framed, L"20"), 1);
        const frame::unique_hrgn region = WindowRegion(framed);
        ExpectBox(region, width, height);
        EXPECT_FALSE(InRegion(region, 0, 0));
        EXPECT_FALSE(InRegion(region, width - 1, height - 1));
        const std::vector<uint32_t> rounded = ShownPixels(framed);
        for (const POINT& at : {POINT{width - 1, height / 2}, POINT{width / 2, height - 1},
                                POINT{0, height / 2}, POINT{width / 2, 0}}) {
            EXPECT_EQ(PixelAt(rounded, width, at.x, at.y), PixelAt(square, width, at.x, at.y))
                << "the frame at " << at.x << "," << at.y;
        }
        DestroyWindow(framed);
    }
}

// Counts orvisa's rectangular regions, passing each call on to the system.
int rectangleRegions = 0;
HRGN WINAPI CountRectangleRegion(int left, int top, int right, int bottom) {
    ++rectangleRegions;
    return CreateRectRgn(left, top, right, bottom);
}

// Nothing to round: the plain client rectangle, taken as a rectangle rather than built from
// arcs of size zero or below (GDI+ implementations disagree on those).
TEST_F(OrvisaTest, RadiusZeroOrBelowGivesTheWholeRectangle) {
    HWND button = Button();
    const standin::ImportPatch count(host.Module(), "gdi32.dll", "CreateRectRgn",
                                     reinterpret_cast<void*>(&CountRectangleRegion));
    ASSERT_TRUE(count.Active());
    for (const wchar_t* radius : {L"0", L"-1", L"-20", L"-2147483648"}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        ASSERT_EQ(Smooth(button, L"20"), 1); // a rounded region first, to be replaced
        rectangleRegions = 0;
        EXPECT_EQ(Smooth(button, radius), 1);
        EXPECT_EQ(rectangleRegions, 1);
        frame::unique_hrgn region(CreateRectRgn(0, 0, 0, 0));
        EXPECT_EQ(GetWindowRgn(button, region.get()), SIMPLEREGION);
        ExpectSpansTheObject(region);
    }

    // The radius of the smooth action may be absent as well.
    ParamBlock noRadius{HandleText(button), std::nullopt};
    EXPECT_EQ(host.Exec(1, noRadius), 1);
    frame::unique_hrgn region(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(GetWindowRgn(button, region.get()), SIMPLEREGION);
}

// The smooth and border actions find out at the client rectangle; undo has nothing to
// restore and says so, as for window 0.
TEST_F(OrvisaTest, HandlesThatAreNotWindowsFail) {
    HWND gone = Button();
    DestroyWindow(gone);
    for (const std::wstring& handle : {HandleText(gone), std::wstring(L"123456789")}) {
        ParamBlock smooth{handle, L"20"};
        EXPECT_EQ(host.Exec(1, smooth), 0);
        EXPECT_EQ(Status(), L"Failed to get client rect");
        ParamBlock border{handle, L"20", L"10", L"1,2,3"};
        EXPECT_EQ(host.Exec(2, border), 0);
        EXPECT_EQ(Status(), L"Failed to get client rect");
        ParamBlock undo{handle};
        host.ClearLog();
        EXPECT_EQ(host.Exec(3, undo), 0);
        EXPECT_EQ(host.VariableLog(), (Log{{kStatus, L"Invalid window handle"}}));
    }
}

// Wine installs any region on any window, so the refusal comes from a stand-in for
// SetWindowRgn in orvisa's import table; it refuses only after the client rectangle, the DC
// and the graphics object were all obtained, as the system does.
int refusedRegions = 0;
int WINAPI RefuseRegion(HWND, HRGN, BOOL) {
    ++refusedRegions;
    return 0;
}

TEST_F(OrvisaTest, ARefusedRegionIsReportedAsAFailedRegionAndInstallsNoBorder) {
    HWND button = Button();
    const LONG_PTR original = Procedure(button);
    // Before the first action, so that the GDI+ functions are counted too; the region GDI+
    // makes, and the rectangle of radius 0, stay orvisa's to delete when they are refused.
    std::optional<standin::GdiObjectCount> count(std::in_place, host.Module());
    ASSERT_TRUE(count->Active());
    {
        const standin::ImportPatch refuse(host.Module(), "user32.dll", "SetWindowRgn",
                                          reinterpret_cast<void*>(&RefuseRegion));
        ASSERT_TRUE(refuse.Active());
        refusedRegions = 0;
        host.ClearLog();
        EXPECT_EQ(Smooth(button, L"20"), 0);
        EXPECT_EQ(host.VariableLog(), (Log{{kStatus, L"Failed to create smooth region"}}));
        host.ClearLog();
        EXPECT_EQ(Border(button, L"20", L"10", L"255,0,0"), 0);
        EXPECT_EQ(host.VariableLog(), (Log{{kStatus, L"Failed to create region"}}));
        EXPECT_EQ(Smooth(button, L"0"), 0);
        EXPECT_EQ(refusedRegions, 3);
    }
    EXPECT_GE(count->Created(), 3u);
    EXPECT_EQ(count->Live(), 0u) << "a refused region was left behind";
    // A region the window took is the window's, not one left behind.
    ASSERT_EQ(Smooth(button, L"20"), 1);
    EXPECT_EQ(count->Live(), 0u);
    ASSERT_EQ(Undo(button), 1);
    count.reset();
    EXPECT_EQ(Procedure(button), original);
    ExpectNoBorder(button, kRed);
    EXPECT_FALSE(WindowRegion(button));
}

TEST_F(OrvisaTest, TheBorderIsPaintedOverTheObjectInItsColour) {
    HWND button = Button();
    const LONG_PTR original = Procedure(button);
    host.ClearLog();
    EXPECT_EQ(Border(button, L"20", L"10", L"255,0,0"), 1);
    EXPECT_EQ(host.VariableLog(), (Log{{kStatus, L"OK"}}));
    EXPECT_NE(Procedure(button), original);
    ExpectBorderColour(button, kRed);
    EXPECT_NE(PixelNow(button, 100, 50), kRed);
    const frame::unique_hrgn region = WindowRegion(button);
    ASSERT_TRUE(region);
    EXPECT_FALSE(InRegion(region, 1, 1));
    EXPECT_TRUE(InRegion(region, 12, 12));
    // The procedure hands every other message on.
    SetWindowTextW(button, L"Renamed");
    wchar_t text[16] = {};
    GetWindowTextW(button, text, 16);
    EXPECT_STREQ(text, L"Renamed");
}

TEST_F(OrvisaTest, WithoutAColourTheBorderIsBlack) {
    HWND button = Button();
    ParamBlock parameters{HandleText(button), L"20", L"10", std::nullopt};
    EXPECT_EQ(host.Exec(2, parameters), 1);
    ExpectBorderColour(button, RGB(0, 0, 0));
}

TEST_F(OrvisaTest, ColourTextsAreReadLeniently) {
    HWND button = Button();
    const std::pair<const wchar_t*, COLORREF> cases[] = {
        {L"255,0,0", RGB(255, 0, 0)},     {L"  10 , 20 ,  30 ", RGB(10, 20, 30)},
        {L"300,-5,abc", RGB(255, 0, 0)},  {L"1,2,3,4", RGB(1, 2, 3)},
        {L"0,128,255", RGB(0, 128, 255)},
    };
    for (const auto& [text, colour] : cases) {
        EXPECT_EQ(Border(button, L"20", L"10", text), 1);
        ExpectBorderColour(button, colour);
    }
}

TEST_F(OrvisaTest, AMalformedColourIsRejectedBeforeAnythingElse) {
    HWND button = Button();
    const LONG_PTR original = Procedure(button);
    for (const std::wstring& handle : {HandleText(button), std::wstring(L"0")}) {
        for (const wchar_t* colour : {L"1,2", L"", L"255 0 0"}) {
            host.ClearLog();
            ParamBlock parameters{handle, L"20", L"10", colour};
            EXPECT_EQ(host.Exec(2, parameters), 0);
            EXPECT_EQ(host.VariableLog(), (Log{{kStatus, L"Invalid RGB format. Use: R,G,B"}}));
        }
    }
    EXPECT_FALSE(WindowRegion(button));
    EXPECT_EQ(Procedure(button), original);
}

TEST_F(OrvisaTest, ASecondBorderUpdatesTheRecordWithoutInstallingAgain) {
    HWND button = Button();
    const LONG_PTR original = Procedure(button);
    ASSERT_EQ(Border(button, L"20", L"10", L"255,0,0"), 1);
    const LONG_PTR bordered = Procedure(button);
    ASSERT_EQ(Border(button, L"10", L"10", L"0,0,255"), 1);
    EXPECT_EQ(Procedure(button), bordered);
    ExpectBorderColour(button, kBlue);

    // Had it been installed twice, undo would put the border procedure back on itself.
    EXPECT_EQ(Undo(button), 1);
    EXPECT_EQ(Procedure(button), original);
    EXPECT_FALSE(WindowRegion(button));
    ExpectNoBorder(button, kBlue);
    SetWindowTextW(button, L"Still alive");
}

// Rounding a bordered object again takes its border along: the border follows the new
// radius, as one made with it would, instead of being cut at every corner.
TEST_F(OrvisaTest, SmoothingABorderedObjectGivesItsBorderTheNewRadius) {
    const PanelClass panels;
    HWND object = panels.Create(host.MainWindow(), 20, 20, 200, 100);
    HWND reference = panels.Create(host.MainWindow(), 20, 140, 200, 100);
    ASSERT_EQ(Border(object, L"20", L"6", L"255,0,0"), 1);
    for (const wchar_t* radius : {L"40", L"5", L"0", L"20"}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        host.ClearLog();
        ASSERT_EQ(Smooth(object, radius), 1);
        EXPECT_EQ(host.VariableLog(), (Log{{kStatus, L"OK"}}));
        ASSERT_EQ(Border(reference, radius, L"6", L"255,0,0"), 1);
        EXPECT_TRUE(EqualRgn(WindowRegion(object).get(), WindowRegion(reference).get()));
        EXPECT_TRUE(ShownPixels(object) == ShownPixels(reference))
            << "the border does not follow the new radius";
    }
    // Still the same border: its width and colour are kept, and undo restores it once.
    EXPECT_EQ(Undo(object), 1);
    EXPECT_FALSE(WindowRegion(object));
    EXPECT_NE(PaintedPixel(object, 100, 1), kRed);
}

TEST_F(OrvisaTest, UndoRestoresProcedureAndShapeAtOnce) {
    HWND button = Button();
    const LONG_PTR original = Procedure(button);
    ASSERT_EQ(Border(button, L"20", L"10", L"255,0,0"), 1);
    ExpectBorderColour(button, kRed);
    host.ClearLog();
    EXPECT_EQ(Undo(button), 1);
    EXPECT_EQ(host.VariableLog(), (Log{{kStatus, L"OK"}}));
    EXPECT_EQ(Procedure(button), original);
    EXPECT_FALSE(WindowRegion(button));
    EXPECT_NE(PixelNow(button, 100, 2), kRed); // repainted before the action returned

    // No longer bordered: message 2 leaves its new smooth region alone.
    ASSERT_EQ(Smooth(button, L"20"), 1);
    host.Message(2);
    EXPECT_TRUE(WindowRegion(button));

    // A window that was never rounded loses whatever region it has.
    HWND plain = Button();
    SetWindowRgn(plain, CreateRectRgn(0, 0, 50, 50), TRUE);
    EXPECT_EQ(Undo(plain), 1);
    EXPECT_FALSE(WindowRegion(plain));
    EXPECT_EQ(Status(), L"OK");
}

TEST_F(OrvisaTest, MessageTwoRestoresEveryBorderedObjectButNotSmoothOnes) {
    HWND first = Button();
    HWND second = host.CreateChild(240, 20, 200, 100, L"BUTTON", L"Second");
    HWND smooth = host.CreateChild(20, 140, 200, 100, L"STATIC", L"Smooth");
    const LONG_PTR firstProcedure = Procedure(first);
    const LONG_PTR secondProcedure = Procedure(second);
    ASSERT_EQ(Border(first, L"20", L"10", L"255,0,0"), 1);
    ASSERT_EQ(Border(second, L"5", L"10", L"0,0,255"), 1);
    ASSERT_EQ(Smooth(smooth, L"20"), 1);
    ExpectBorderColour(second, kBlue);
    host.ClearLog();

    EXPECT_EQ(host.Message(2), 0);
    EXPECT_TRUE(host.VariableLog().empty());
    EXPECT_EQ(Procedure(first), firstProcedure);
    EXPECT_EQ(Procedure(second), secondProcedure);
    EXPECT_FALSE(WindowRegion(first));
    EXPECT_FALSE(WindowRegion(second));
    EXPECT_NE(PixelNow(first, 100, 2), kRed);
    EXPECT_NE(PixelNow(second, 100, 2), kBlue);
    const frame::unique_hrgn kept = WindowRegion(smooth);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(InRegion(kept, 1, 1));
    // It keeps following its size, too.
    SetWindowPos(smooth, nullptr, 0, 0, 300, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectBox(WindowRegion(smooth), 300, 120);

    // The records are gone: a new border installs again, and undo restores it again.
    ASSERT_EQ(Border(first, L"20", L"10", L"0,0,255"), 1);
    EXPECT_NE(Procedure(first), firstProcedure);
    ExpectBorderColour(first, kBlue);
    EXPECT_EQ(Undo(first), 1);
    EXPECT_EQ(Procedure(first), firstProcedure);
}

// A pen of a million pixels covers the object whichever its shape; the object stays
// responsive, and the width is kept as given for when the object grows.
TEST_F(OrvisaTest, AHugeBorderCoversTheWholeObjectAndPaintsPromptly) {
    HWND square = host.CreateChild(20, 20, 100, 100);
    ASSERT_EQ(Border(square, L"10", L"1000000", L"255,0,0"), 1);
    const POINT covered[] = {{50, 50}, {15, 15}, {85, 85}, {50, 2}, {2, 50}};
    for (int round = 0; round < 3; ++round) {
        for (const POINT& at : covered) {
            EXPECT_EQ(PaintedPixel(square, at.x, at.y), kRed) << at.x << "," << at.y;
        }
    }
    SetWindowPos(square, nullptr, 0, 0, 400, 400, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_EQ(Smooth(square, L"10"), 1); // the region of the new size
    for (const POINT& at : {POINT{200, 200}, POINT{50, 350}, POINT{390, 200}}) {
        EXPECT_EQ(PaintedPixel(square, at.x, at.y), kRed) << at.x << "," << at.y;
    }
    EXPECT_EQ(Undo(square), 1);
    EXPECT_NE(PaintedPixel(square, 200, 200), kRed);
}

TEST_F(OrvisaTest, ActionsWorkBeforeTheHostSuppliesSetVariable) {
    host.Register({.setVariable = false});
    HWND button = Button();
    EXPECT_EQ(Border(button, L"20", L"10", L"255,0,0"), 1);
    ExpectBorderColour(button, kRed);
    EXPECT_EQ(Undo(button), 1);
    EXPECT_TRUE(host.VariableLog().empty());
}

// Wine keeps windows and menus in one table of user handles, reuses freed slots last-freed
// first and counts a 16-bit generation per slot into the handle. Cycling cheap menus through
// the slot of a destroyed window brings its generation round until the next window created
// gets exactly the destroyed window's handle.
HWND CreateWindowWithHandle(Host& host, HWND wanted, const wchar_t* className) {
    const auto value = reinterpret_cast<uintptr_t>(wanted);
    const WORD generation = HIWORD(value);
    const WORD previous = generation == 1 ? WORD{0xfffe} : static_cast<WORD>(generation - 1);
    const uintptr_t justBefore = uintptr_t{previous} << 16 | LOWORD(value);
    for (int round = 0; round < 70'000; ++round) {
        HMENU menu = CreateMenu();
        const bool last = reinterpret_cast<uintptr_t>(menu) == justBefore;
        DestroyMenu(menu);
        if (last) {
            break;
        }
    }
    return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE, 20, 20, 200, 100,
                           host.MainWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST_F(OrvisaTest, AWindowThatGetsTheHandleOfADestroyedBorderedOneIsANewWindow) {
    HWND button = Button();
    const LONG_PTR buttonProcedure = Procedure(button);
    ASSERT_EQ(Border(button, L"20", L"10", L"255,0,0"), 1);
    DestroyWindow(button);
    host.PumpMessages();

    HWND label = CreateWindowWithHandle(host, button, L"STATIC");
    ASSERT_EQ(label, button) << "the handle was not handed out again";
    const LONG_PTR labelProcedure = Procedure(label);
    ASSERT_NE(labelProcedure, buttonProcedure);

    // Message 2 must not take the label for the bordered button.
    ASSERT_EQ(Smooth(label, L"20"), 1);
    host.Message(2);
    EXPECT_TRUE(WindowRegion(label));

    EXPECT_EQ(Border(label, L"20", L"10", L"0,0,255"), 1);
    EXPECT_NE(Procedure(label), labelProcedure); // installed on the new window
    ExpectBorderColour(label, kBlue);
    EXPECT_EQ(Undo(label), 1);
    EXPECT_EQ(Procedure(label), labelProcedure); // not the dead button's procedure
    DestroyWindow(label);
}

TEST_F(OrvisaTest, UnloadingPutsTheProceduresOfBorderedObjectsBack) {
    HWND first = Button();
    HWND second = host.CreateChild(240, 20, 200, 100, L"BUTTON", L"Second");
    const LONG_PTR firstProcedure = Procedure(first);
    const LONG_PTR secondProcedure = Procedure(second);
    ASSERT_EQ(Border(first, L"20", L"10", L"255,0,0"), 1);
    ASSERT_EQ(Border(second, L"20", L"10", L"255,0,0"), 1);
    ExpectBorderColour(first, kRed);

    host.Unload();
    EXPECT_EQ(Procedure(first), firstProcedure);
    EXPECT_EQ(Procedure(second), secondProcedure);
    // With the code gone, every one of these would crash through a stale procedure.
    ExpectNoBorder(first, kRed);
    SetWindowTextW(second, L"After unload");
    PostMessageW(first, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    host.PumpMessages();
    DestroyWindow(second);

    // A new instance starts with an empty registry; GDI+ was left running and works again.
    ASSERT_TRUE(host.Load(L"orvisa.dll"));
    host.Init();
    host.Register();
    EXPECT_EQ(Border(first, L"20", L"10", L"0,0,255"), 1);
    ExpectBorderColour(first, kBlue);
    EXPECT_EQ(Undo(first), 1);
    EXPECT_EQ(Procedure(first), firstProcedure);
}

} // namespace
