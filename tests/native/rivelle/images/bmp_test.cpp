#include "rivelle/images/bmp.h"

#include "bmp_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using bmptest::BmpShape;
using bmptest::Rgb;
using bmptest::StoreRows;
using bmptest::WriteBmp;
using rivelle::bmp::PlanDib;

uint32_t Field32(const std::vector<uint8_t>& data, size_t at) {
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
           static_cast<uint32_t>(data[at + 3]) << 24;
}
uint16_t Field16(const std::vector<uint8_t>& data, size_t at) {
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

// A 40 by 3 image of the given kind whose pixels differ from each other (wide enough that
// even a 1-bit core file passes the 54-byte gate).
BmpShape Sample(uint32_t headerSize, uint16_t bits, int32_t height, uint32_t compression = 0) {
    BmpShape shape;
    shape.headerSize = headerSize;
    shape.width = 40;
    shape.height = height;
    shape.bits = bits;
    shape.compression = compression;
    if (bits <= 8) {
        for (uint32_t i = 0; i < (1u << bits); ++i) {
            shape.palette.push_back(Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                                        static_cast<uint8_t>(255 - i)});
        }
    }
    if (compression == 3) {
        shape.masks = bits == 16 ? std::array<uint32_t, 4>{0xF800, 0x07E0, 0x001F, 0}
                                 : std::array<uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        shape.masksAfterHeader = headerSize == 40;
    }
    shape.pixels = StoreRows(shape.width, height, bits, [bits](int x, int y) {
        const uint32_t value = static_cast<uint32_t>(x * 7 + y * 13 + 1);
        return bits <= 8 ? value % (1u << bits) : value * 0x01020305u;
    });
    return shape;
}

struct LayoutCase {
    const char* name;
    uint32_t headerSize;
    uint16_t bits;
    int32_t height;
    uint32_t compression;
};

class BmpLayoutTest : public testing::TestWithParam<LayoutCase> {};

