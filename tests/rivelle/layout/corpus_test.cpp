// The corpus of markups whose pictures must not change (issue 22, item 6): styles, sizes,
// fonts, colours, wraps, breaks, pictures, 64 KB, right-to-left text. Each markup is drawn
// through the real code under Wine (a fresh paint, then a kept layout's first and second paint)
// and compared pixel for pixel with the picture recorded in tests/rivelle/layout/corpus/.
//
// The pictures were recorded from the layout as it was before the line boxes, on Wine 8 and on
// Wine 10; one folder holds the pictures both Wines drew alike ("any"), the others those of one
// Wine ("wine8", "wine10"). To record them again (only ever to add a markup, never to
// accept a changed picture of one already there):
//
//   RIVELLE_CORPUS_RECORD=1 ctest -R rivelle_layout_corpus   (on each Wine)
//
// writes every picture into corpus/wine<N>/; tests/rivelle/layout/corpus/tool.py merge then keeps
// one copy in corpus/any/ of each picture both Wines drew alike. A picture that differs is written
// next to the test as corpus-<name>-actual.bmp, with the recorded one as ...-recorded.bmp.
#include "tests/host/wine_version.h"
#include "host/standin_host.h"

#include "render_probe.h"
#include "surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#ifndef RIVELLE_CORPUS_DIR
#error "RIVELLE_CORPUS_DIR names the folder of the recorded pictures"
#endif

namespace {

using rivelle_test::Surface;

// ---- pictures on disk: width, height, then runs of one colour (a count as a little-endian
// base-128 number, then blue, green, red).

std::vector<uint8_t> Encode(const Surface& surface) {
    GdiFlush();
    std::vector<uint8_t> out{'R', 'V', 'L', '1'};
    const auto put32 = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    put32(static_cast<uint32_t>(surface.width()));
    put32(static_cast<uint32_t>(surface.height()));
    const size_t count = static_cast<size_t>(surface.width()) * surface.height();
    const uint32_t* bits = surface.bits();
    for (size_t i = 0; i < count;) {
        const uint32_t pixel = bits[i] & 0xFFFFFF;
        size_t run = 1;
        while (i + run < count && (bits[i + run] & 0xFFFFFF) == pixel) {
            ++run;
        }
        for (size_t left = run;; left >>= 7) {
            const uint8_t low = static_cast<uint8_t>(left & 0x7F);
            if (left < 0x80) {
                out.push_back(low);
                break;
            }
            out.push_back(static_cast<uint8_t>(low | 0x80));
        }
        out.push_back(static_cast<uint8_t>(pixel));
        out.push_back(static_cast<uint8_t>(pixel >> 8));
        out.push_back(static_cast<uint8_t>(pixel >> 16));
        i += run;
    }
    return out;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, as the surface's bits
};

bool Decode(const std::vector<uint8_t>& in, Picture& picture) {
    if (in.size() < 12 || in[0] != 'R' || in[1] != 'V' || in[2] != 'L' || in[3] != '1') {
        return false;
    }
    const auto get32 = [&](size_t at) {
        return uint32_t{in[at]} | uint32_t{in[at + 1]} << 8 | uint32_t{in[at + 2]} << 16 |
               uint32_t{in[at + 3]} << 24;
    };
    picture.width = static_cast<int>(get32(4));
    picture.height = static_cast<int>(get32(8));
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    picture.pixels.clear();
    size_t at = 12;
    while (at < in.size() && picture.pixels.size() < count) {
        size_t run = 0;
        for (int shift = 0; at < in.size(); shift += 7) {
            const uint8_t byte = in[at++];
            run |= size_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        if (at + 3 > in.size()) {
            return false;
        }
        const uint32_t pixel =
            uint32_t{in[at]} | uint32_t{in[at + 1]} << 8 | uint32_t{in[at + 2]} << 16;
        at += 3;
        picture.pixels.insert(picture.pixels.end(), run, pixel);
    }
    return picture.pixels.size() == count && at == in.size();
}

bool ReadFile(const std::wstring& path, std::vector<uint8_t>& bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD size = GetFileSize(file, nullptr);
    bytes.resize(size);
    DWORD read = 0;
    const bool ok = ::ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
    CloseHandle(file);
    return ok;
}

bool WriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok =
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(file);
    return ok;
}

// A 24-bit top-down BMP of the pixels, to look at a difference.
void WriteBmpOf(const std::wstring& path, int width, int height, const uint32_t* pixels) {
    const uint32_t stride = static_cast<uint32_t>(width * 3 + 3) & ~3u;
    std::vector<uint8_t> file(54 + size_t{stride} * height, 0);
    const auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(-height));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
            uint8_t* out = &file[54 + size_t{stride} * y + size_t(x) * 3];
            out[0] = static_cast<uint8_t>(pixel);
            out[1] = static_cast<uint8_t>(pixel >> 8);
            out[2] = static_cast<uint8_t>(pixel >> 16);
        }
    }
    WriteFile(path, file);
}

