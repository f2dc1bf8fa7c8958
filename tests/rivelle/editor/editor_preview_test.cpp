// The editor's live preview, by its pixels: what a display window of the same parameters
// draws (opaque, transparent over a checkerboard, wrapped, centred, line heights, pictures, a
// window scaled down to fit), following what the author types and sets, coalesced; stand-ins
// for pictures that cannot be shown; the line of warnings; the overflow below the height.
#include "editor_support.h"
#include "frame/handles.h"
#include "tests/host/import_patch.h"
#include "tests/rivelle/images/bmp_writer.h"
#include "tests/rivelle/layout/surface.h"

#include <fstream>

namespace {

using namespace editor_test;
using standin::ParamBlock;

const auto* const desktop =
    ::testing::AddGlobalTestEnvironment(new standin::PrivateDesktopEnvironment);

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kCheckerGrey = 0xCCCCCC;

// Pixels as 0xRRGGBB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    int Count(uint32_t colour, RECT area) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                count += at(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }
};

using rivelle_test::Surface;

// The surface's pixels.
Picture Read(const Surface& surface) {
    GdiFlush();
    Picture picture{surface.width(), surface.height(), {}};
    for (int k = 0; k < surface.width() * surface.height(); ++k) {
        picture.pixels.push_back(surface.bits()[k] & 0xFFFFFF); // BGRA in memory: 0xAARRGGBB
    }
    return picture;
}

// The window as the screen shows it, its client area from the top left.
Picture OnScreen(HWND window, int width, int height) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    Surface copy(width, height);
    const frame::unique_hdc_window dc(window);
    BitBlt(copy.dc(), 0, 0, width, height, dc.get(), 0, 0, SRCCOPY);
    return Read(copy);
}

// The documented checkerboard of a transparent window: 8-pixel cells, white at the top left,
// then light grey (204, 204, 204).
void DrawCheckerboard(const Surface& surface, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            surface.bits()[y * width + x] = (x / 8 + y / 8) % 2 == 0 ? kWhite : kCheckerGrey;
        }
    }
}

