#include "rivelle/images/picture_format.h"

#include "bmp_writer.h"
#include "rivelle/images/picture_problem.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using rivelle::picture::AnyTranslucent;
using rivelle::picture::CheckStructure;
using rivelle::picture::FitsLimits;
using rivelle::picture::Format;
using rivelle::picture::SniffFormat;
using Bytes = std::vector<uint8_t>;

void Put(Bytes& out, std::initializer_list<int> bytes) {
    for (const int byte : bytes) {
        out.push_back(static_cast<uint8_t>(byte));
    }
}
void PutText(Bytes& out, const char* text) {
    for (; *text != '\0'; ++text) {
        out.push_back(static_cast<uint8_t>(*text));
    }
}
void PutBig32(Bytes& out, uint32_t v) {
    Put(out, {int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}
void PutLittle16(Bytes& out, uint32_t v) {
    Put(out, {int(v & 0xFF), int(v >> 8 & 0xFF)});
}

// The block structure of each format, with placeholder contents where only the decoder looks.
void PngChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    PutText(out, type);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, 0x12345678); // the CRC is the decoder's to check
}
Bytes PngHeader(uint32_t width, uint32_t height) {
    Bytes data;
    PutBig32(data, width);
    PutBig32(data, height);
    Put(data, {8, 6, 0, 0, 0});
    return data;
}
Bytes Png(uint32_t width = 30, uint32_t height = 20) {
    Bytes file;
    Put(file, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    PngChunk(file, "IHDR", PngHeader(width, height));
    PngChunk(file, "tEXt", {'a', 0, 'b'});
    PngChunk(file, "IDAT", {1, 2, 3, 4});
    PngChunk(file, "IEND", {});
    return file;
}

void JpegSegment(Bytes& out, int marker, const Bytes& data) {
    Put(out, {0xFF, marker});
    Put(out, {int((data.size() + 2) >> 8), int((data.size() + 2) & 0xFF)});
    out.insert(out.end(), data.begin(), data.end());
}
Bytes Jpeg(uint32_t width = 30, uint32_t height = 20, int frameMarker = 0xC0) {
    Bytes file;
    Put(file, {0xFF, 0xD8});
    JpegSegment(file, 0xE0, {'J', 'F', 'I', 'F', 0});
    JpegSegment(file, 0xDB, Bytes(65, 7));
    Bytes frame;
    Put(frame, {8, int(height >> 8), int(height & 0xFF), int(width >> 8), int(width & 0xFF), 1, 1,
                0x11, 0});
    JpegSegment(file, frameMarker, frame);
    JpegSegment(file, 0xC4, {0, 0xFF, 0xD9, 3}); // FF D9 inside a table is not the end
    JpegSegment(file, 0xDA, {1, 1, 0, 0, 63, 0});
    Put(file, {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56}); // stuffed byte, restart marker
    Put(file, {0xFF, 0xD9});
    return file;
}

Bytes Gif(uint32_t width = 30, uint32_t height = 20, uint32_t screenWidth = 30,
          uint32_t screenHeight = 20) {
    Bytes file;
    PutText(file, "GIF89a");
    PutLittle16(file, screenWidth);
    PutLittle16(file, screenHeight);
    Put(file, {0x80, 0, 0}); // a global table of two entries
    Put(file, {0, 0, 0, 255, 255, 255});
    Put(file, {0x21, 0xF9, 4, 1, 0, 0, 1, 0}); // graphic control: index 1 transparent
    Put(file, {0x2C, 0, 0, 0, 0});
    PutLittle16(file, width);
    PutLittle16(file, height);
    Put(file, {0x81}); // a local table of four entries
    file.insert(file.end(), 12, 9);
    Put(file, {2, 3, 1, 2, 3, 2, 4, 5, 0}); // code size 2, two data sub-blocks, the end
    Put(file, {0x3B});
    return file;
}

TEST(PictureFormat, TheLeadingBytesNameTheFormat) {
    const struct {
        Bytes head;
        Format format;
    } cases[] = {
        {Png(), Format::Png},
        {Jpeg(), Format::Jpeg},
        {Gif(), Format::Gif},
        {{'G', 'I', 'F', '8', '7', 'a'}, Format::Gif},
        {{'G', 'I', 'F', '8', '8', 'a'}, Format::Unknown},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, Format::Unknown}, // one byte short
        {{0xFF, 0xD8}, Format::Unknown},
        {{'B', 'M', 0, 0, 0, 0, 0, 0}, Format::Unknown},
        {{}, Format::Unknown},
    };
    for (const auto& tested : cases) {
        EXPECT_EQ(SniffFormat(tested.head), tested.format)
            << std::string(tested.head.begin(), tested.head.end());
    }
}