std::wstring Widen(const char* text) {
    std::wstring wide;
    for (const char* c = text; *c != '\0'; ++c) {
        wide.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
    }
    return wide;
}

// The source tree's folder, through Wine's drive for the Unix root.
std::wstring CorpusFolder() {
    return L"Z:" + Widen(RIVELLE_CORPUS_DIR);
}

// ---- the corpus

// A 24-bit bottom-up BMP: the left half `left`, the right half `right`, a one-pixel frame.
void WriteTestBmp(const std::wstring& path, int width, int height, COLORREF left, COLORREF right) {
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> file(54 + static_cast<size_t>(stride) * height, 0);
    const auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<uint8_t>(value >> (8 * i));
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
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const COLORREF color = frame ? RGB(0, 0, 0) : (x < width / 2 ? left : right);
            uint8_t* pixel = &file[54 + static_cast<size_t>(y) * stride + x * 3];
            pixel[0] = GetBValue(color);
            pixel[1] = GetGValue(color);
            pixel[2] = GetRValue(color);
        }
    }
    WriteFile(path, file);
}

// Markup that takes turns in the first `styles` of the styles below, between plain words,
// until it is `size` characters long.
std::wstring TakingTurns(int styles, size_t size) {
    static const wchar_t* const kStyles[][2] = {
        {L"<b>", L"</b>"},
        {L"<i><color=#CC0000>", L"</color></i>"},
        {L"<u>", L"</u>"},
        {L"<s><color=#0000CC>", L"</color></s>"},
        {L"<size=20>", L"</size>"},
        {L"<font=Courier New>", L"</font>"},
        {L"<font=Times New Roman><color=#008800>", L"</color></font>"},
        {L"<b><i>", L"</i></b>"},
        {L"<size=12>", L"</size>"},
        {L"<i><u><color=#884400>", L"</color></u></i>"},
    };
    static const wchar_t* const kWords[] = {L"fjord", L"paint", L"wavy",  L"jiffy", L"line",
                                            L"Tyrol", L"affix", L"quiet", L"off",   L"glyph"};
    std::wstring text;
    for (int i = 0; text.size() < size; ++i) {
        for (int w = 0; w < 5; ++w) {
            text += kWords[(i * 3 + w) % 10];
            text += L' ';
        }
        const auto& style = kStyles[i % styles];
        text += std::wstring(style[0]) + kWords[i % 10] + L" " + kWords[(i + 4) % 10] + style[1];
        text += L' ';
    }
    return text;
}

struct Case {
    const char* name;
    std::wstring text;
    bool wordWrap = false;
    bool center = false;
    float lineHeight = 1.2f;
    RECT rect{0, 0, 400, 300};
    int width = 400;
    int height = 300;
    bool stripes = false; // drawn over stripes, as a transparent window over its parent
};