// Uncompressed files go to GDI with their own pixel format and row order: a 40-byte header
// of the same size, depth and height sign, the masks, and the rows exactly as stored.
TEST_P(BmpLayoutTest, PlanKeepsTheFilesFormatAndRows) {
    const LayoutCase& layout = GetParam();
    const BmpShape shape =
        Sample(layout.headerSize, layout.bits, layout.height, layout.compression);
    const auto file = WriteBmp(shape);
    const auto plan = PlanDib(file);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->width, 40);
    EXPECT_EQ(plan->height, 3);
    EXPECT_EQ(Field32(plan->info, 0), 40u);
    EXPECT_EQ(static_cast<int32_t>(Field32(plan->info, 4)), 40);
    EXPECT_EQ(static_cast<int32_t>(Field32(plan->info, 8)), layout.height);
    EXPECT_EQ(Field16(plan->info, 12), 1u);
    EXPECT_EQ(Field16(plan->info, 14), layout.bits);
    EXPECT_EQ(Field32(plan->info, 16), layout.compression);
    EXPECT_EQ(Field32(plan->info, 32), 0u) << "the colour table is always complete";
    const size_t tableBytes = layout.bits <= 8 ? 4u << layout.bits : 0;
    const size_t maskBytes = layout.compression == 3 ? 12 : 0;
    EXPECT_EQ(plan->info.size(), 40 + maskBytes + tableBytes);
    if (maskBytes > 0) {
        EXPECT_EQ(Field32(plan->info, 40), shape.masks[0]);
        EXPECT_EQ(Field32(plan->info, 44), shape.masks[1]);
        EXPECT_EQ(Field32(plan->info, 48), shape.masks[2]);
    }
    const auto pixels = plan->Pixels(file);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.end()), shape.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BmpLayoutTest,
    testing::Values(LayoutCase{"core1", 12, 1, 3, 0}, LayoutCase{"core4", 12, 4, 3, 0},
                    LayoutCase{"core8", 12, 8, 3, 0}, LayoutCase{"core24", 12, 24, 3, 0},
                    LayoutCase{"info1", 40, 1, 3, 0}, LayoutCase{"info4", 40, 4, 3, 0},
                    LayoutCase{"info8", 40, 8, 3, 0}, LayoutCase{"info16", 40, 16, 3, 0},
                    LayoutCase{"info24", 40, 24, 3, 0}, LayoutCase{"info32", 40, 32, 3, 0},
                    LayoutCase{"info24TopDown", 40, 24, -3, 0},
                    LayoutCase{"info8TopDown", 40, 8, -3, 0}, LayoutCase{"info565", 40, 16, 3, 3},
                    LayoutCase{"info32Fields", 40, 32, 3, 3}, LayoutCase{"v4Rgb32", 108, 32, 3, 0},
                    LayoutCase{"v4565", 108, 16, -3, 3}, LayoutCase{"v5Fields32", 124, 32, 3, 3},
                    LayoutCase{"v5Pal8", 124, 8, 3, 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(BmpPalette, BecomesAFullTableOfRgbQuads) {
    // Core files store three bytes per entry (blue, green, red).
    BmpShape core = Sample(12, 1, 3);
    core.palette = {Rgb{10, 20, 30}, Rgb{40, 50, 60}};
    auto plan = PlanDib(WriteBmp(core));
    ASSERT_TRUE(plan);
    EXPECT_EQ(std::vector<uint8_t>(plan->info.begin() + 40, plan->info.end()),
              (std::vector<uint8_t>{30, 20, 10, 0, 60, 50, 40, 0}));

    // A short table (biClrUsed = 3) is completed with black.
    BmpShape shortTable = Sample(40, 8, 3);
    shortTable.palette = {Rgb{1, 2, 3}, Rgb{4, 5, 6}, Rgb{7, 8, 9}};
    plan = PlanDib(WriteBmp(shortTable));
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->info.size(), 40u + 4 * 256);
    EXPECT_EQ(Field32(plan->info, 40 + 4 * 2), 0x070809u);
    for (size_t entry = 3; entry < 256; ++entry) {
        ASSERT_EQ(Field32(plan->info, 40 + 4 * entry), 0u) << entry;
    }

    // The table cannot reach into the rows: bfOffBits bounds it even when biClrUsed is larger.
    BmpShape bounded = Sample(40, 4, 3);
    bounded.colorsUsed = 16;
    bounded.palette.resize(2);
    plan = PlanDib(WriteBmp(bounded));
    ASSERT_TRUE(plan);
    EXPECT_EQ(Field32(plan->info, 40 + 4), Field32(std::vector<uint8_t>{255 - 1, 3, 1, 0}, 0));
    EXPECT_EQ(Field32(plan->info, 40 + 8), 0u);
}

TEST(BmpRle, Rle8ExpandsRunsAbsoluteRunsDeltasAndEnds) {
    BmpShape shape = Sample(40, 8, 3, 1);
    shape.width = 4;
    shape.pixels = {
        0x02, 0x07,                         // two pixels of 7
        0x00, 0x03, 0x01, 0x02, 0x03, 0x00, // absolute 1 2 3 (padded); the 3 falls off the row
        0x00, 0x00,                         // end of line
        0x00, 0x02, 0x01, 0x01,             // delta: one right, one up
        0x01, 0x09,                         // one pixel of 9
        0x00, 0x01,                         // end of bitmap
        0x05, 0x05,                         // after the end: never read
    };
    const auto plan = PlanDib(WriteBmp(shape));
    ASSERT_TRUE(plan);
    EXPECT_EQ(static_cast<int32_t>(Field32(plan->info, 8)), -3) << "expanded rows are top-down";
    EXPECT_EQ(Field16(plan->info, 14), 8u);
    EXPECT_EQ(Field32(plan->info, 16), 0u);
    EXPECT_EQ(plan->info.size(), 40u + 4 * 256);
    EXPECT_EQ(plan->expanded, (std::vector<uint8_t>{0, 9, 0, 0, 0, 0, 0, 0, 7, 7, 1, 2}));
    EXPECT_EQ(plan->pixelBytes, 12u);
}

TEST(BmpRle, Rle4AlternatesNibblesAndMayEndWithoutEndCode) {
    BmpShape shape = Sample(40, 4, 2, 2);
    shape.width = 5;
    shape.pixels = {
        0x05, 0x12,                         // 1 2 1 2 1
        0x00, 0x00,                         // end of line
        0x00, 0x05, 0x34, 0x56, 0x70, 0x00, // absolute 3 4 5 6 7, padded to 16 bits
    };
    const auto plan = PlanDib(WriteBmp(shape));
    ASSERT_TRUE(plan);
    // The palette's sixteen entries, then black up to 256.
    EXPECT_EQ(Field32(plan->info, 40 + 4 * 15), 0x000F2DF0u);
    EXPECT_EQ(Field32(plan->info, 40 + 4 * 16), 0u);
    EXPECT_EQ(plan->expanded,
              (std::vector<uint8_t>{3, 4, 5, 6, 7, 0, 0, 0, 1, 2, 1, 2, 1, 0, 0, 0}));
}

// The image cache reads the head of a file first and the rows straight into the bitmap.
TEST(BmpHead, APlanFromTheHeadMatchesThePlanFromTheWholeFile) {
    const auto file = WriteBmp(Sample(40, 8, 3));
    const size_t rowsStart = 14 + 40 + 4 * 256;
    const std::span<const uint8_t> bytes(file);
    const auto whole = PlanDib(file);
    const auto head = rivelle::bmp::PlanDibHead(bytes.first(rowsStart), file.size());
    ASSERT_TRUE(whole && head);
    EXPECT_EQ(head->info, whole->info);
    EXPECT_EQ(head->pixelOffset, rowsStart);
    EXPECT_EQ(head->pixelBytes, whole->pixelBytes);

    EXPECT_FALSE(rivelle::bmp::PlanDibHead(bytes.first(rowsStart - 4), file.size()))
        << "the colour table runs past the head";
    EXPECT_FALSE(rivelle::bmp::PlanDibHead(bytes.first(rowsStart), file.size() - 1))
        << "the rows do not fit in the file";
    EXPECT_FALSE(rivelle::bmp::PlanDibHead(bytes, file.size() - 1))
        << "a head cannot be longer than its file";
}

TEST(BmpHead, RunLengthRowsAreExpandedIntoTheCallersBuffer) {
    BmpShape shape = Sample(40, 8, 2, 1);
    shape.width = 2;
    shape.pixels = {0x02, 0x05, 0x00, 0x00, 0x01, 0x06, 0x00, 0x01};
    const auto file = WriteBmp(shape);
    const auto plan =
        rivelle::bmp::PlanDibHead(std::span(file).first(14 + 40 + 4 * 256), file.size());
    ASSERT_TRUE(plan && plan->runLength);
    std::vector<uint8_t> rows(plan->pixelBytes, 0xEE);
    ASSERT_TRUE(rivelle::bmp::ExpandRunLengths(*plan, file, rows));
    EXPECT_EQ(rows, (std::vector<uint8_t>{6, 0, 0, 0, 5, 5, 0, 0})) << "untouched pixels are 0";
    std::vector<uint8_t> wrongSize(plan->pixelBytes + 4);
    EXPECT_FALSE(rivelle::bmp::ExpandRunLengths(*plan, file, wrongSize));
}

struct BrokenCase {
    const char* name;
    std::function<std::vector<uint8_t>()> file;
};

std::vector<uint8_t> Good() {
    return WriteBmp(Sample(40, 24, 3));
}
std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t at, uint32_t value, int bytes = 4) {
    for (int i = 0; i < bytes; ++i) {
        file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return file;
}
std::vector<uint8_t> GoodWith(void (*change)(BmpShape&), uint32_t header = 40, uint16_t bits = 24,
                              uint32_t compression = 0) {
    BmpShape shape = Sample(header, bits, 3, compression);
    change(shape);
    return WriteBmp(shape);
}
std::vector<uint8_t> Rle8(std::vector<uint8_t> stream) {
    BmpShape shape = Sample(40, 8, 3, 1);
    shape.width = 4;
    shape.pixels = std::move(stream);
    return WriteBmp(shape);
}

class BmpBrokenTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BmpBrokenTest, GivesNoPlan) {
    EXPECT_FALSE(PlanDib(GetParam().file()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BmpBrokenTest,
    testing::Values(
        BrokenCase{"empty", [] { return std::vector<uint8_t>{}; }},
        BrokenCase{"notBm", [] { return Patched(Good(), 0, 'M' | 'B' << 8, 2); }},
        BrokenCase{"reserved1", [] { return Patched(Good(), 6, 1, 2); }},
        BrokenCase{"reserved2", [] { return Patched(Good(), 8, 0x100, 2); }},
        BrokenCase{"under54Bytes",
                   [] {
                       auto file = Good();
                       file.resize(53);
                       return file;
                   }},
        BrokenCase{"unknownHeaderSize", [] { return Patched(Good(), 14, 44); }},
        BrokenCase{"headerPastFile", [] { return Patched(Good(), 14, 124); }},
        BrokenCase{"hugeHeaderSize", [] { return Patched(Good(), 14, 0xFFFFFFF0u); }},
        BrokenCase{"zeroWidth", [] { return Patched(Good(), 18, 0); }},
        BrokenCase{"negativeWidth", [] { return Patched(Good(), 18, 0xFFFFFFFBu); }},
        BrokenCase{"zeroHeight", [] { return Patched(Good(), 22, 0); }},
        BrokenCase{"wideBeyondLimit", [] { return Patched(Good(), 18, 32769); }},
        BrokenCase{"tallBeyondLimit", [] { return Patched(Good(), 22, 0xFFFF7FFFu); }},
        BrokenCase{"mostNegativeHeight", [] { return Patched(Good(), 22, 0x80000000u); }},
        BrokenCase{"overflowingProduct",
                   [] { return Patched(Patched(Good(), 18, 32768), 22, 32768); }},
        BrokenCase{"coreZeroHeight", [] { return Patched(WriteBmp(Sample(12, 24, 3)), 20, 0, 2); }},
        BrokenCase{"core16Bits", [] { return Patched(WriteBmp(Sample(12, 24, 3)), 24, 16, 2); }},
        BrokenCase{"twoBits", [] { return Patched(Good(), 28, 2, 2); }},
        BrokenCase{"zeroBits", [] { return Patched(Good(), 28, 0, 2); }},
        BrokenCase{"jpeg", [] { return Patched(Good(), 30, 4); }},
        BrokenCase{"rle8With4Bits", [] { return Patched(WriteBmp(Sample(40, 4, 3)), 30, 1); }},
        BrokenCase{"fieldsWith24Bits", [] { return Patched(Good(), 30, 3); }},
        BrokenCase{"os2HuffmanHeader", [] { return Patched(Patched(Good(), 14, 64), 30, 3); }},
        BrokenCase{"zeroMask",
                   [] { return GoodWith([](BmpShape& s) { s.masks[1] = 0; }, 40, 16, 3); }},
        BrokenCase{"overlappingMasks",
                   [] { return GoodWith([](BmpShape& s) { s.masks[1] = 0x0FE0; }, 40, 16, 3); }},
        BrokenCase{"splitMask",
                   [] { return GoodWith([](BmpShape& s) { s.masks[2] = 0x0015; }, 40, 16, 3); }},
        BrokenCase{"maskBeyond16Bits",
                   [] { return GoodWith([](BmpShape& s) { s.masks[0] = 0x1F800; }, 40, 16, 3); }},
        BrokenCase{"v5MaskZero",
                   [] { return GoodWith([](BmpShape& s) { s.masks[2] = 0; }, 124, 32, 3); }},
        BrokenCase{"offBitsPastEnd",
                   [] {
                       auto file = Good();
                       return Patched(file, 10, static_cast<uint32_t>(file.size() + 1));
                   }},
        BrokenCase{"offBitsInsideHeader",
                   [] {
                       auto file = Good();
                       return Patched(file, 10, 40);
                   }},
        BrokenCase{"offBitsLeavesTooFewRows",
                   [] {
                       auto file = Good();
                       return Patched(file, 10, 54 + 8);
                   }},
        BrokenCase{"truncatedRows",
                   [] {
                       auto file = Good();
                       file.pop_back();
                       return file;
                   }},
        BrokenCase{"heightLargerThanRows", [] { return Patched(Good(), 22, 4); }},
        BrokenCase{"rleAbsoluteRunPastData",
                   [] {
                       return Rle8({0x00, 0x04, 0x01, 0x02});
                   }},
        BrokenCase{"rleDeltaPastRight",
                   [] {
                       return Rle8({0x00, 0x02, 0x05, 0x00});
                   }},
        BrokenCase{"rleDeltaPastTop",
                   [] {
                       return Rle8({0x00, 0x02, 0x00, 0x04});
                   }},
        BrokenCase{"rleDeltaCut",
                   [] {
                       return Rle8({0x00, 0x02, 0x01});
                   }},
        BrokenCase{"rleRunAboveLastRow",
                   [] {
                       return Rle8({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x05});
                   }},
        BrokenCase{"rleLoneTrailingByte",
                   [] {
                       return Rle8({0x02, 0x07, 0x02});
                   }},
        BrokenCase{"rleBeyondPixelCap",
                   [] {
                       // 32768 by 2049 at one byte a pixel is just over 64 MB.
                       auto file = Rle8({0x00, 0x01});
                       return Patched(Patched(file, 18, 32768), 22, 2049);
                   }},
        BrokenCase{"rleOffBitsAtEnd",
                   [] {
                       BmpShape shape = Sample(40, 8, 3, 1);
                       shape.pixels.clear();
                       auto file = WriteBmp(shape);
                       return Patched(file, 10, static_cast<uint32_t>(file.size() + 1));
                   }}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