TEST(PictureFormat, LimitsAreThoseOfBmpFiles) {
    EXPECT_TRUE(FitsLimits(1, 1));
    EXPECT_TRUE(FitsLimits(32768, 512)); // exactly 64 MB of 32-bit pixels
    EXPECT_TRUE(FitsLimits(4096, 4096));
    EXPECT_FALSE(FitsLimits(32768, 513));
    EXPECT_FALSE(FitsLimits(513, 32768));
    EXPECT_FALSE(FitsLimits(4096, 4097));
    EXPECT_FALSE(FitsLimits(8192, 8192));
    EXPECT_FALSE(FitsLimits(32769, 1));
    EXPECT_FALSE(FitsLimits(1, 32769));
    EXPECT_FALSE(FitsLimits(0, 5));
    EXPECT_FALSE(FitsLimits(5, 0));
    EXPECT_FALSE(FitsLimits(0x7FFFFFFF, 0x7FFFFFFF));
}

TEST(PictureFormat, AWholeFileGivesTheSizeOfItsFirstPicture) {
    const struct {
        Format format;
        Bytes file;
        int64_t width;
        int64_t height;
    } cases[] = {
        {Format::Png, Png(), 30, 20},
        {Format::Png, Png(32768, 512), 32768, 512},
        {Format::Jpeg, Jpeg(), 30, 20},
        {Format::Jpeg, Jpeg(300, 2, 0xC2), 300, 2}, // progressive
        {Format::Gif, Gif(), 30, 20},
        {Format::Gif, Gif(7, 5, 30, 20), 7, 5}, // the first frame, not the screen
    };
    for (const auto& tested : cases) {
        const auto size = CheckStructure(tested.format, tested.file);
        ASSERT_TRUE(size) << static_cast<int>(tested.format);
        EXPECT_EQ(size->width, tested.width);
        EXPECT_EQ(size->height, tested.height);
    }
}

TEST(PictureFormat, AFileCutBeforeTheEndOfItsFirstPictureIsRefused) {
    // A GIF needs no more than its first image; the trailer after it may be missing.
    const struct {
        Bytes file;
        size_t needed;
    } cases[] = {{Png(), Png().size()}, {Jpeg(), Jpeg().size()}, {Gif(), Gif().size() - 1}};
    for (const auto& tested : cases) {
        const Format format = SniffFormat(tested.file);
        const auto cut = [&](size_t length) {
            return Bytes(tested.file.begin(), tested.file.begin() + length);
        };
        EXPECT_TRUE(CheckStructure(format, cut(tested.needed))) << static_cast<int>(format);
        for (size_t length = 0; length < tested.needed; ++length) {
            ASSERT_FALSE(CheckStructure(format, cut(length)))
                << static_cast<int>(format) << " cut to " << length << " bytes";
        }
    }
}

TEST(PictureFormat, AFileOfAnotherFormatThanAskedIsRefused) {
    EXPECT_FALSE(CheckStructure(Format::Gif, Png()));
    EXPECT_FALSE(CheckStructure(Format::Png, Jpeg()));
    EXPECT_FALSE(CheckStructure(Format::Jpeg, Gif()));
    EXPECT_FALSE(CheckStructure(Format::Unknown, Png()));
    // A PNG signature followed by a JPEG's segments.
    Bytes mixed = Png();
    mixed.resize(8);
    const Bytes jpeg = Jpeg();
    mixed.insert(mixed.end(), jpeg.begin() + 2, jpeg.end());
    EXPECT_FALSE(CheckStructure(Format::Png, mixed));
}

