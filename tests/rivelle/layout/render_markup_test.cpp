// RenderMarkup with real GDI into memory contexts. Each case is compared pixel by pixel with
// a picture drawn directly with GDI at the positions the layout rules give, from the fonts'
// own measurements, so a wrong font, colour, position or image rectangle shows as a
// difference.
#include "tests/host/import_patch.h"
#include "host/standin_host.h"

#include "render_probe.h"
#include "surface.h"
#include "taking_turns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

using rivelle_test::Surface;
using rivelle_test::TakingTurns;

// Arial as a run of the markup asks for it.
struct Font {
    int size = 16;
    bool bold = false;
    const wchar_t* face = L"Arial";
};

class FontInDc {
public:
    FontInDc(HDC dc, const Font& font)
        : dc_(dc), font_(CreateFontW(font.size, 0, 0, 0, font.bold ? 700 : 400, 0, 0, 0, 0, 0, 0, 0,
                                     0, font.face)),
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
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(out);
    ASSERT_EQ(written, file.size());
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
        setFontMaker_ = reinterpret_cast<ProbeSetFontMakerFn>(
            reinterpret_cast<void*>(GetProcAddress(host_.Module(), "ProbeSetFontMaker")));
        ASSERT_NE(setFontMaker_, nullptr);
        renderKept_ = reinterpret_cast<ProbeRenderKeptFn>(
            reinterpret_cast<void*>(GetProcAddress(host_.Module(), "ProbeRenderKept")));
        ASSERT_NE(renderKept_, nullptr);
        forgetKept_ = reinterpret_cast<ProbeForgetKeptFn>(
            reinterpret_cast<void*>(GetProcAddress(host_.Module(), "ProbeForgetKept")));
        ASSERT_NE(forgetKept_, nullptr);
        releaseImages_ = reinterpret_cast<ProbeReleaseImagesFn>(
            reinterpret_cast<void*>(GetProcAddress(host_.Module(), "ProbeReleaseImages")));
        ASSERT_NE(releaseImages_, nullptr);
        releaseFontHolds_ = reinterpret_cast<ProbeReleaseFontHoldsFn>(
            reinterpret_cast<void*>(GetProcAddress(host_.Module(), "ProbeReleaseFontHolds")));
        ASSERT_NE(releaseFontHolds_, nullptr);
        setPictureLimits_ = reinterpret_cast<ProbeSetPictureLimitsFn>(
            reinterpret_cast<void*>(GetProcAddress(host_.Module(), "ProbeSetPictureLimits")));
        ASSERT_NE(setPictureLimits_, nullptr);

        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"rivelle_layout_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        WriteBmp(Picture(), 200, 50, kRed, kBlue);
    }
    void TearDown() override {
        setFontMaker_(nullptr);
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

    // Draws through the kept layout, as a display window's repaint does: 1 when it was kept.
    int RenderKept(Surface& surface, const std::wstring& text, Options options = {},
                   RECT rect = {0, 0, 400, 100}) {
        const HGDIOBJ fontBefore = GetCurrentObject(surface.dc(), OBJ_FONT);
        const int drawn = renderKept_(surface.dc(), &rect, text.c_str(), options.wordWrap,
                                      options.center, options.lineHeight);
        EXPECT_EQ(GetCurrentObject(surface.dc(), OBJ_FONT), fontBefore);
        return drawn;
    }

    standin::Host host_;
    ProbeRenderFn render_ = nullptr;
    ProbeRenderKeptFn renderKept_ = nullptr;
    ProbeForgetKeptFn forgetKept_ = nullptr;
    ProbeReleaseImagesFn releaseImages_ = nullptr;
    ProbeReleaseFontHoldsFn releaseFontHolds_ = nullptr;
    ProbeSetFontMakerFn setFontMaker_ = nullptr;
    ProbeSetPictureLimitsFn setPictureLimits_ = nullptr;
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
            DrawDirect(expected, x, 4 + referenceAscent - MetricsOf({size}).tmAscent, text, {size});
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

TEST_F(RenderMarkupTest, WrappedPiecesLookAsIfEachWereDrawnByItself) {
    // Italic, underlined and struck-out pieces, and right-to-left text, which the system
    // reorders within each call.
    const std::wstring hebrew = L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "
                                L"\u05D2\u05D3\u05D5\u05DC \u05DE\u05D0\u05D5\u05D3 "
                                L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
    struct Case {
        std::wstring text;
        std::wstring plain;
        Font font;
        bool italic, underline, strike;
    };
    const Case cases[] = {
        {L"<i><u>fjord fly off iffy jiff waffle</u></i>",
         L"fjord fly off iffy jiff waffle",
         {},
         true,
         true,
         false},
        {L"<s><b>strike these words out now</b></s>",
         L"strike these words out now",
         {16, true},
         false,
         false,
         true},
        {hebrew, hebrew, {}, false, false, false},
    };
    for (const Case& c : cases) {
        Surface actual(400, 140);
        Render(actual, c.text, {true, false, 1.2f}, {0, 0, 100, 140});
        // The same pieces at the same places, one TextOutW each.
        Surface expected(400, 140);
        HFONT font = CreateFontW(c.font.size, 0, 0, 0, c.font.bold ? 700 : 400, c.italic,
                                 c.underline, c.strike, 0, 0, 0, 0, 0, L"Arial");
        const HGDIOBJ previous = SelectObject(expected.dc(), font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(expected.dc(), &metrics);
        const int advance = static_cast<int>((MetricsOf({}).tmHeight + 2.0) * 1.2f);
        const int shift = MetricsOf({}).tmAscent - metrics.tmAscent;
        const std::wstring& text = c.plain;
        int x = 4;
        int y = 4;
        for (size_t start = 0; start < text.size();) {
            const size_t space = text.find(L' ', start);
            const size_t end = space == std::wstring::npos ? text.size() : space + 1;
            const std::wstring piece = text.substr(start, end - start);
            SIZE size{};
            GetTextExtentPoint32W(expected.dc(), piece.c_str(), static_cast<int>(piece.size()),
                                  &size);
            if (x + size.cx > 96 && x > 4) {
                x = 4;
                y += advance;
            }
            TextOutW(expected.dc(), x, y + shift, piece.c_str(), static_cast<int>(piece.size()));
            x += size.cx;
            start = end;
        }
        SelectObject(expected.dc(), previous);
        DeleteObject(font);
        EXPECT_TRUE(SamePixels(actual, expected)) << c.plain.size();
        EXPECT_GT(y, 4) << "the text did not wrap: " << c.plain.size() << " " << x;
    }
}

TEST_F(RenderMarkupTest, ScaledContextsGetEveryPieceWhereTheLayoutPutsIt) {
    // Logical units of two thirds of a pixel, and extra space after every character: each
    // piece is measured and drawn by itself in those units.
    const std::wstring text = L"Wrap these quite ordinary words across lines here";
    auto prepare = [](HDC dc, bool scaled) {
        if (scaled) {
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, 3, 3, nullptr);
            SetViewportExtEx(dc, 2, 2, nullptr);
        } else {
            SetTextCharacterExtra(dc, 1);
        }
    };
    for (const bool scaled : {true, false}) {
        Surface actual(400, 200);
        prepare(actual.dc(), scaled);
        Render(actual, text, {true, false, 1.2f}, {0, 0, 150, 300});

        Surface expected(400, 200);
        prepare(expected.dc(), scaled);
        HFONT font = CreateFontW(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
        const HGDIOBJ previous = SelectObject(expected.dc(), font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(expected.dc(), &metrics);
        const int advance = static_cast<int>((metrics.tmHeight + 2.0) * 1.2f);
        int x = 4;
        int y = 4;
        int lines = 1;
        for (size_t start = 0; start < text.size();) {
            const size_t space = text.find(L' ', start);
            const size_t end = space == std::wstring::npos ? text.size() : space + 1;
            SIZE size{};
            GetTextExtentPoint32W(expected.dc(), text.c_str() + start,
                                  static_cast<int>(end - start), &size);
            if (x + size.cx > 146 && x > 4) {
                x = 4;
                y += advance;
                ++lines;
            }
            TextOutW(expected.dc(), x, y, text.c_str() + start, static_cast<int>(end - start));
            x += size.cx;
            start = end;
        }
        SelectObject(expected.dc(), previous);
        DeleteObject(font);
        EXPECT_TRUE(SamePixels(actual, expected)) << (scaled ? "scaled" : "character extra");
        EXPECT_GT(lines, 2);
    }
}

TEST_F(RenderMarkupTest, ACentredLineIsCentredAsAWhole) {
    Surface actual(400, 100);
    Render(actual, L"Hello <b>World</b>", {true, true, 1.2f});
    Surface expected(400, 100);
    const int hello = WidthOf(L"Hello ", {});
    const int left = 200 - (hello + WidthOf(L"World", {16, true})) / 2;
    DrawDirect(expected, left, 4, L"Hello ", {});
    DrawDirect(expected, left + hello, 4, L"World", {16, true});
    EXPECT_TRUE(SamePixels(actual, expected));
}

TEST_F(RenderMarkupTest, ImagesAreStretchedWholeOntoTheirRectangle) {
    const std::wstring file = Picture();
    const int ab = WidthOf(L"ab", {});
    struct Case {
        std::wstring text;
        RECT image;  // where the 200 x 50 picture lands
        POINT after; // where "ab" after the element is drawn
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
        const size_t asked = host_.GetVariableRequests().size();
        Render(actual, c.text, {}, {0, 0, 400, 120});
        // The element's variables are read once per paint, not once per use.
        EXPECT_EQ(host_.GetVariableRequests().size() - asked,
                  c.text.find(L"[Pictures]") == std::wstring::npos ? 0u : 1u);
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

// How pictures are stretched is the caller's to choose: the mode the context has is used and
// kept.
TEST_F(RenderMarkupTest, TheCallersStretchModeIsLeftAsItIs) {
    for (const int mode : {BLACKONWHITE, COLORONCOLOR, HALFTONE}) {
        Surface actual(400, 100);
        SetStretchBltMode(actual.dc(), mode);
        Render(actual, L"{img width=50}" + Picture() + L"{/img}");
        EXPECT_EQ(GetStretchBltMode(actual.dc()), mode);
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

TEST_F(RenderMarkupTest, WhatReachesIntoTheVisibleAreaIsDrawn) {
    // A 300 by 40 bitmap under a larger rectangle: the image and the second line cross its
    // right and bottom edges; in the second case the rectangle starts above and left of it.
    const std::wstring file = Picture();
    const int abWidth = WidthOf(L"ab", {40});
    const int ascent40 = MetricsOf({40}).tmAscent;
    struct Case {
        std::wstring text;
        RECT rect;
        RECT image;
        std::vector<std::tuple<std::wstring, int, int, int>> texts; // text, x, y, size
    };
    const Case cases[] = {
        {L"{img align=right}" + file + L"{/img}ab<br>cd<br>ef",
         {0, 0, 400, 200},
         {196, 4, 396, 54},
         {{L"ab", 4, 4, 16}, {L"cd", 4, 32, 16}, {L"ef", 4, 60, 16}}},
        {L"<size=40>{img}" + file + L"{/img}ab",
         {-50, -30, 350, 200},
         {-46, -26, 154, 24},
         {{L"ab", 154, -26 + MetricsOf({40}).tmAscent - ascent40, 40}}},
        {L"<size=40>ab{img}" + file + L"{/img}",
         {-50, -30, 350, 200},
         {-46 + abWidth, -26, 154 + abWidth, 24},
         {{L"ab", -46, -26, 40}}},
    };
    for (const Case& c : cases) {
        Surface actual(300, 40);
        Render(actual, c.text, {}, c.rect);
        Surface expected(300, 40);
        const LONG middle = (c.image.left + c.image.right) / 2;
        expected.Fill({c.image.left, c.image.top, middle, c.image.bottom}, kRed);
        expected.Fill({middle, c.image.top, c.image.right, c.image.bottom}, kBlue);
        for (const auto& [text, x, y, size] : c.texts) {
            DrawDirect(expected, x, y, text, {size});
        }
        EXPECT_TRUE(SamePixels(actual, expected)) << std::string(c.text.begin(), c.text.end());
    }
}

// Fonts a paint asked for, and a face whose creation fails (every face when it is "*").
std::vector<LOGFONTW> requestedFonts;
std::wstring failingFace;

HFONT WINAPI RecordingFontMaker(const LOGFONTW* font) {
    requestedFonts.push_back(*font);
    if (failingFace == L"*" || failingFace == font->lfFaceName) {
        return nullptr;
    }
    return CreateFontIndirectW(font);
}

TEST_F(RenderMarkupTest, FontsAreMadeWithTheRunsStyleAndTheSystemDefaults) {
    requestedFonts.clear();
    failingFace.clear();
    setFontMaker_(&RecordingFontMaker);
    Surface surface(400, 100);
    Render(surface, L"<size=30></size>a<b><i><u><s><size=20><font=Courier New>b");
    struct Expected {
        LONG height;
        LONG weight;
        BYTE italic, underline, strike;
        const wchar_t* face;
    };
    const Expected expected[] = {
        {30, 400, 0, 0, 0, L"Arial"},       // the reference font
        {16, 400, 0, 0, 0, L"Arial"},       // 'a'
        {20, 700, 1, 1, 1, L"Courier New"}, // 'b'
    };
    ASSERT_EQ(requestedFonts.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const LOGFONTW& font = requestedFonts[i];
        EXPECT_EQ(font.lfHeight, expected[i].height) << i;
        EXPECT_EQ(font.lfWeight, expected[i].weight) << i;
        EXPECT_EQ(font.lfItalic, expected[i].italic) << i;
        EXPECT_EQ(font.lfUnderline, expected[i].underline) << i;
        EXPECT_EQ(font.lfStrikeOut, expected[i].strike) << i;
        EXPECT_STREQ(font.lfFaceName, expected[i].face) << i;
        const LONG zeros[] = {font.lfWidth,   font.lfEscapement,    font.lfOrientation,
                              font.lfCharSet, font.lfOutPrecision,  font.lfClipPrecision,
                              font.lfQuality, font.lfPitchAndFamily};
        EXPECT_EQ(std::count(std::begin(zeros), std::end(zeros), 0), std::ssize(zeros)) << i;
    }
}

TEST_F(RenderMarkupTest, ARunWhoseFontCannotBeMadeUsesTheSelectedOne) {
    setFontMaker_(&RecordingFontMaker);
    // The context's own font: something no run asks for.
    const Font selected{30, true, L"Courier New"};
    const TEXTMETRICW selectedMetrics = MetricsOf(selected);
    struct Case {
        const wchar_t* failing;
        const wchar_t* text;
        std::vector<std::tuple<std::wstring, Font>> runs; // drawn one after the other
        int referenceAscent;
    };
    const int arialAscent = MetricsOf({}).tmAscent;
    const Case cases[] = {
        {L"Broken",
         L"ab<font=Broken>cd</font>ef",
         {{L"ab", {}}, {L"cd", selected}, {L"ef", {}}},
         arialAscent},
        // Without the reference font the line metrics are the selected font's too.
        {L"*", L"ab<b>cd", {{L"ab", selected}, {L"cd", selected}}, selectedMetrics.tmAscent},
    };
    for (const Case& c : cases) {
        failingFace = c.failing;
        Surface actual(400, 100);
        const FontInDc own(actual.dc(), selected);
        Render(actual, c.text);
        Surface expected(400, 100);
        int x = 4;
        for (const auto& [text, font] : c.runs) {
            DrawDirect(expected, x, 4 + c.referenceAscent - MetricsOf(font).tmAscent, text, font);
            x += WidthOf(text, font);
        }
        EXPECT_TRUE(SamePixels(actual, expected)) << c.failing;
    }
    failingFace.clear();
}

// Wine's table holds 65,536 GDI handles: a paint that leaked even its reference font would run
// out of them well before this many paints, and the last paint would lose its fonts or image.
TEST_F(RenderMarkupTest, PaintsLeaveNoGdiObjectBehind) {
    const std::wstring text = L"<b>a</b><i>b</i>{img width=4}" + Picture() + L"{/img}c";
    constexpr int kPaints = 70000;
    const RECT rect{0, 0, 60, 40};
    Surface scratch(60, 40);
    for (int i = 0; i < kPaints; ++i) {
        render_(scratch.dc(), &rect, text.c_str(), 1, 0, 1.2f);
    }
    Surface actual(60, 40);
    Render(actual, text, {true, false, 1.2f}, {0, 0, 60, 40});
    Surface expected(60, 40);
    const int a = WidthOf(L"a", {16, true});
    DrawDirect(expected, 4, 4, L"a", {16, true});
    {
        HFONT italic = CreateFontW(16, 0, 0, 0, 400, 1, 0, 0, 0, 0, 0, 0, 0, L"Arial");
        const HGDIOBJ previous = SelectObject(expected.dc(), italic);
        SetTextColor(expected.dc(), 0);
        TextOutW(expected.dc(), 4 + a, 4, L"b", 1);
        SIZE size{};
        GetTextExtentPoint32W(expected.dc(), L"b", 1, &size);
        SelectObject(expected.dc(), previous);
        DeleteObject(italic);
        expected.Fill({4 + a + size.cx, 4, 4 + a + size.cx + 2, 5}, kRed);
        expected.Fill({4 + a + size.cx + 2, 4, 4 + a + size.cx + 4, 5}, kBlue);
        DrawDirect(expected, 4 + a + size.cx + 4, 4, L"c", {});
    }
    EXPECT_TRUE(SamePixels(actual, expected));
}

TEST_F(RenderMarkupTest, SizesAtTheEndsOfTheRangeDrawWithoutFault) {
    const std::wstring file = Picture();
    // "width=2147483648" reads as -2^31, which a mirrored StretchBlt must survive.
    const std::wstring texts[] = {
        L"<size=2147483647>a b c<br>d{img}" + file + L"{/img}e",
        L"{img width=2147483647}" + file + L"{/img}x{img height=2147483647}" + file + L"{/img}",
        L"{img width=2147483648 height=50}" + file + L"{/img}x",
        L"{img width=1 height=-2147483648}" + file + L"{/img}x",
        L"{img width=-2147483648 height=-2147483648 align=right}" + file + L"{/img}x",
    };
    const RECT rects[] = {
        {0, 0, 400, 100}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX - 2, 0, INT_MIN, 10}};
    for (const std::wstring& text : texts) {
        for (const RECT& rect : rects) {
            for (const Options options : {Options{true, false, 1.2f}, Options{true, true, 3e38f},
                                          Options{false, false, -3e38f}}) {
                Surface surface(64, 64);
                Render(surface, text, options, rect);
            }
        }
    }
}

// ---- layouts kept between paints ---------------------------------------------------------

// Stripes under the text, so that drawing over what is there is compared too.
void Stripes(Surface& surface) {
    for (int y = 0; y < surface.height(); y += 16) {
        surface.Fill({0, y, surface.width(), y + 8}, RGB(200, 220, 255));
    }
}

void ClipToBand(Surface& surface, int top, int bottom) {
    HRGN band = CreateRectRgn(0, top, surface.width(), bottom);
    SelectClipRgn(surface.dc(), band);
    DeleteObject(band);
}

struct KeptCase {
    const char* what;
    std::wstring text;
    Options options;
    RECT rect;
};

std::vector<KeptCase> KeptCases() {
    const std::wstring hebrew = L"\u05E9\u05DC\u05D5\u05DD <b>\u05E2\u05D5\u05DC\u05DD</b> "
                                L"\u05D2\u05D3\u05D5\u05DC <i>\u05DE\u05D0\u05D5\u05D3</i>";
    std::wstring longLine;
    for (int i = 0; i < 60; ++i) {
        longLine += i % 3 == 0 ? L"<b>bold </b>" : (i % 3 == 1 ? L"<i>tilt </i>" : L"plain ");
    }
    return {
        {"8 styles", TakingTurns(8, 2048), {true, false, 1.2f}, {0, 0, 400, 300}},
        {"10 styles", TakingTurns(10, 2048), {true, false, 1.2f}, {0, 0, 400, 300}},
        {"12 styles", TakingTurns(12, 2048), {true, false, 1.5f}, {0, 0, 400, 300}},
        {"overhanging italics",
         L"<i>fjord</i><b>f</b><i>ff<color=red>jiffy</color></i>ffi<i><size=40>fly</i>f",
         {},
         {0, 0, 400, 300}},
        {"centred",
         L"Hello <b><color=red>World</color></b> <size=30>big<br><i>next</i> line",
         {true, true, 1.2f},
         {0, 0, 400, 300}},
        {"a long unwrapped line", longLine, {}, {-30, 10, 400, 300}},
        {"right to left", hebrew, {true, false, 1.2f}, {0, 0, 90, 300}},
        {"64 KB", TakingTurns(10, 65536), {true, false, 1.2f}, {0, 0, 400, 300}},
    };
}

TEST_F(RenderMarkupTest, KeptLayoutsDrawTheSamePixelsAsFreshPaints) {
    for (const KeptCase& c : KeptCases()) {
        forgetKept_();
        Surface fresh(400, 300);
        Stripes(fresh);
        Render(fresh, c.text, c.options, c.rect);
        // The first paint lays out and draws; the second only draws.
        for (const char* paint : {"first", "second"}) {
            Surface kept(400, 300);
            Stripes(kept);
            ASSERT_EQ(RenderKept(kept, c.text, c.options, c.rect), 1) << c.what;
            EXPECT_TRUE(SamePixels(kept, fresh)) << c.what << ", " << paint << " paint";
            // The colour of the last run stays set, as a fresh paint leaves it.
            EXPECT_EQ(GetTextColor(kept.dc()), GetTextColor(fresh.dc())) << c.what;
        }
        // A repaint of a band, as when a window over it goes away.
        for (const auto& [top, bottom] :
             {std::pair{0, 30}, std::pair{37, 80}, std::pair{250, 300}}) {
            Surface freshBand(400, 300);
            Stripes(freshBand);
            ClipToBand(freshBand, top, bottom);
            Render(freshBand, c.text, c.options, c.rect);
            Surface keptBand(400, 300);
            Stripes(keptBand);
            ClipToBand(keptBand, top, bottom);
            RenderKept(keptBand, c.text, c.options, c.rect);
            EXPECT_TRUE(SamePixels(keptBand, freshBand)) << c.what << ", rows " << top;
        }
    }
}

TEST_F(RenderMarkupTest, AKeptLayoutIsMadeAgainWhenItsInputsChange) {
    const std::wstring text = TakingTurns(4, 600);
    struct Input {
        const char* what;
        std::wstring text;
        Options options;
        RECT rect;
    };
    const Input inputs[] = {
        {"as it was", text, {true, false, 1.2f}, {0, 0, 400, 300}},
        {"another text", text + L"<b>more", {true, false, 1.2f}, {0, 0, 400, 300}},
        {"narrower", text, {true, false, 1.2f}, {0, 0, 250, 300}},
        {"moved", text, {true, false, 1.2f}, {20, 15, 270, 300}},
        {"not wrapped", text, {false, false, 1.2f}, {20, 15, 270, 300}},
        {"centred", text, {true, true, 1.2f}, {20, 15, 270, 300}},
        {"taller lines", text, {true, false, 1.7f}, {20, 15, 270, 300}},
        {"as it was again", text, {true, false, 1.2f}, {0, 0, 400, 300}},
    };
    forgetKept_();
    for (const Input& input : inputs) {
        Surface fresh(400, 300);
        Render(fresh, input.text, input.options, input.rect);
        Surface kept(400, 300);
        ASSERT_EQ(RenderKept(kept, input.text, input.options, input.rect), 1) << input.what;
        EXPECT_TRUE(SamePixels(kept, fresh)) << input.what;
    }
}

// Calls of the probe's measuring functions, counted through its import table.
int measurements = 0;
void* originalExtentEx = nullptr;
void* originalMetrics = nullptr;

int metricsRead = 0;
BOOL WINAPI CountedExtentEx(HDC dc, LPCWSTR text, int length, int maxExtent, LPINT fit,
                            LPINT extents, LPSIZE size) {
    ++measurements;
    return reinterpret_cast<decltype(&GetTextExtentExPointW)>(originalExtentEx)(
        dc, text, length, maxExtent, fit, extents, size);
}
BOOL WINAPI CountedMetrics(HDC dc, LPTEXTMETRICW metrics) {
    ++metricsRead;
    return reinterpret_cast<decltype(&GetTextMetricsW)>(originalMetrics)(dc, metrics);
}

TEST_F(RenderMarkupTest, ARepaintNeitherParsesNorMeasures) {
    const standin::ImportPatch extentEx(host_.Module(), "gdi32.dll", "GetTextExtentExPointW",
                                        reinterpret_cast<void*>(&CountedExtentEx));
    const standin::ImportPatch metrics(host_.Module(), "gdi32.dll", "GetTextMetricsW",
                                       reinterpret_cast<void*>(&CountedMetrics));
    ASSERT_TRUE(extentEx.Active() && metrics.Active());
    originalExtentEx = extentEx.Original();
    originalMetrics = metrics.Original();
    const std::wstring text = TakingTurns(8, 2048);
    const RECT rect{0, 0, 400, 300};
    forgetKept_();
    Surface surface(400, 300);
    measurements = 0;
    metricsRead = 0;
    RenderKept(surface, text, {true, false, 1.2f}, rect);
    EXPECT_GT(measurements, 0);
    // The reference font and the nine fonts of the runs (the plain text's and eight styles).
    EXPECT_EQ(metricsRead, 10);
    measurements = 0;
    metricsRead = 0;
    RenderKept(surface, text, {true, false, 1.2f}, rect);
    EXPECT_EQ(measurements, 0);
    // Each font once, to know that it measures as it did when the text was laid out.
    EXPECT_EQ(metricsRead, 9);
    // Another size is measured anew.
    RenderKept(surface, text, {true, false, 1.2f}, {0, 0, 300, 300});
    EXPECT_GT(measurements, 0);
}

// GDI objects the probe made and has not deleted yet: its fonts, memory contexts and bitmaps.
std::set<HANDLE> liveObjects;
void* originalDeleteObject = nullptr;
void* originalDeleteDc = nullptr;
void* originalCompatibleDc = nullptr;
void* originalDibSection = nullptr;

HFONT WINAPI TrackedFontMaker(const LOGFONTW* font) {
    const HFONT made = CreateFontIndirectW(font);
    liveObjects.insert(made);
    return made;
}
HDC WINAPI TrackedCompatibleDc(HDC dc) {
    const HDC made = reinterpret_cast<decltype(&CreateCompatibleDC)>(originalCompatibleDc)(dc);
    liveObjects.insert(made);
    return made;
}
HBITMAP WINAPI TrackedDibSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                 HANDLE section, DWORD offset) {
    const HBITMAP made = reinterpret_cast<decltype(&CreateDIBSection)>(originalDibSection)(
        dc, info, usage, bits, section, offset);
    liveObjects.insert(made);
    return made;
}
BOOL WINAPI TrackedDeleteObject(HGDIOBJ object) {
    liveObjects.erase(object);
    return reinterpret_cast<decltype(&DeleteObject)>(originalDeleteObject)(object);
}
BOOL WINAPI TrackedDeleteDc(HDC dc) {
    liveObjects.erase(dc);
    return reinterpret_cast<decltype(&DeleteDC)>(originalDeleteDc)(dc);
}

// A page may show hundreds of display windows: between paints a kept layout holds no GDI
// object, so no number of them can exhaust the process's handles. The contexts that keep fonts
// in use while a paint of many styles draws are the process's: a fixed few, whatever the
// number of layouts, until they are released.
TEST_F(RenderMarkupTest, AKeptLayoutHoldsNoGdiObjectBetweenPaints) {
    const standin::ImportPatch deleteObject(host_.Module(), "gdi32.dll", "DeleteObject",
                                            reinterpret_cast<void*>(&TrackedDeleteObject));
    const standin::ImportPatch deleteDc(host_.Module(), "gdi32.dll", "DeleteDC",
                                        reinterpret_cast<void*>(&TrackedDeleteDc));
    const standin::ImportPatch compatibleDc(host_.Module(), "gdi32.dll", "CreateCompatibleDC",
                                            reinterpret_cast<void*>(&TrackedCompatibleDc));
    const standin::ImportPatch dibSection(host_.Module(), "gdi32.dll", "CreateDIBSection",
                                          reinterpret_cast<void*>(&TrackedDibSection));
    ASSERT_TRUE(deleteObject.Active() && deleteDc.Active() && compatibleDc.Active() &&
                dibSection.Active());
    originalDeleteObject = deleteObject.Original();
    originalDeleteDc = deleteDc.Original();
    originalCompatibleDc = compatibleDc.Original();
    originalDibSection = dibSection.Original();
    setFontMaker_(&TrackedFontMaker);
    releaseFontHolds_(); // those earlier tests made
    liveObjects.clear();
    forgetKept_();
    Surface surface(400, 300);
    // More fonts than take turns without being held, then a few.
    // A repaint of 13 fonts (12 styles and the plain text's) makes a context and its bitmap
    // for each of them, once, and nothing else stays.
    constexpr size_t kHolding = 26;
    for (const std::wstring& text : {TakingTurns(12, 2048), rivelle_test::TakingTurns(3, 500)}) {
        for (int paint = 0; paint < 3; ++paint) {
            ASSERT_EQ(RenderKept(surface, text, {true, false, 1.2f}, {0, 0, 400, 300}), 1);
            const bool held = text.size() > 1000 ? paint > 0 : true;
            EXPECT_EQ(liveObjects.size(), held ? kHolding : 0u) << " after paint " << paint;
        }
    }
    // Another layout of as many styles holds no more.
    forgetKept_();
    for (int paint = 0; paint < 2; ++paint) {
        ASSERT_EQ(RenderKept(surface, TakingTurns(12, 2048), {true, false, 1.2f}, {0, 0, 300, 300}),
                  1);
        EXPECT_EQ(liveObjects.size(), kHolding);
    }
    forgetKept_();
    releaseFontHolds_();
    EXPECT_TRUE(liveObjects.empty()) << liveObjects.size();
}

// A layout with pictures is made by the window's own paint (its image paths may run host
// code), then kept with its pictures named by their cache keys; so is markup of more styles
// than a paint makes fonts for at once.
TEST_F(RenderMarkupTest, MarkupWithImagesOrManyFontsIsKeptToo) {
    std::wstring manyFonts;
    for (int size = 10; size < 10 + 40; ++size) {
        manyFonts += L"<size=" + std::to_wstring(size) + L">a";
    }
    const std::wstring picture = L"ab{img width=20}" + Picture() + L"{/img}cd";
    const std::wstring texts[] = {picture, manyFonts};
    for (const std::wstring& text : texts) {
        Surface fresh(400, 100);
        Render(fresh, text);
        forgetKept_();
        for (int paint = 0; paint < 3; ++paint) {
            Surface kept(400, 100);
            const int expected = paint == 0 && text == picture ? 2 : 1;
            EXPECT_EQ(RenderKept(kept, text), expected) << paint;
            EXPECT_TRUE(SamePixels(kept, fresh)) << paint;
        }
    }
    // A picture no longer in the cache is laid out again by the window's paint.
    forgetKept_();
    Surface first(400, 100);
    EXPECT_EQ(RenderKept(first, picture), 2);
    EXPECT_EQ(RenderKept(first, picture), 1);
    releaseImages_();
    Surface again(400, 100);
    EXPECT_EQ(RenderKept(again, picture), 2);
    Surface fresh(400, 100);
    Render(fresh, picture);
    EXPECT_TRUE(SamePixels(again, fresh));
    // A picture that cannot be had is tried again by every paint, until it can.
    forgetKept_();
    const std::wstring later = folder_ + L"\\later.bmp";
    const std::wstring waiting = L"ab{img}" + later + L"{/img}cd";
    Surface without(400, 100);
    EXPECT_EQ(RenderKept(without, waiting), 2);
    EXPECT_EQ(RenderKept(without, waiting), 2);
    WriteBmp(later, 20, 10, kRed, kBlue);
    Surface with(400, 100);
    EXPECT_EQ(RenderKept(with, waiting), 2);
    EXPECT_FALSE(Extent(with, kRed).right == 0);
    EXPECT_EQ(RenderKept(with, waiting), 1);
    DeleteFileW(later.c_str());
}

// A budget with room for one of two pictures, whose idle time lets any picture no paint holds
// be dropped: the second picture of a text may not push out the first while the same paint
// draws it. The first is drawn where the layout put it, the second is refused and leaves no
// gap, fresh and through the kept layout alike.
TEST_F(RenderMarkupTest, APictureThePaintFoundIsDrawnWhateverALaterOneNeeds) {
    const std::wstring second = folder_ + L"\\second.bmp";
    WriteBmp(second, 200, 50, kGreen, kGreen);
    setPictureLimits_(45'000, 0); // a 200 by 50 picture of 24 bits takes 30,000 bytes
    const std::wstring both = L"{img}" + Picture() + L"{/img}{img}" + second + L"{/img}ab";
    Surface alone(420, 100);
    Render(alone, L"{img}" + Picture() + L"{/img}ab", {}, {0, 0, 420, 100});
    releaseImages_();
    Surface fresh(420, 100);
    Render(fresh, both, {}, {0, 0, 420, 100});
    EXPECT_TRUE(SamePixels(fresh, alone));
    EXPECT_EQ(Extent(fresh, kGreen).right, 0) << "the second picture had no room";
    releaseImages_();
    for (int paint = 0; paint < 2; ++paint) {
        Surface kept(420, 100);
        RenderKept(kept, both, {}, {0, 0, 420, 100});
        EXPECT_TRUE(SamePixels(kept, alone)) << paint;
    }
    forgetKept_();
    DeleteFileW(second.c_str());
}

TEST_F(RenderMarkupTest, AKeptRunWhoseFontCannotBeMadeUsesTheContextsFont) {
    setFontMaker_(&RecordingFontMaker);
    failingFace = L"Broken";
    const std::wstring text = L"ab<font=Broken>cd</font>ef<b>gh</b><font=Broken><i>ij";
    Surface fresh(400, 100);
    const FontInDc freshOwn(fresh.dc(), {30, true, L"Courier New"});
    Render(fresh, text);
    forgetKept_();
    for (int paint = 0; paint < 2; ++paint) {
        Surface kept(400, 100);
        const FontInDc keptOwn(kept.dc(), {30, true, L"Courier New"});
        ASSERT_EQ(RenderKept(kept, text), 1);
        EXPECT_TRUE(SamePixels(kept, fresh)) << paint;
    }
    failingFace.clear();
}

// ---- issue 22: lines laid out as lines, nothing drawn over anything, nothing lost ---------

// Every pixel that is not white.
RECT InkExtent(const Surface& surface, RECT within) {
    RECT box{within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y) {
        for (int x = within.left; x < within.right; ++x) {
            if (surface.At(x, y) != RGB(255, 255, 255)) {
                box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                       std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

int CountOf(const Surface& surface, RECT box, COLORREF color) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            count += surface.At(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

// Rows holding ink, grouped into bands of rows with ink separated by empty rows.
std::vector<std::pair<int, int>> InkBands(const Surface& surface) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < surface.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < surface.width() && !ink; ++x) {
            ink = surface.At(x, y) != RGB(255, 255, 255);
        }
        if (ink && (bands.empty() || bands.back().second != y)) {
            bands.emplace_back(y, y + 1);
        } else if (ink) {
            bands.back().second = y + 1;
        }
    }
    return bands;
}

TEST_F(RenderMarkupTest, TheRunsOfACentredLineFollowEachOther) {
    const std::wstring text =
        L"<color=red><b>bold</b></color> and <color=#0000FF><b>more bold</b></color> on one line";
    for (const bool wordWrap : {false, true}) {
        Surface actual(400, 100);
        Render(actual, text, {wordWrap, true, 1.2f});
        const Font bold{16, true};
        const int widths[] = {WidthOf(L"bold", bold), WidthOf(L" and ", {}),
                              WidthOf(L"more bold", bold), WidthOf(L" on one line", {})};
        int x = 200 - (widths[0] + widths[1] + widths[2] + widths[3]) / 2;
        Surface expected(400, 100);
        DrawDirect(expected, x, 4, L"bold", bold, kRed);
        DrawDirect(expected, x += widths[0], 4, L" and ", {});
        DrawDirect(expected, x += widths[1], 4, L"more bold", bold, kBlue);
        DrawDirect(expected, x + widths[2], 4, L" on one line", {});
        EXPECT_TRUE(SamePixels(actual, expected)) << wordWrap;
        // No ink of one run inside another's box.
        const RECT red = Extent(actual, kRed);
        const RECT blue = Extent(actual, kBlue);
        EXPECT_LT(red.right, blue.left);
        EXPECT_EQ(CountOf(actual, {red.left, 0, red.right, 100}, kBlue), 0);
    }
}

TEST_F(RenderMarkupTest, AWrappedCentredParagraphWrapsAndCentresEveryLine) {
    const std::wstring text =
        L"A centred paragraph that is <b>much longer</b> than its window is wide, so that it "
        L"<i>has to wrap</i> over several lines, each of them centred between the margins.";
    Surface left(300, 200);
    Render(left, text, {true, false, 1.2f}, {0, 0, 300, 200});
    Surface centred(300, 200);
    Render(centred, text, {true, true, 1.2f}, {0, 0, 300, 200});
    const auto bands = InkBands(centred);
    // The same lines as without centring, each centred: nothing runs out of either side.
    EXPECT_EQ(bands, InkBands(left));
    ASSERT_GE(bands.size(), 4u);
    for (const auto& [top, bottom] : bands) {
        const RECT ink = InkExtent(centred, {0, top, 300, bottom});
        EXPECT_GE(ink.left, 4) << top;
        EXPECT_LE(ink.right, 297) << top;
        // Centred on 150, within a trailing space's half and the glyphs' side bearings.
        EXPECT_NEAR((ink.left + ink.right) / 2.0, 150.0, 5.0) << top;
    }
}

TEST_F(RenderMarkupTest, ALineAfterATallPictureStartsBelowIt) {
    const std::wstring tall = folder_ + L"\\tall.bmp";
    WriteBmp(tall, 20, 120, kRed, kBlue);
    const std::wstring texts[] = {
        L"first {img}" + tall + L"{/img}<br><color=#00FF00>second line</color>",
        L"words before {img}" + tall +
            L"{/img} and <color=#00FF00>after it, wrapped onto the "
            L"next lines</color>",
    };
    for (const std::wstring& text : texts) {
        Surface actual(300, 300);
        Render(actual, text, {true, false, 1.2f}, {0, 0, 300, 300});
        const RECT picture = Extent(actual, kRed);
        ASSERT_EQ(picture.bottom - picture.top, 120);
        EXPECT_EQ(picture.top, 4); // the picture's top stays at its line's top
        // The green text of the lines after the picture's starts below the picture (green on
        // the picture's own line, beside it, is in its first 30 rows).
        const RECT green = Extent(actual, kGreen);
        if (text == texts[1]) {
            EXPECT_GT(CountOf(actual, {0, picture.bottom, 300, 300}, kGreen), 0);
            EXPECT_EQ(CountOf(actual, {0, 30, 300, picture.bottom}, kGreen), 0);
        } else {
            EXPECT_GE(green.top, picture.bottom);
        }
    }
    DeleteFileW(tall.c_str());
}

TEST_F(RenderMarkupTest, TextBesideARightAlignedPictureStaysOutOfIt) {
    const std::wstring text =
        L"{img align=right}" + Picture() +
        L"{/img}<color=#00FF00>The text beside a picture on the right wraps short of it and "
        L"then carries on below it across the whole width of the window, as text does.</color>";
    for (const bool wordWrap : {true, false}) {
        Surface actual(400, 200);
        Render(actual, text, {wordWrap, false, 1.2f}, {0, 0, 400, 200});
        const RECT picture{196, 4, 396, 54};
        // The picture is whole: red and blue halves, no text inside.
        EXPECT_EQ(CountOf(actual, {196, 4, 296, 54}, kRed), 100 * 50) << wordWrap;
        EXPECT_EQ(CountOf(actual, {296, 4, 396, 54}, kBlue), 100 * 50) << wordWrap;
        EXPECT_EQ(CountOf(actual, picture, kGreen), 0) << wordWrap;
        if (wordWrap) {
            // Below the picture the text reaches past its left edge.
            EXPECT_GT(CountOf(actual, {200, 54, 400, 200}, kGreen), 0);
        }
    }
}

TEST_F(RenderMarkupTest, LineEndsAndTabsInARunAreSpaces) {
    Surface actual(400, 100);
    Render(actual, L"one\r\ntwo\rthree\nfour\tfive");
    Surface expected(400, 100);
    Render(expected, L"one two three four five");
    EXPECT_TRUE(SamePixels(actual, expected));
    // Wrapped, Enter is a place to wrap as a space is.
    Surface wrapped(400, 100);
    Render(wrapped, L"one\r\ntwo", {true, false, 1.2f}, {0, 0, 4 + WidthOf(L"one ", {}) + 6, 100});
    Surface wrappedExpected(400, 100);
    Render(wrappedExpected, L"one two", {true, false, 1.2f},
           {0, 0, 4 + WidthOf(L"one ", {}) + 6, 100});
    EXPECT_TRUE(SamePixels(wrapped, wrappedExpected));
    EXPECT_EQ(InkBands(wrapped).size(), 2u);
}

TEST_F(RenderMarkupTest, AMalformedImageElementSwallowsNothing) {
    const Font bold{16, true};
    const std::wstring before[] = {
        L"forgot {img}x.bmp and <b>more</b> text ",
        L"html <img src=x> and <b>more</b> text ",
        L"quoted {img}\"x.bmp\" and <b>more</b> text ",
    };
    for (const std::wstring& start : before) {
        Surface actual(800, 100);
        Render(actual, start + L"{img width=100}" + Picture() + L"{/img}", {}, {0, 0, 800, 100});
        // Every word before the picture is drawn, the picture after them.
        std::wstring literal = start.substr(0, start.find(L"<b>"));
        const int x = 4 + WidthOf(literal, {}) + WidthOf(L"more", bold) + WidthOf(L" text ", {});
        EXPECT_EQ(Extent(actual, kRed).left, x) << std::string(start.begin(), start.end());
    }
}

TEST_F(RenderMarkupTest, NegativePictureSizesAndHugeLineHeightsLoseNothing) {
    Surface actual(400, 300);
    Render(actual, L"{img width=-100 height=-20}" + Picture() + L"{/img}x", {}, {0, 0, 400, 300});
    const RECT red = Extent(actual, kRed);
    const RECT blue = Extent(actual, kBlue);
    EXPECT_EQ((std::vector<LONG>{red.left, red.top, red.right, red.bottom}),
              (std::vector<LONG>{4, 4, 104, 54}));
    EXPECT_EQ((std::vector<LONG>{blue.left, blue.right}), (std::vector<LONG>{104, 204}));
    // A line-height factor above 10 is 10: the second line is Int(24 x 10) below the first.
    for (const float factor : {1e10f, 11.0f}) {
        Surface lines(400, 300);
        Render(lines, L"a<br><color=#00FF00>b</color>", {false, false, factor}, {0, 0, 400, 300});
        Surface expected(400, 300);
        DrawDirect(expected, 4, 4, L"a", {});
        DrawDirect(expected, 4, 4 + 240, L"b", {}, kGreen);
        EXPECT_TRUE(SamePixels(lines, expected)) << factor;
    }
}

// A face that the font maker turns into `swapFace`: as if a font were installed, removed or
// substituted between two paints.
std::wstring swapFace = L"Courier New";
HFONT WINAPI SwappingFontMaker(const LOGFONTW* font) {
    LOGFONTW made = *font;
    if (lstrcmpW(font->lfFaceName, L"Swapped Face") == 0) {
        lstrcpynW(made.lfFaceName, swapFace.c_str(), LF_FACESIZE);
    }
    return CreateFontIndirectW(&made);
}

TEST_F(RenderMarkupTest, AKeptLayoutIsMadeAgainWhenAFontMeasuresOtherwise) {
    setFontMaker_(&SwappingFontMaker);
    const std::wstring text = L"plain <font=Swapped Face>a face that changes</font> after";
    forgetKept_();
    swapFace = L"Courier New";
    Surface first(400, 100);
    ASSERT_EQ(RenderKept(first, text), 1);
    swapFace = L"Times New Roman";
    Surface kept(400, 100);
    ASSERT_EQ(RenderKept(kept, text), 1);
    Surface fresh(400, 100);
    Render(fresh, text);
    EXPECT_TRUE(SamePixels(kept, fresh));
    EXPECT_FALSE(SamePixels(kept, first));
    swapFace = L"Courier New";
}

} // namespace
