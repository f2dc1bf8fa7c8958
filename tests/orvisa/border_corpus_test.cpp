// A corpus of rounded and bordered objects, checked against the pixels and regions recorded
// before the border's far edges moved onto the last column and row. Everything the border
// draws away from its right and bottom sides (its top-left corner, the straight parts of its
// top and left edges next to it, the object's inside) and every region stays as it was.
//
// ORVISA_RECORD_CORPUS=1 prints the rows of tests/orvisa/border_corpus.h from what the
// plug-in draws now, instead of checking them, with the hash of the pixels in both kept
// columns: a recording on each Wine gives its own column.
#include "host/standin_host.h"
#include "tests/host/wine_version.h"
#include "tests/orvisa/border_corpus.h"
#include "tests/orvisa/window_probe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using orvisa_test::CorpusEntry;
using orvisa_test::HandleText;
using standin::Host;
using standin::ParamBlock;

constexpr wchar_t kPanelClass[] = L"OrvisaCorpusPanel";

// The objects: panels of the test's own class that paint themselves white, so that what the
// region cuts away shows the main window behind.
class Panels {
public:
    Panels() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = kPanelClass;
        RegisterClassW(&windowClass);
    }
    ~Panels() { UnregisterClassW(kPanelClass, GetModuleHandleW(nullptr)); }
    static HWND Create(HWND parent, int width, int height) {
        return CreateWindowExW(0, kPanelClass, L"", WS_CHILD | WS_VISIBLE, 10, 10, width, height,
                               parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
};

// FNV-1a, 64 bits.
class Hash {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value_ = (value_ ^ bytes[i]) * 0x100000001b3ull;
        }
    }
    unsigned long long value() const { return value_; }

private:
    unsigned long long value_ = 0xcbf29ce484222325ull;
};

// What the window shows, read from its DC (its top-level window's surface, which other
// processes' windows on the display do not reach), as 0x00RRGGBB rows.
std::vector<uint32_t> Shown(HWND window, int width, int height) {
    HDC shown = GetDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(shown, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(shown);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, shown, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                                 static_cast<const uint32_t*>(bits) + width * height);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(window, shown);
    for (uint32_t& pixel : pixels) {
        pixel &= 0x00FFFFFF;
    }
    return pixels;
}

unsigned long long RegionHash(HWND window) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    Hash hash;
    if (GetWindowRgn(window, region) != ERROR) {
        const DWORD size = GetRegionData(region, 0, nullptr);
        std::vector<unsigned char> data(size);
        GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data()));
        hash.Add(data.data(), data.size());
    }
    DeleteObject(region);
    return hash.value();
}

// The part of a border that its far edges cannot reach: left of the top-right corner and
// above the bottom-left one, by more than the pen's half width.
bool AwayFromTheFarSides(const CorpusEntry& entry, int x, int y) {
    const int radius = entry.radius > 0 ? entry.radius : 0;
    const int margin = radius + entry.borderWidth + 3;
    return x < entry.width - margin && y < entry.height - margin;
}

struct Outcome {
    unsigned long long kept;
    unsigned long long region;
};

Outcome Draw(Host& host, const CorpusEntry& entry) {
    HWND panel = Panels::Create(host.MainWindow(), entry.width, entry.height);
    const std::wstring handle = HandleText(panel);
    const std::wstring radius = std::to_wstring(entry.radius);
    if (entry.borderWidth < 0) {
        ParamBlock smooth{handle, radius};
        EXPECT_EQ(host.Exec(1, smooth), 1);
    } else {
        ParamBlock border{handle, radius, std::to_wstring(entry.borderWidth), entry.colour};
        EXPECT_EQ(host.Exec(2, border), 1);
    }
    InvalidateRect(panel, nullptr, TRUE);
    UpdateWindow(panel);
    const std::vector<uint32_t> pixels = Shown(panel, entry.width, entry.height);
    Hash kept;
    for (int y = 0; y < entry.height; ++y) {
        for (int x = 0; x < entry.width; ++x) {
            if (entry.borderWidth < 0 || AwayFromTheFarSides(entry, x, y)) {
                kept.Add(&pixels[static_cast<size_t>(y * entry.width + x)], sizeof(uint32_t));
            }
        }
    }
    const Outcome outcome{kept.value(), RegionHash(panel)};
    DestroyWindow(panel);
    return outcome;
}

TEST(OrvisaBorderCorpus, AwayFromTheFarSidesBordersAndRegionsAreAsRecorded) {
    Host host;
    ASSERT_TRUE(host.Load(L"orvisa.dll"));
    host.Init();
    host.Register();
    host.SetClientSize(400, 300);
    const Panels panels;
    const bool record = std::getenv("ORVISA_RECORD_CORPUS") != nullptr;
    const bool wine10 = standin::WineMajorVersion() >= 10;
    for (const CorpusEntry& entry : orvisa_test::kBorderCorpus) {
        const Outcome outcome = Draw(host, entry);
        if (record) {
            std::printf(
                "    {%d, %d, %d, %d, L\"%ls\", 0x%016llxull, 0x%016llxull, 0x%016llxull},\n",
                entry.width, entry.height, entry.radius, entry.borderWidth, entry.colour,
                outcome.kept, outcome.kept, outcome.region);
            continue;
        }
        SCOPED_TRACE(testing::Message() << entry.width << "x" << entry.height << " radius "
                                        << entry.radius << " width " << entry.borderWidth);
        EXPECT_EQ(outcome.kept, wine10 ? entry.keptWine10 : entry.kept);
        EXPECT_EQ(outcome.region, entry.region);
    }
}

} // namespace