// Each case breaks one rule of a whole file.
TEST(PictureFormat, ALyingOrMalformedFileIsRefused) {
    const auto changed = [](Bytes file, size_t at, uint8_t value) {
        file.at(at) = value;
        return file;
    };
    Bytes pngWithoutData;
    Put(pngWithoutData, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    PngChunk(pngWithoutData, "IHDR", PngHeader(3, 3));
    PngChunk(pngWithoutData, "IEND", {});
    Bytes pngTextFirst;
    Put(pngTextFirst, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    PngChunk(pngTextFirst, "tEXt", {'a', 0, 'b'});
    PngChunk(pngTextFirst, "IHDR", PngHeader(3, 3));
    PngChunk(pngTextFirst, "IDAT", {1});
    PngChunk(pngTextFirst, "IEND", {});
    Bytes jpegWithoutFrame;
    Put(jpegWithoutFrame, {0xFF, 0xD8});
    JpegSegment(jpegWithoutFrame, 0xDA, {1, 1, 0, 0, 63, 0});
    Put(jpegWithoutFrame, {0x12, 0xFF, 0xD9});
    Bytes jpegEndFirst;
    Put(jpegEndFirst, {0xFF, 0xD8, 0xFF, 0xD9});
    const Bytes jpeg = Jpeg();
    jpegEndFirst.insert(jpegEndFirst.end(), jpeg.begin() + 2, jpeg.end());
    const size_t gifImage = 13 + 6 + 8; // header, screen, table, graphic control
    const struct {
        const char* name;
        Format format;
        Bytes file;
    } cases[] = {
        {"PNG header not first", Format::Png, pngTextFirst},
        {"PNG header of 12 bytes", Format::Png, changed(Png(), 11, 12)},
        {"PNG chunk longer than the file", Format::Png, changed(Png(), 33, 0x40)},
        {"PNG chunk length over 2^31", Format::Png, changed(Png(), 33, 0x80)},
        {"PNG chunk type not letters", Format::Png, changed(Png(), 38, '1')},
        {"PNG without image data", Format::Png, pngWithoutData},
        {"PNG of zero width", Format::Png, Png(0, 5)},
        {"PNG wider than 32768", Format::Png, Png(32769, 1)},
        {"PNG over 64 MB", Format::Png, Png(32768, 513)},
        {"PNG of 2^32-1 rows", Format::Png, Png(1, 0xFFFFFFFF)},
        {"JPEG without a frame header", Format::Jpeg, jpegWithoutFrame},
        {"JPEG end before the scan", Format::Jpeg, jpegEndFirst},
        {"JPEG of zero rows", Format::Jpeg, Jpeg(30, 0)},
        {"JPEG wider than 32768", Format::Jpeg, Jpeg(40000, 1)},
        {"JPEG segment length under 2", Format::Jpeg, changed(Jpeg(), 5, 1)},
        {"JPEG without a marker where one belongs", Format::Jpeg, changed(Jpeg(), 2, 0x00)},
        {"GIF screen wider than 32768", Format::Gif, Gif(30, 20, 40000, 20)},
        {"GIF image higher than 32768", Format::Gif, Gif(30, 40000)},
        {"GIF image of zero width", Format::Gif, Gif(0, 20)},
        {"GIF trailer before any image", Format::Gif, changed(Gif(), gifImage - 8, 0x3B)},
        {"GIF unknown block", Format::Gif, changed(Gif(), gifImage - 8, 0x2D)},
        {"GIF code size 12", Format::Gif, changed(Gif(), gifImage + 10 + 12, 12)},
        {"GIF code size 1", Format::Gif, changed(Gif(), gifImage + 10 + 12, 1)},
        {"GIF sub-block past the end", Format::Gif, changed(Gif(), gifImage + 10 + 12 + 5, 200)},
    };
    for (const auto& tested : cases) {
        EXPECT_FALSE(CheckStructure(tested.format, tested.file)) << tested.name;
    }
}

TEST(PictureFormat, OnlyTheAlphaBytesDecideTranslucency) {
    Bytes opaque = {0, 0, 0, 255, 10, 20, 30, 255, 0xFE, 0xFE, 0xFE, 255};
    EXPECT_FALSE(AnyTranslucent(opaque));
    EXPECT_FALSE(AnyTranslucent({}));
    Bytes last = opaque;
    last[11] = 254;
    EXPECT_TRUE(AnyTranslucent(last));
    Bytes first = opaque;
    first[3] = 0;
    EXPECT_TRUE(AnyTranslucent(first));
}

// Why the cache will not show a file: the reasons its own checks give, for every kind of
// file it meets.
TEST(ProblemOfPicture, NamesTheReasonTheChecksFind) {
    using rivelle::PictureProblem;
    const auto bmp = [](auto&& change) {
        bmptest::BmpShape shape;
        shape.width = 2;
        shape.height = 2;
        shape.pixels.assign(16, 0x40);
        change(shape);
        return bmptest::WriteBmp(shape);
    };
    const auto same = [](bmptest::BmpShape&) {};
    const auto cut = [](Bytes file, size_t drop) {
        file.resize(file.size() - drop);
        return file;
    };
    Bytes reserved = bmp(same);
    reserved[6] = 1; // a reserved field set: no BMP file to the cache's gate
    const struct {
        const char* name;
        Bytes file;
        PictureProblem problem;
    } cases[] = {
        {"no bytes", {}, PictureProblem::Empty},
        {"text", Bytes{'<', 'b', '>', 'h', 'i', '<', '/', 'b', '>'}, PictureProblem::NotAPicture},
        {"BMP", bmp(same), PictureProblem::None},
        {"BMP with a reserved field set", reserved, PictureProblem::NotAPicture},
        {"BMP wider than 32768", bmp([](auto& s) { s.width = 40000; }), PictureProblem::TooLarge},
        {"BMP of 64 bits", bmp([](auto& s) { s.bits = 64; }), PictureProblem::Unsupported},
        {"BMP holding a JPEG", bmp([](auto& s) { s.compression = 4; }),
         PictureProblem::Unsupported},
        {"BMP of an unknown header", bmp([](auto& s) { s.headerSize = 20; }),
         PictureProblem::Unsupported},
        {"BMP core header of 16 bits", bmp([](auto& s) {
             s.headerSize = 12;
             s.bits = 16;
             s.pixels.assign(40, 0); // past the 54 bytes of the cache's gate
         }),
         PictureProblem::Unsupported},
        {"BMP without its last row", cut(bmp(same), 8), PictureProblem::Damaged},
        {"BMP cut inside its header", cut(bmp([](auto& s) { s.headerSize = 124; }), 90),
         PictureProblem::Damaged},
        // Shorter than the gate's 54 bytes: no BMP file to the cache, whatever it starts with.
        {"BMP cut short of the gate", cut(bmp(same), 36), PictureProblem::NotAPicture},
        {"BMP of no width", bmp([](auto& s) { s.width = 0; }), PictureProblem::Damaged},
        {"BMP masks past the end",
         cut(bmp([](auto& s) {
                 s.bits = 32;
                 s.compression = 3;
                 s.masksAfterHeader = true;
                 s.pixels.clear();
             }),
             12),
         PictureProblem::Damaged},
        {"BMP run-length stream past its rows", bmp([](auto& s) {
             s.bits = 8;
             s.compression = 1;
             s.palette.assign(2, bmptest::Rgb{0, 0, 0});
             s.pixels = {0, 0, 0, 0, 0, 0, 2, 0}; // three line ends in a picture of two rows
         }),
         PictureProblem::Damaged},
        {"PNG", Png(), PictureProblem::None},
        {"PNG wider than 32768", Png(40000, 1), PictureProblem::TooLarge},
        {"PNG without its end", cut(Png(), 12), PictureProblem::Damaged},
        {"JPEG", Jpeg(), PictureProblem::None},
        {"JPEG of 40000 by 10000", Jpeg(40000, 10000), PictureProblem::TooLarge},
        {"JPEG without its end", cut(Jpeg(), 2), PictureProblem::Damaged},
        {"GIF", Gif(), PictureProblem::None},
        {"GIF image higher than 32768", Gif(30, 40000), PictureProblem::TooLarge},
        {"GIF without its image data", cut(Gif(), 6), PictureProblem::Damaged},
    };
    for (const auto& tested : cases) {
        EXPECT_EQ(rivelle::ProblemOfPicture(tested.file), tested.problem) << tested.name;
    }
}

} // namespace