// What a display window draws of itself into a surface of the window's size; a transparent
// one draws over the checkerboard.
Picture DisplayDrawing(HWND display, int width, int height, bool transparent) {
    Surface surface(width, height);
    if (transparent) {
        DrawCheckerboard(surface, width, height);
    }
    SendMessageW(display, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
    return Read(surface);
}

// `picture` as the system's halftone stretching shows it at width x height.
Picture Halftoned(const Picture& picture, int width, int height) {
    Surface source(picture.width, picture.height);
    for (size_t k = 0; k < picture.pixels.size(); ++k) {
        source.bits()[k] = picture.pixels[k];
    }
    Surface target(width, height);
    SetStretchBltMode(target.dc(), HALFTONE);
    SetBrushOrgEx(target.dc(), 0, 0, nullptr);
    StretchBlt(target.dc(), 0, 0, width, height, source.dc(), 0, 0, picture.width, picture.height,
               SRCCOPY);
    return Read(target);
}

// The first pixel where the preview differs from `expected`, over expected's area.
::testing::AssertionResult SameArea(const Picture& preview, const Picture& expected) {
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            if (preview.at(x, y) != expected.at(x, y)) {
                return ::testing::AssertionFailure()
                       << "at " << x << "," << y << " the preview shows " << std::hex
                       << preview.at(x, y) << " where the window shows " << expected.at(x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Counts the preview's renders: each sets the brush origin of its box once before it
// stretches the window's picture there, and nothing else of rivelle sets one.
int renders = 0;
decltype(&SetBrushOrgEx) realSetBrushOrgEx = nullptr;
BOOL WINAPI CountingSetBrushOrgEx(HDC dc, int x, int y, POINT* previous) {
    ++renders;
    return realSetBrushOrgEx(dc, x, y, previous);
}

struct Case {
    const char* name;
    std::wstring width, height, background, text, wordWrap, center, lineHeight;
};

class PreviewTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        patch_.emplace(host.Module(), "gdi32.dll", "SetBrushOrgEx",
                       reinterpret_cast<void*>(&CountingSetBrushOrgEx));
        ASSERT_TRUE(patch_->Active());
        realSetBrushOrgEx = reinterpret_cast<decltype(realSetBrushOrgEx)>(patch_->Original());
        renders = 0;
    }
    void TearDown() override { patch_.reset(); }

    ParamBlock Parameters(const Case& c) {
        return NineSlots({L"10", L"10", c.width, c.height, c.background, c.text, c.wordWrap,
                          c.center, c.lineHeight});
    }

    // The display window "Rivelle_Show" makes of the case, in the host's window.
    HWND ShowDisplay(const Case& c) {
        ParamBlock parameters = Parameters(c);
        host.Exec(1, parameters);
        host.ExecNull(3);
        return reinterpret_cast<HWND>(std::stoll(host.Variable(L"StyledWinHandle").value()));
    }

    // Lets the dialog's loop run until the preview has drawn once more.
    static void WaitForRender() {
        const int before = renders;
        const DWORD start = GetTickCount();
        while (renders == before && GetTickCount() - start < 5000) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            Sleep(2);
        }
        EXPECT_GT(renders, before) << "the preview did not follow";
    }

    static Picture Preview(Dialog dialog) {
        RECT client{};
        GetClientRect(dialog.Control(layout::kPreview), &client);
        return OnScreen(dialog.Control(layout::kPreview), client.right, client.bottom);
    }

    // The preview shows exactly what the display window of the case draws (scaled down by
    // halftone stretching when it is larger than the preview).
    void ExpectSameAsWindow(Dialog dialog, const Case& c) {
        const int width = std::stoi(c.width);
        const int height = std::stoi(c.height);
        const Picture preview = Preview(dialog);
        Picture expected =
            DisplayDrawing(ShowDisplay(c), width, height, c.background == L"transparent");
        if (width > preview.width || height > preview.height) {
            const double scale =
                std::min(double(preview.width) / width, double(preview.height) / height);
            expected = Halftoned(expected, static_cast<int>(width * scale + 1e-6),
                                 static_cast<int>(height * scale + 1e-6));
        }
        EXPECT_TRUE(SameArea(preview, expected)) << c.name;
    }

    std::optional<standin::ImportPatch> patch_;
};

std::wstring WriteStripes(const wchar_t* name) {
    wchar_t directory[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, directory);
    const std::wstring path = std::wstring(directory) + name;
    bmptest::BmpShape shape;
    shape.width = 30;
    shape.height = 20;
    shape.pixels = bmptest::StoreRows(30, 20, 24, [](int32_t x, int32_t y) {
        return x < 15 ? 0xC00000u + uint32_t(y) : 0x00A040u; // red, green, blue
    });
    const std::vector<uint8_t> file = bmptest::WriteBmp(shape);
    std::ofstream(path.c_str(), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return path;
}

TEST_F(PreviewTest, ShowsWhatTheDisplayWindowDraws) {
    const std::wstring stripes = WriteStripes(L"rivelle_preview_stripes.bmp");
    const Case cases[] = {
        {"styles, wrapped and centred", L"320", L"120", L"#FFF8E0",
         L"Hello <b>World</b>!<br><color=#C00000>Red</color>, <i>italic</i> and "
         L"<size=24>large</size> <u>text</u> in <font=Times New Roman>another face</font>, "
         L"<s>struck</s>.",
         L"1", L"1", L"1.5"},
        {"transparent, over the checkerboard", L"300", L"80", L"transparent",
         L"<size=20><color=#0000FF>Over <b>what</b> lies below</color></size>", L"0", L"0", L"1.2"},
        {"a dark paragraph, line height 2", L"250", L"200", L"#102030",
         L"<color=#FFFFFF>A paragraph long enough to wrap over several lines of the window, "
         L"each of them twice as far from the one before.</color>",
         L"1", L"0", L"2.0"},
        {"centred lines, line height 0.8", L"260", L"90", L"#00FF00",
         L"<size=18>one</size><br>two <b>three</b><br><size=10>four</size>", L"0", L"1", L"0.8"},
        {"a picture among the text", L"200", L"60", L"#FFFFFF",
         L"before {img width=45}" + stripes + L"{/img} after", L"0", L"0", L"1.2"},
        {"larger than the preview: scaled down", L"1600", L"300", L"#FFFFE0",
         L"<size=72><b>Big</b> <color=#008000>words</color></size><br><size=40>and "
         L"smaller ones</size>",
         L"0", L"0", L"1.2"},
    };
    for (const Case& c : cases) {
        ParamBlock parameters = Parameters(c);
        Edit(parameters, [&](Dialog dialog) {
            ExpectSameAsWindow(dialog, c);
            dialog.Press(layout::kCancelButton);
        });
    }
    DeleteFileW(stripes.c_str());
}

// A link takes no style of its own: the words "Link..." makes a link look as they did, and as
// the display window draws them. (Text is measured piece by piece between tags, so a piece
// that starts at a tag may sit a pixel from where it sits inside a longer piece: "Quit" starts
// a piece before and after, at the empty bold pair.)
TEST_F(PreviewTest, LinksAreDrawnAsTheTextAroundThem) {
    const std::wstring styled = L"<u><color=#0000FF>Start</color></u>";
    const Case plain{"plain", L"300", L"60", L"#FFFFFF", L"Go: " + styled + L" | <b></b>Quit",
                     L"0",    L"0",   L"1.2"};
    ParamBlock parameters = Parameters(plain);
    Edit(parameters, [&](Dialog dialog) {
        const Picture before = Preview(dialog);
        dialog.Select(4, 4 + static_cast<int32_t>(styled.size()));
        ASSERT_TRUE(NameLink(dialog, L"Start"));
        ASSERT_TRUE(NameLink(dialog, L"Inner"));
        dialog.Select(static_cast<int32_t>(dialog.EditorText().size()) - 4,
                      static_cast<int32_t>(dialog.EditorText().size()));
        ASSERT_TRUE(NameLink(dialog, L"Quit"));
        const std::wstring linked = L"Go: <link=Start><link=Inner>" + styled +
                                    L"</link></link> | <b></b><link=Quit>Quit</link>";
        ASSERT_EQ(dialog.EditorText(), linked);
        WaitForRender();
        EXPECT_TRUE(SameArea(Preview(dialog), before));
        ExpectSameAsWindow(dialog,
                           {"linked", L"300", L"60", L"#FFFFFF", linked, L"0", L"0", L"1.2"});
        dialog.Press(layout::kCancelButton);
    });
}

TEST_F(PreviewTest, FollowsTheTextAndTheFields) {
    const Case opened{"opened", L"300", L"100", L"#FFFFFF", L"one", L"0", L"0", L"1.2"};
    ParamBlock parameters = Parameters(opened);
    Edit(parameters, [&](Dialog dialog) {
        ExpectSameAsWindow(dialog, opened);
        // Typed, key by key.
        SendMessageW(dialog.Editor(), EM_SETSEL, 3, 3);
        Dialog::Type(dialog.Editor(), L" <b>two</b> <color=#0000FF>three</color>");
        WaitForRender();
        ExpectSameAsWindow(dialog,
                           {"typed", L"300", L"100", L"#FFFFFF",
                            L"one <b>two</b> <color=#0000FF>three</color>", L"0", L"0", L"1.2"});
        // The size, the background, the options and the line height.
        dialog.SetText(layout::kWidthField, L"120");
        WaitForRender();
        dialog.SetText(layout::kHeightField, L"70");
        dialog.SetText(layout::kBackgroundField, L"#FFE0E0");
        dialog.Press(layout::kWordWrapBox);
        dialog.Press(layout::kCenterTextBox);
        WaitForRender();
        SetWindowTextW(dialog.Control(layout::kLineHeightBox), L"2.5 - Very Loose");
        SendMessageW(dialog.window, WM_COMMAND, MAKEWPARAM(layout::kLineHeightBox, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(dialog.Control(layout::kLineHeightBox)));
        WaitForRender();
        const Case changed{
            "changed", L"120", L"70", L"#FFE0E0", L"one <b>two</b> <color=#0000FF>three</color>",
            L"1",      L"1",   L"2.5"};
        ExpectSameAsWindow(dialog, changed);
        EXPECT_EQ(dialog.Text(layout::kPreviewLabel), L"Preview: 120 x 70");
        dialog.Press(layout::kTransparentBox);
        WaitForRender();
        ExpectSameAsWindow(dialog,
                           {"transparent", L"120", L"70", L"transparent",
                            L"one <b>two</b> <color=#0000FF>three</color>", L"1", L"1", L"2.5"});
        // A Width or Height the window takes as the default.
        dialog.SetText(layout::kWidthField, L"-5");
        dialog.SetText(layout::kHeightField, L"x");
        WaitForRender();
        EXPECT_EQ(dialog.Text(layout::kPreviewLabel), L"Preview: 400 x 60");
        dialog.Press(layout::kCancelButton);
    });
}

// Typing faster than the preview draws is drawn once, after the keys: the timer's message
// comes only when no key is waiting.
TEST_F(PreviewTest, EditsInARowAreDrawnTogether) {
    std::wstring long_text;
    for (int k = 0; k < 1050; ++k) {
        long_text += L"<b>bold</b> <i>italic</i> <u>under</u> <color=#C00000>red</color> ";
    }
    ASSERT_GT(long_text.size(), 65000u);
    const Case big{"64 KB", L"400", L"300", L"#FFFFFF", long_text, L"1", L"0", L"1.2"};
    ParamBlock parameters = Parameters(big);
    Edit(parameters, [&](Dialog dialog) {
        const int opened = renders;
        SendMessageW(dialog.Editor(), EM_SETSEL, 0, 0);
        // (Wine's RichEdit takes a good tenth of a second for each key in 64 KB.)
        Dialog::Type(dialog.Editor(), L"<b>");
        EXPECT_EQ(renders, opened) << "drawn while keys were typed";
        WaitForRender();
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 200) { // nothing more is due
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            Sleep(2);
        }
        EXPECT_EQ(renders, opened + 1);
        ExpectSameAsWindow(
            dialog, {"typed", L"400", L"300", L"#FFFFFF", L"<b>" + long_text, L"1", L"0", L"1.2"});
        dialog.Press(layout::kCancelButton);
    });
}

TEST_F(PreviewTest, PicturesThatCannotShowHaveALabelledFrameAndAWarning) {
    const std::wstring stripes = WriteStripes(L"rivelle_preview_found.bmp");
    const std::wstring folder = stripes.substr(0, stripes.find_last_of(L'\\'));
    host.SetVariable(L"Pictures", folder);
    const Case c{"pictures",
                 L"300",
                 L"120",
                 L"#FFFFFF",
                 L"{img width=80 height=30}nowhere\\gone.bmp{/img}"
                 L"{img}[Pictures]\\rivelle_preview_found.bmp{/img}"
                 L"{img}[NotSetYet]\\logo.bmp{/img}",
                 L"0",
                 L"0",
                 L"1.2"};
    ParamBlock parameters = Parameters(c);
    Edit(parameters, [&](Dialog dialog) {
        const Picture preview = Preview(dialog);
        // The missing file: a frame of the size written, from the margin on.
        EXPECT_EQ(preview.at(4, 4), 0x606060u);
        EXPECT_EQ(preview.at(83, 33), 0x606060u);
        EXPECT_EQ(preview.at(84, 34), kWhite);
        EXPECT_GT(preview.Count(0xF0F0F0, RECT{5, 5, 83, 33}), 0);
        EXPECT_GT(preview.Count(0x606060, RECT{6, 6, 82, 32}), 0) << "no label";
        // The picture found through the variable, drawn as the window draws it.
        EXPECT_EQ(preview.at(84 + 5, 4 + 5), 0xC00005u);
        // The variable without a value: a frame of the stand-in size, 48 by 48.
        EXPECT_EQ(preview.at(114, 4), 0x606060u);
        EXPECT_EQ(preview.at(114 + 47, 4 + 47), 0x606060u);
        const std::wstring warnings = dialog.Text(layout::kWarnings);
        EXPECT_NE(warnings.find(L"2 warnings: "), std::wstring::npos) << warnings.c_str();
        EXPECT_NE(warnings.find(L"picture \"nowhere\\gone.bmp\" will not show: missing"),
                  std::wstring::npos);
        EXPECT_NE(
            warnings.find(L"picture \"[NotSetYet]\\logo.bmp\" will not show: a host variable in "
                          L"it has no value"),
            std::wstring::npos);
        dialog.Press(layout::kCancelButton);
    });
    DeleteFileW(stripes.c_str());
}

TEST_F(PreviewTest, WarnsOfWhatWillNotDrawOrStoreAsWritten) {
    struct Warned {
        std::wstring background;
        std::wstring text; // typed: the host's parameters hold only what its code page holds
        std::vector<std::wstring> warnings; // in order; empty: the line is empty
    };
    const Warned cases[] = {
        {L"#FFFFFF", L"<b>fine</b> <color=red>words</color> <color=#00FF00>and</color> #", {}},
        {L"#FFFFFF",
         L"<color=orange>a</color> <color=orange>b</color> <color=#12345>c</color>",
         {L"2 warnings: ", L"<color=orange> is drawn in #000000",
          L"<color=#12345> is drawn in #000000"}},
        {L"abc", L"x", {L"1 warning: background \"abc\" is drawn in #FFFFFF"}},
        {L"#FFFFFF",
         L"Star \u2605, Omega \u03A9, caf\u00E9, \u2605 again",
         {L"2 warnings: ", L"\"\u2605\" is stored as \"?\"", L"\"\u03A9\" is stored as \"O\""}},
    };
    for (const Warned& w : cases) {
        ParamBlock parameters = NineSlots({L"", L"", L"", L"", w.background});
        Edit(parameters, [&](Dialog dialog) {
            dialog.SetEditorText(w.text);
            WaitForRender();
            const std::wstring line = dialog.Text(layout::kWarnings);
            if (w.warnings.empty()) {
                EXPECT_EQ(line, L"");
            }
            size_t at = 0;
            for (const std::wstring& warning : w.warnings) {
                const size_t found = line.find(warning, at);
                EXPECT_NE(found, std::wstring::npos)
                    << "in: " << std::string(line.begin(), line.end());
                at = found == std::wstring::npos ? at : found + warning.size();
            }
            dialog.Press(layout::kCancelButton);
        });
    }
}

TEST_F(PreviewTest, WhatOverflowsTheHeightShowsBelowItMarked) {
    const Case c{"overflow",
                 L"200",
                 L"30",
                 L"#FFFFFF",
                 L"<size=20>first line<br>second line<br>third line</size>",
                 L"0",
                 L"0",
                 L"1.2"};
    ParamBlock parameters = Parameters(c);
    Edit(parameters, [&](Dialog dialog) {
        const Picture preview = Preview(dialog);
        // The window itself as it draws, then a red line along its bottom edge and hatched
        // rows with the rest of the text.
        Picture window = DisplayDrawing(ShowDisplay(c), 200, 30, false);
        EXPECT_TRUE(SameArea(preview, window));
        EXPECT_EQ(preview.Count(0xFF0000, RECT{0, 30, 200, 31}), 200);
        EXPECT_GT(preview.Count(0xFF0000, RECT{0, 32, 200, 80}), 100) << "no hatching";
        EXPECT_GT(preview.Count(0x000000, RECT{0, 32, 200, 80}), 50) << "no overflowing text";
        // Below the overflow and right of the window: the box's own colour.
        const uint32_t box = preview.at(preview.width - 1, preview.height - 1);
        EXPECT_EQ(preview.at(250, 10), box);
        EXPECT_EQ(preview.at(100, 200), box);
        dialog.Press(layout::kCancelButton);
    });
}

TEST_F(PreviewTest, TheLabelShowsTheScale) {
    struct Labelled {
        const wchar_t* width;
        const wchar_t* height;
        const wchar_t* label;
    };
    for (const Labelled& l :
         {Labelled{L"400", L"60", L"Preview: 400 x 60"},
          Labelled{L"1600", L"300", L"Preview: 1600 x 300, shown at 25%"},
          Labelled{L"300", L"1380", L"Preview: 300 x 1380, shown at 33%"},
          Labelled{L"5000", L"5000", L"Preview: 5000 x 5000 is too large to show"}}) {
        ParamBlock parameters = NineSlots({L"", L"", l.width, l.height});
        Edit(parameters, [&](Dialog dialog) {
            EXPECT_EQ(dialog.Text(layout::kPreviewLabel), l.label);
            dialog.Press(layout::kCancelButton);
        });
    }
}

// The preview reads the fields and writes nothing: "OK" after it drew stores what was typed,
// "Cancel" leaves every element as it was.
TEST_F(PreviewTest, OkAndCancelWriteAsWithoutIt) {
    const std::vector<std::wstring> stored = {L"1",  L"2", L"3", L"4",           L"transparent",
                                              L"ab", L"1", L"0", L"2.0 - Double"};
    for (const bool ok : {true, false}) {
        ParamBlock parameters(
            std::vector<std::optional<std::wstring>>(stored.begin(), stored.end()));
        const int32_t result = Edit(parameters, [&](Dialog dialog) {
            dialog.SetText(layout::kWidthField, L"250");
            Dialog::Type(dialog.Editor(), L"c");
            WaitForRender();
            dialog.Press(layout::kTransparentBox);
            WaitForRender();
            dialog.Press(ok ? layout::kOkButton : layout::kCancelButton);
        });
        if (ok) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(parameters.Slot(2), L"250");
            EXPECT_EQ(parameters.Slot(4), L"#FFFFFF"); // the field shown while transparent
            EXPECT_EQ(parameters.Slot(8), L"2.0");
        } else {
            EXPECT_EQ(result, 0);
            for (size_t i = 0; i < 9; ++i) {
                EXPECT_FALSE(parameters.SlotReplaced(i)) << i;
            }
        }
    }
}

} // namespace