std::vector<Case> Corpus(const std::wstring& folder) {
    const std::wstring wide = folder + L"\\wide.bmp";   // 200 x 50
    const std::wstring small = folder + L"\\small.bmp"; // 16 x 14
    const std::wstring mid = folder + L"\\mid.bmp";     // 60 x 18
    const auto img = [](const std::wstring& attributes, const std::wstring& file) {
        return L"{img" + attributes + L"}" + file + L"{/img}";
    };
    const std::wstring paragraph =
        L"The quick brown fox <b>jumps over</b> the lazy dog, <i>then naps in the sun</i> while "
        L"the <color=red>farmer</color> <u>counts</u> his <s>sheep</s> <color=#3366CC>twice "
        L"over</color> and the <size=20>wind</size> <font=Courier New>turns the vane</font> "
        L"back to <font=Times New Roman>the north</font>. <b><i>Nothing</i></b> else stirs.";
    const std::wstring hebrew = L"\u05E9\u05DC\u05D5\u05DD <b>\u05E2\u05D5\u05DC\u05DD</b> "
                                L"\u05D2\u05D3\u05D5\u05DC <i>\u05DE\u05D0\u05D5\u05D3</i> "
                                L"\u05D9\u05D5\u05DD \u05D8\u05D5\u05D1 <color=blue>"
                                L"\u05E9\u05DC\u05D5\u05DD</color>";
    std::wstring longLine;
    for (int i = 0; i < 60; ++i) {
        longLine += i % 3 == 0 ? L"<b>bold </b>" : (i % 3 == 1 ? L"<i>tilt </i>" : L"plain ");
    }
    std::vector<Case> cases = {
        {"styles", L"Plain <b>bold</b> <i>italic</i> <u>under</u> <s>struck</s> <b><i><u>all "
                   L"three</u></i></b> <b>bold <s>and struck</s></b> plain again"},
        {"colours", L"<color=red>red</color> <color=green>green</color> <color=blue>blue</color> "
                    L"<color=Yellow>yellow</color> <color=cyan>cyan</color> <color=grey>grey"
                    L"</color> <color=#808000>olive</color> <color=#1G2233>odd</color> "
                    L"<color=nothing>black</color> <b><color=magenta>bold magenta"},
        {"sizes", L"<size=8>eight</size> <size=12>twelve</size> sixteen <size=24>twenty-four"
                  L"</size> <size=40>forty</size> <size=72>72</size> <size=4>four</size>"},
        {"size above 72", L"<size=100>Big</size>x small <size=300>Huge</size> y<br>next line "
                          L"<size=90>ninety</size> z"},
        {"fonts", L"Arial <font=Courier New>Courier New</font> <font=Times New Roman>Times "
                  L"</font><font=No Such Face Anywhere>missing face</font> <font=Tahoma>Tahoma "
                  L"<b>bold</b></font> <font=courier new><i>lower case face</i></font>"},
        {"wrapped paragraph", paragraph, true},
        {"wrapped paragraph, narrow", paragraph, true, false, 1.2f, {10, 5, 180, 300}},
        {"line height 1.5", paragraph, true, false, 1.5f},
        {"line height 0.8", paragraph, true, false, 0.8f},
        {"line height 3", paragraph + L"<br>and a break", true, false, 3.0f},
        {"line height not finite", paragraph, true, false, std::numeric_limits<float>::infinity()},
        {"unwrapped paragraph", paragraph},
        {"breaks", L"one<br>two <size=30>big<br>after big</size><br><br>after two<size=8><br>"
                   L"small break</size> x<br>end"},
        {"breaks and wraps", L"short<br>" + paragraph + L"<br><size=24>big <br>tail", true},
        {"literal tags", L"a < b and c > d, <unknown> tag, <b >not bold, <br/> <size=x>, "
                         L"{img} no closer, {not an image} <color=> default"},
        {"a long unwrapped line", longLine, false, false, 1.2f, {-30, 10, 400, 300}},
        {"right to left", hebrew, true, false, 1.2f, {0, 0, 120, 300}},
        {"right to left, unwrapped", hebrew},
        {"accents and symbols",
         L"Caf\u00E9 na\u00EFve \u00FCber <b>\u00C5ngstr\u00F6m</b> "
         L"\u00A9 \u20AC 5 \u2014 <i>\u0141\u00F3d\u017A</i> \u03A9",
         true},
        {"stripes below", paragraph, true, false, 1.2f, {0, 0, 400, 300}, 400, 300, true},
        {"8 styles", TakingTurns(8, 2048), true},
        {"10 styles, 1.5", TakingTurns(10, 2048), true, false, 1.5f},
        {"64 KB", TakingTurns(10, 65536), true},
        {"64 KB unwrapped", TakingTurns(6, 65536)},
        {"pictures inline", L"before " + img(L"", small) + L" between " + img(L"", mid) +
                                L" after " + img(L" width=40 height=12", wide) + L" end"},
        {"pictures scaled", L"a" + img(L" width=30", wide) + L"b" + img(L" height=10", wide) +
                                L"c" + img(L" WIDTH=24 Height=8", mid) + L"d"},
        {"pictures left-aligned", L"text " + img(L" align=left", small) + L" more " +
                                      img(L" align=LEFT width=20", mid) + L" end"},
        // An unaligned picture wraps by the reference size (16): none is taller than that.
        {"pictures wrapping",
         L"words before the pictures " + img(L" height=16", mid) +
             img(L" width=60 height=16", mid) + img(L"", small) + img(L" width=70 height=16", mid) +
             img(L"", small) + L" words after them that wrap too " + img(L"", small),
         true,
         false,
         1.2f,
         {0, 0, 260, 300}},
        {"picture centred", L"above<br>" + img(L" align=center", wide) + L"below the picture " +
                                img(L" align=center width=50 height=10", mid) + L"last"},
        {"picture centred, wrapped", img(L" align=center", wide) + paragraph, true},
        {"picture right-aligned alone", L"text on its line<br>" + img(L" align=right", mid)},
        {"picture missing", L"gap" + img(L"", folder + L"\\none.bmp") + L"less " +
                                img(L" align=center", folder + L"\\none.bmp") + L"text"},
        {"picture among wrapped text", paragraph + img(L"", small) + paragraph, true},
        {"centred single runs", L"One<br>Two words<br><b>Bold line</b><br><size=30>Big</size>",
         false, true},
        {"centred single run, wrap on", L"Centred", true, true},
    };
    return cases;
}

class CorpusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.Load(L"rivellelayoutprobe.dll"));
        host_.Init();
        host_.Register();
        render_ = reinterpret_cast<ProbeRenderFn>(
            reinterpret_cast<void*>(GetProcAddress(host_.Module(), "ProbeRender")));
        renderKept_ = reinterpret_cast<ProbeRenderKeptFn>(
            reinterpret_cast<void*>(GetProcAddress(host_.Module(), "ProbeRenderKept")));
        forgetKept_ = reinterpret_cast<ProbeForgetKeptFn>(
            reinterpret_cast<void*>(GetProcAddress(host_.Module(), "ProbeForgetKept")));
        ASSERT_NE(render_, nullptr);
        ASSERT_NE(renderKept_, nullptr);
        ASSERT_NE(forgetKept_, nullptr);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"rivelle_corpus_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        WriteTestBmp(folder_ + L"\\wide.bmp", 200, 50, RGB(255, 0, 0), RGB(0, 0, 255));
        WriteTestBmp(folder_ + L"\\small.bmp", 16, 14, RGB(0, 160, 0), RGB(255, 200, 0));
        WriteTestBmp(folder_ + L"\\mid.bmp", 60, 18, RGB(120, 0, 160), RGB(0, 200, 200));
    }
    void TearDown() override {
        for (const wchar_t* name : {L"\\wide.bmp", L"\\small.bmp", L"\\mid.bmp"}) {
            DeleteFileW((folder_ + name).c_str());
        }
        RemoveDirectoryW(folder_.c_str());
    }

    void Prepare(Surface& surface, const Case& c) {
        if (c.stripes) {
            for (int y = 0; y < surface.height(); y += 16) {
                surface.Fill({0, y, surface.width(), y + 8}, RGB(200, 220, 255));
            }
        }
    }

    standin::Host host_;
    ProbeRenderFn render_ = nullptr;
    ProbeRenderKeptFn renderKept_ = nullptr;
    ProbeForgetKeptFn forgetKept_ = nullptr;
    std::wstring folder_;
};

