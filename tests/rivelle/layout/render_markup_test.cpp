// RenderMarkup with real GDI into memory contexts. Each case is compared pixel by pixel with
// a picture drawn directly with GDI at the positions the layout rules give, from the fonts'
// own measurements, so a wrong font, colour, position or image rectangle shows as a
// difference.
#include "host/standin_host.h"

#include "render_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A white 32-bit top-down bitmap selected into a memory context.
class Surface {
public:
    Surface(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        Fill({0, 0, width, height}, kWhite);
        SetBkMode(dc_, TRANSPARENT);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }

    COLORREF At(int x, int y) const {
        GdiFlush();
        const uint32_t pixel = bits_[static_cast<size_t>(y) * width_ + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    void Fill(RECT rect, COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc_, &rect, brush);
        DeleteObject(brush);
    }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// Arial as a run of the markup asks for it.
struct Font {
    int size = 16;
    bool bold = false;
    const wchar_t* face = L"Arial";
};

class FontInDc {
public:
    FontInDc(HDC dc, const Font& font)
        : dc_(dc), font_(CreateFontW(font.size, 0, 0, 0, font.bold ? 700 : 400, 0, 0, 0, 0, 0, 0,
                                     0, 0, font.face)),
          previous_(SelectObject(dc, font_)) {}
    FontInDc(const FontInDc&) = delete;
    FontInDc& operator=(const FontInDc&) = delete;
    ~FontInDc() {
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

TEXTMETRICW MetricsOf(const Font& font) {
    Surface scratch(1, 1);
    const FontInDc selected(scratch.dc(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(scratch.dc(), &metrics);
    return metrics;
}

int WidthOf(const std::wstring& text, const Font& font) {
    Surface scratch(1, 1);
    const FontInDc selected(scratch.dc(), font);
    SIZE size{};
    GetTextExtentPoint32W(scratch.dc(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void DrawDirect(Surface& surface, int x, int y, const std::wstring& text, const Font& font,
                COLORREF color = 0) {
    const FontInDc selected(surface.dc(), font);
    SetTextColor(surface.dc(), color);
    TextOutW(surface.dc(), x, y, text.c_str(), static_cast<int>(text.size()));
}

// Differing pixels, with the first few listed.
::testing::AssertionResult SamePixels(const Surface& actual, const Surface& expected) {
    int differences = 0;
    std::string listed;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.At(x, y) != expected.At(x, y)) {
                if (++differences <= 5) {
                    char line[96];
                    wsprintfA(line, " (%d,%d): %06lx, expected %06lx", x, y, actual.At(x, y),
                              expected.At(x, y));
                    listed += line;
                }
            }
        }
    }
    if (differences == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differences << " pixels differ:" << listed;
}

// Smallest rectangle holding every pixel of `color`; empty when there is none.
RECT Extent(const Surface& surface, COLORREF color) {
    RECT box{surface.width(), surface.height(), 0, 0};
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if (surface.At(x, y) == color) {
                box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                       std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

// A 24-bit bottom-up BMP whose left half is `left` and right half `right`.
void WriteBmp(const std::wstring& path, int width, int height, COLORREF left, COLORREF right) {
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t imageSize = static_cast<uint32_t>(stride * height);
    std::vector<unsigned char> file(54 + imageSize, 0);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<unsigned char>(value >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, imageSize);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF color = x < width / 2 ? left : right;
            unsigned char* pixel = &file[54 + static_cast<size_t>(y) * stride + x * 3];
            pixel[0] = GetBValue(color);
            pixel[1] = GetGValue(color);
            pixel[2] = GetRValue(color);
        }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

struct Options {
    bool wordWrap = false;
    bool center = false;
    float lineHeight = 1.2f;
};

class RenderMarkupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.Load(L"rivellelayoutprobe.dll"));
        host_.Init();
        host_.Register();
        render_ = reinterpret_cast<ProbeRenderFn>(
            reinterpret_cast<void*>(GetProcAddress(host_.Module(), "ProbeRender")));
        ASSERT_NE(render_, nullptr);

        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"rivelle_layout_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        WriteBmp(Picture(), 200, 50, kRed, kBlue);
    }
    void TearDown() override {
        DeleteFileW(Picture().c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    std::wstring Picture() const { return folder_ + L"\\halves.bmp"; }

    // Draws into `surface` and checks that the context's font is the one it had before.
    void Render(Surface& surface, const std::wstring& text, Options options = {},
                RECT rect = {0, 0, 400, 100}) {
        const HGDIOBJ fontBefore = GetCurrentObject(surface.dc(), OBJ_FONT);
        EXPECT_EQ(render_(surface.dc(), &rect, text.c_str(), options.wordWrap, options.center,
                          options.lineHeight),
                  1);
        EXPECT_EQ(GetCurrentObject(surface.dc(), OBJ_FONT), fontBefore);
    }

    standin::Host host_;
    ProbeRenderFn render_ = nullptr;
    std::wstring folder_;
};

TEST_F(RenderMarkupTest, RunsInTheirOwnFontAndColourFollowEachOther) {
    Surface actual(400, 100);
    SetTextColor(actual.dc(), kGreen);
    Render(actual, L"<color=red>Hello </color><b>World</b><color=#0000FF>!");
    // The colour of the last run stays set.
    EXPECT_EQ(GetTextColor(actual.dc()), kBlue);

    Surface expected(400, 100);
    const Font plain;
    const Font bold{16, true};
    const int hello = WidthOf(L"Hello ", plain);
    const int world = WidthOf(L"World", bold);
    DrawDirect(expected, 4, 4, L"Hello ", plain, kRed);
    DrawDirect(expected, 4 + hello, 4, L"World", bold);
    DrawDirect(expected, 4 + hello + world, 4, L"!", plain, kBlue);
    EXPECT_TRUE(SamePixels(actual, expected));

    // Bold ink is wider than plain ink.
    Surface plainInk(400, 100);
    Surface boldInk(400, 100);
    Render(plainInk, L"<color=red>World");
    Render(boldInk, L"<color=red><b>World");
    const RECT plainBox = Extent(plainInk, kRed);
    const RECT boldBox = Extent(boldInk, kRed);
    EXPECT_GT(boldBox.right - boldBox.left, plainBox.right - plainBox.left);
}

TEST_F(RenderMarkupTest, RunsOfMixedSizesShareTheReferenceBaseline) {
    struct Case {
        const wchar_t* text;
        int referenceSize;
        std::vector<std::pair<std::wstring, int>> runs; // text and drawn size, in order
    };
    const Case cases[] = {
        {L"<size=10>small<size=30>BIG", 30, {{L"small", 10}, {L"BIG", 30}}},
        {L"<size=100>Big</size>x", 100, {{L"Big", 72}, {L"x", 16}}},
    };
    for (const Case& c : cases) {
        Surface actual(400, 140);
        Render(actual, c.text, {}, {0, 0, 400, 140});
        Surface expected(400, 140);
        const int referenceAscent = MetricsOf({c.referenceSize}).tmAscent;
        int x = 4;
        for (const auto& [text, size] : c.runs) {
            DrawDirect(expected, x, 4 + referenceAscent - MetricsOf({size}).tmAscent, text,
                       {size});
            x += WidthOf(text, {size});
        }
        EXPECT_TRUE(SamePixels(actual, expected)) << c.text;
    }
}

TEST_F(RenderMarkupTest, BreaksAndWrapsAdvanceTheLine) {
    const Font plain;
    const int hello = WidthOf(L"Hello ", plain);
    // (tmHeight + 2) x 1.2 of the reference font, truncated.
    const int wrapAdvance = static_cast<int>((MetricsOf(plain).tmHeight + 2.0) * 1.2f);
    struct Case {
        const wchar_t* text;
        Options options;
        int right;
        std::vector<std::tuple<std::wstring, int, int, int>> pieces; // text, x, y, size
    };
    const Case cases[] = {
        {L"Hello<br>World", {}, 400, {{L"Hello", 4, 4, 16}, {L"World", 4, 4 + 28, 16}}},
        {L"Hello<br>World",
         {false, false, 2.0f},
         400,
         {{L"Hello", 4, 4, 16}, {L"World", 4, 4 + 48, 16}}},
        {L"<size=40>Hi<br>Lo", {}, 400, {{L"Hi", 4, 4, 40}, {L"Lo", 4, 4 + 57, 40}}},
        // "World " no longer fits with its trailing space; "you" follows it on the new line.
        {L"Hello World you",
         {true, false, 1.2f},
         4 + hello + WidthOf(L"World ", plain) - 1 + 4,
         {{L"Hello ", 4, 4, 16},
          {L"World ", 4, 4 + wrapAdvance, 16},
          {L"you", 4 + WidthOf(L"World ", plain), 4 + wrapAdvance, 16}}},
    };
    for (const Case& c : cases) {
        Surface actual(400, 140);
        Render(actual, c.text, c.options, {0, 0, c.right, 140});
        Surface expected(400, 140);
        for (const auto& [text, x, y, size] : c.pieces) {
            DrawDirect(expected, x, y, text, {size});
        }
        EXPECT_TRUE(SamePixels(actual, expected)) << c.text;
    }
}

TEST_F(RenderMarkupTest, CentredRunsSitOnTheCentreLineOneOverTheOther) {
    Surface actual(400, 100);
    Render(actual, L"Hello <b>World</b>", {true, true, 1.2f});
    Surface expected(400, 100);
    DrawDirect(expected, 200 - WidthOf(L"Hello ", {}) / 2, 4, L"Hello ", {});
    DrawDirect(expected, 200 - WidthOf(L"World", {16, true}) / 2, 4, L"World", {16, true});
    EXPECT_TRUE(SamePixels(actual, expected));
}

TEST_F(RenderMarkupTest, ImagesAreStretchedWholeOntoTheirRectangle) {
    const std::wstring file = Picture();
    const int ab = WidthOf(L"ab", {});
    struct Case {
        std::wstring text;
        RECT image;    // where the 200 x 50 picture lands
        POINT after;   // where "ab" after the element is drawn
    };
    const Case cases[] = {
        {L"{img width=100}" + file + L"{/img}ab", {4, 4, 104, 29}, {104, 4}},
        {L"{img height=100}" + file + L"{/img}ab", {4, 4, 404, 104}, {404, 4}},
        {L"{img align=right}" + file + L"{/img}ab", {196, 4, 396, 54}, {4, 4}},
        {L"{img align=center width=100 height=20}" + file + L"{/img}ab",
         {150, 4, 250, 24},
         {4, 29}},
        // The key names a host variable; the layout hands the element's text as it stands.
        {L"ab{img}[Pictures]\\halves.bmp{/img}ab", {4 + ab, 4, 204 + ab, 54}, {204 + ab, 4}},
    };
    host_.SetVariable(L"Pictures", folder_);
    for (const Case& c : cases) {
        Surface actual(420, 120);
        Render(actual, c.text, {}, {0, 0, 400, 120});
        Surface expected(420, 120);
        const LONG middle = (c.image.left + c.image.right) / 2;
        expected.Fill({c.image.left, c.image.top, middle, c.image.bottom}, kRed);
        expected.Fill({middle, c.image.top, c.image.right, c.image.bottom}, kBlue);
        if (c.text.starts_with(L"ab")) {
            DrawDirect(expected, 4, 4, L"ab", {});
        }
        DrawDirect(expected, c.after.x, c.after.y, L"ab", {});
        EXPECT_TRUE(SamePixels(actual, expected)) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(RenderMarkupTest, AnImageThatCannotBeLoadedLeavesNoGap) {
    Surface actual(400, 100);
    Render(actual, L"ab{img width=50}" + folder_ + L"\\absent.bmp{/img}cd");
    Surface expected(400, 100);
    DrawDirect(expected, 4, 4, L"ab", {});
    DrawDirect(expected, 4 + WidthOf(L"ab", {}), 4, L"cd", {});
    EXPECT_TRUE(SamePixels(actual, expected));
}

} // namespace
