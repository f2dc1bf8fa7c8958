// A corpus of rounded and bordered objects, checked against the pixels and regions recorded
// before the border's far edges moved onto the last column and row. Everything the border
// draws away from its right and bottom sides (its top-left corner, the straight parts of its
// top and left edges next to it, the object's inside) and every region stays as it was;
// only a pill's corners follow its far edges.
//
// ORVISA_RECORD_CORPUS=1 prints the rows of tests/orvisa/border_corpus.h from what the
// plug-in draws now, instead of checking them, with the hash of the pixels in both kept
// columns: a recording on each Wine gives its own column. ORVISA_CORPUS_DUMP=<folder> also
// writes each object's pixels there (<width>_<height>_<radius>_<border width>.raw, 32-bit
// rows from the top), to compare a change with what it was before, pixel by pixel.
#include "host/standin_host.h"
#include "tests/host/wine_version.h"
#include "tests/orvisa/border_corpus.h"
#include "tests/orvisa/window_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using orvisa_test::CorpusEntry;
using orvisa_test::HandleText;
using standin::Host;
using standin::ParamBlock;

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

Outcome Draw(Host& host, const orvisa_test::PanelClass& panels, const CorpusEntry& entry) {
    HWND panel = panels.Create(host.MainWindow(), 10, 10, entry.width, entry.height);
    const std::wstring handle = HandleText(panel);
    const std::wstring radius = std::to_wstring(entry.radius);
    if (entry.borderWidth < 0) {
        ParamBlock smooth{handle, radius};
        EXPECT_EQ(host.Exec(1, smooth), 1);
    } else {
        ParamBlock border{handle, radius, std::to_wstring(entry.borderWidth), entry.colour};
        EXPECT_EQ(host.Exec(2, border), 1);
    }
    const std::vector<uint32_t> pixels = orvisa_test::ShownPixels(panel);
    Hash kept;
    for (int y = 0; y < entry.height; ++y) {
        for (int x = 0; x < entry.width; ++x) {
            if (entry.borderWidth < 0 || AwayFromTheFarSides(entry, x, y)) {
                kept.Add(&pixels[static_cast<size_t>(y * entry.width + x)], sizeof(uint32_t));
            }
        }
    }
    if (const char* dump = std::getenv("ORVISA_CORPUS_DUMP")) {
        char name[512];
        std::snprintf(name, sizeof name, "%s\\%d_%d_%d_%d.raw", dump, entry.width, entry.height,
                      entry.radius, entry.borderWidth);
        if (FILE* file = std::fopen(name, "wb")) {
            std::fwrite(pixels.data(), 4, pixels.size(), file);
            std::fclose(file);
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
    const orvisa_test::PanelClass panels;
    const bool record = std::getenv("ORVISA_RECORD_CORPUS") != nullptr;
    const bool wine10 = standin::WineMajorVersion() >= 10;
    for (const CorpusEntry& entry : orvisa_test::kBorderCorpus) {
        const Outcome outcome = Draw(host, panels, entry);
        if (record) {
            std::printf(
                "    {%d, %d, %d, %d, L\"%ls\", 0x%016llxull, 0x%016llxull, 0x%016llxull},\n",
                entry.width, entry.height, entry.radius, entry.borderWidth, entry.colour,
                outcome.kept, outcome.kept, outcome.region);
            continue;
        }
        SCOPED_TRACE(testing::Message() << entry.width << "x" << entry.height << " radius "
                                        << entry.radius << " width " << entry.borderWidth);
        // A pill's arcs shrink with its far edges to meet them: only its region is as it was.
        const bool borderedPill =
            entry.borderWidth >= 0 && 2 * entry.radius >= std::min(entry.width, entry.height);
        if (!borderedPill) {
            EXPECT_EQ(outcome.kept, wine10 ? entry.keptWine10 : entry.kept);
        }
        EXPECT_EQ(outcome.region, entry.region);
    }
}

} // namespace