std::wstring FileName(const char* name) {
    std::wstring file;
    for (const char* c = name; *c != '\0'; ++c) {
        const char unit = *c;
        const bool plain = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') ||
                           (unit >= '0' && unit <= '9') || unit == '.';
        file.push_back(plain ? static_cast<wchar_t>(unit) : L'-');
    }
    return file + L".rvl";
}

::testing::AssertionResult SameAsRecorded(const Surface& surface, const Picture& recorded,
                                          const char* name) {
    GdiFlush();
    if (recorded.width != surface.width() || recorded.height != surface.height()) {
        return ::testing::AssertionFailure()
               << "the recorded picture is " << recorded.width << "x" << recorded.height;
    }
    int differences = 0;
    std::string listed;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            const size_t at = static_cast<size_t>(y) * surface.width() + x;
            const uint32_t actual = surface.bits()[at] & 0xFFFFFF;
            if (actual != recorded.pixels[at] && ++differences <= 5) {
                char line[80];
                std::snprintf(line, sizeof(line), " (%d,%d): %06x, recorded %06x", x, y,
                              static_cast<unsigned>(actual),
                              static_cast<unsigned>(recorded.pixels[at]));
                listed += line;
            }
        }
    }
    if (differences == 0) {
        return ::testing::AssertionSuccess();
    }
    const std::wstring stem = L"corpus-" + FileName(name);
    WriteBmpOf(stem + L"-actual.bmp", surface.width(), surface.height(), surface.bits());
    WriteBmpOf(stem + L"-recorded.bmp", recorded.width, recorded.height, recorded.pixels.data());
    return ::testing::AssertionFailure() << differences << " pixels differ:" << listed;
}

TEST_F(CorpusTest, EveryMarkupDrawsTheRecordedPicture) {
    const int wine = standin::WineMajorVersion();
    const std::wstring own = CorpusFolder() + L"\\wine" + std::to_wstring(wine);
    const std::wstring any = CorpusFolder() + L"\\any";
    char record[8] = {};
    const bool recording =
        GetEnvironmentVariableA("RIVELLE_CORPUS_RECORD", record, sizeof(record)) > 0 &&
        record[0] == '1';
    if (recording) {
        CreateDirectoryW(own.c_str(), nullptr);
    }
    int compared = 0;
    for (const Case& c : Corpus(folder_)) {
        SCOPED_TRACE(c.name);
        Surface fresh(c.width, c.height);
        ASSERT_TRUE(fresh.Made());
        Prepare(fresh, c);
        ASSERT_EQ(render_(fresh.dc(), &c.rect, c.text.c_str(), c.wordWrap, c.center, c.lineHeight),
                  1);
        const std::wstring file = FileName(c.name);
        if (recording) {
            ASSERT_TRUE(WriteFile(own + L"\\" + file, Encode(fresh)));
            continue;
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFile(own + L"\\" + file, bytes) || ReadFile(any + L"\\" + file, bytes))
            << "no recorded picture for Wine " << wine;
        Picture recorded;
        ASSERT_TRUE(Decode(bytes, recorded));
        EXPECT_TRUE(SameAsRecorded(fresh, recorded, c.name)) << "fresh paint";
        // A display window's kept layout: its first paint lays out, the second only draws.
        forgetKept_();
        for (const char* paint : {"first kept paint", "second kept paint"}) {
            Surface kept(c.width, c.height);
            Prepare(kept, c);
            const int drawn =
                renderKept_(kept.dc(), &c.rect, c.text.c_str(), c.wordWrap, c.center, c.lineHeight);
            // 1: drawn by the kept layout; 2: laid out with its pictures and kept.
            EXPECT_TRUE(drawn == 1 || drawn == 2) << paint << ": " << drawn;
            EXPECT_TRUE(SameAsRecorded(kept, recorded, c.name)) << paint;
        }
        ++compared;
    }
    forgetKept_();
    if (!recording) {
        EXPECT_GE(compared, 30);
    }
}

} // namespace
