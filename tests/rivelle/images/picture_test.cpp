// PNG, JPEG and GIF pictures made by the system's own encoders: loaded by the image cache
// (through the images probe) and drawn by RenderMarkup (through the layout probe) over a
// coloured background, pixel by pixel. The probes do not start COM themselves; the tests'
// thread has the apartment rivelle starts on the host's thread.
#include "bmp_writer.h"
#include "images_probe.h"
#include "picture_writer.h"

#include "host/standin_host.h"
#include "tests/rivelle/layout/render_probe.h"
#include "tests/rivelle/layout/surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <iterator>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using picturetest::Kind;
using picturetest::MoveWriteTimeOn;
using picturetest::Picture;
using picturetest::ReadFileBytes;
using picturetest::WritePicture;

constexpr COLORREF kBackground = RGB(30, 90, 150);

std::wstring NewFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    std::wstring folder = std::wstring(temp) + L"rivelle-pictures-" +
                          std::to_wstring(GetCurrentProcessId()) + L"-" +
                          std::to_wstring(++counter);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// Every file of `folder`, then the folder.
void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// 0xAARRGGBB
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// A picture of its own colour and alpha at every pixel, with alpha from fully transparent to
// fully opaque along each row.
Picture Translucent() {
    constexpr uint32_t kAlphas[] = {0, 40, 80, 128, 160, 200, 254, 255};
    Picture picture{8, 4, {}, {}};
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            picture.pixels.push_back(Argb(kAlphas[x], 255 - x * 30, y * 60, 200));
        }
    }
    return picture;
}

// Indices 0 to 3 in a pattern; entry 0 is fully transparent where the kind keeps alpha.
Picture Indexed() {
    Picture picture{8,
                    4,
                    {},
                    {Argb(0, 255, 255, 255), Argb(255, 0, 0, 255), Argb(255, 255, 0, 0),
                     Argb(255, 10, 200, 20)}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            picture.pixels.push_back(static_cast<uint32_t>(x + y) % 4);
        }
    }
    return picture;
}

Picture Solid(int width, int height, uint32_t argb) {
    return Picture{
        width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb), {}};
}

// --- drawing ------------------------------------------------------------------------------

// Filled with the background colour.
struct Canvas : rivelle_test::Surface {
    Canvas(int width, int height) : Surface(width, height, kBackground) {}
};

// What a picture viewer shows for a straight-alpha colour over the background.
COLORREF Over(uint32_t argb, COLORREF background) {
    const uint32_t alpha = argb >> 24;
    const auto channel = [&](uint32_t source, uint32_t below) {
        return static_cast<BYTE>((source * alpha + below * (255 - alpha) + 127) / 255);
    };
    return RGB(channel(argb >> 16 & 0xFF, GetRValue(background)),
               channel(argb >> 8 & 0xFF, GetGValue(background)),
               channel(argb & 0xFF, GetBValue(background)));
}

testing::AssertionResult Near(COLORREF actual, COLORREF expected, int tolerance) {
    const int differences[] = {GetRValue(actual) - GetRValue(expected),
                               GetGValue(actual) - GetGValue(expected),
                               GetBValue(actual) - GetBValue(expected)};
    for (const int difference : differences) {
        if (std::abs(difference) > tolerance) {
            return testing::AssertionFailure()
                   << std::hex << "0x" << actual << " instead of 0x" << expected;
        }
    }
    return testing::AssertionSuccess();
}

class PictureDrawTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_TRUE(host_.Load(L"rivellelayoutprobe.dll"));
        host_.Init();
        host_.Register();
        render_ = Export<ProbeRenderFn>(host_.Module(), "ProbeRender");
        ASSERT_NE(render_, nullptr);
    }
    void TearDown() override {
        host_.Unload();
        RemoveFolder(folder_);
        CoUninitialize();
    }

    std::wstring Write(Kind kind, const Picture& picture, const wchar_t* name) {
        const std::wstring path = folder_ + L"\\" + name;
        EXPECT_TRUE(WritePicture(kind, picture, path)) << "the system cannot encode it";
        return path;
    }
    void Render(Canvas& canvas, const std::wstring& text, RECT rect = {0, 0, 100, 40}) {
        EXPECT_EQ(render_(canvas.dc(), &rect, text.c_str(), 0, 0, 1.2f), 1);
    }

    // Draws the picture at its natural size at the pen's start (4, 4) and compares every
    // pixel of it and the background around it.
    void ExpectDrawn(const std::wstring& path, int width, int height,
                     const std::function<COLORREF(int x, int y)>& expected, int tolerance) {
        Canvas canvas(100, 40);
        Render(canvas, L"{img}" + path + L"{/img}");
        for (int y = 0; y < height + 8; ++y) {
            for (int x = 0; x < width + 8; ++x) {
                const bool inside = x >= 4 && x < 4 + width && y >= 4 && y < 4 + height;
                const COLORREF wanted = inside ? expected(x - 4, y - 4) : kBackground;
                ASSERT_TRUE(Near(canvas.At(x, y), wanted, inside ? tolerance : 0))
                    << "at " << x << ", " << y;
            }
        }
    }

    std::wstring folder_ = NewFolder();
    standin::Host host_;
    ProbeRenderFn render_ = nullptr;
};

TEST_F(PictureDrawTest, APngWithAlphaIsBlendedOverWhatLiesBelow) {
    const Picture picture = Translucent();
    const std::wstring path = Write(Kind::Png, picture, L"alpha.png");
    ExpectDrawn(
        path, 8, 4, [&](int x, int y) { return Over(picture.pixels[y * 8 + x], kBackground); }, 2);
}

// The system's GIF encoder writes no transparency: a graphic control block that marks
// `index` transparent goes in before the first image, after the global colour table.
std::vector<uint8_t> WithTransparentIndex(std::vector<uint8_t> gif, uint8_t index) {
    const size_t table = (gif.at(10) & 0x80) != 0 ? size_t{3} << ((gif[10] & 7) + 1) : 0;
    const uint8_t control[] = {0x21, 0xF9, 4, 1, 0, 0, index, 0};
    gif.insert(gif.begin() + 13 + static_cast<std::ptrdiff_t>(table), std::begin(control),
               std::end(control));
    return gif;
}

// Run with msimg32 kept from loading (PICTURES_WITHOUT_ALPHABLEND set): the picture is copied
// as it is, its premultiplied colours showing instead of nothing.
TEST_F(PictureDrawTest, WithoutAlphaBlendATranslucentPictureIsStillShown) {
    if (GetEnvironmentVariableW(L"PICTURES_WITHOUT_ALPHABLEND", nullptr, 0) == 0) {
        GTEST_SKIP() << "msimg32 is there";
    }
    const Picture picture = Translucent();
    const std::wstring path = Write(Kind::Png, picture, L"alpha.png");
    ExpectDrawn(
        path, 8, 4, [&](int x, int y) { return Over(picture.pixels[y * 8 + x], RGB(0, 0, 0)); }, 2);
}

TEST_F(PictureDrawTest, APaletteEntryMarkedTransparentShowsTheBackground) {
    const Picture picture = Indexed();
    const std::wstring png = Write(Kind::PngPalette, picture, L"palette.png");
    const std::wstring gif = Write(Kind::Gif, picture, L"palette.gif");
    WriteBytes(gif, WithTransparentIndex(ReadFileBytes(gif), 0));
    for (const std::wstring& path : {png, gif}) {
        SCOPED_TRACE(std::string(path.end() - 3, path.end()));
        ExpectDrawn(
            path, 8, 4,
            [&](int x, int y) {
                return Over(picture.palette[picture.pixels[y * 8 + x]], kBackground);
            },
            2);
    }
}

TEST_F(PictureDrawTest, OpaqueFormatsShowTheirColours) {
    const Picture gif = Indexed();
    const std::wstring gifPath = Write(Kind::Gif, gif, L"indexed.gif");
    // A GIF without transparency shows entry 0's colour as it is.
    ExpectDrawn(
        gifPath, 8, 4,
        [&](int x, int y) { return Over(gif.palette[gif.pixels[y * 8 + x]] | 0xFF000000u, 0); }, 0);
    // Lossy, but a flat colour comes back within a few steps.
    const uint32_t colour = Argb(255, 200, 40, 60);
    const std::wstring jpeg = Write(Kind::Jpeg, Solid(16, 16, colour), L"flat.jpg");
    ExpectDrawn(
        jpeg, 16, 16, [&](int, int) { return Over(colour, 0); }, 4);
}

TEST_F(PictureDrawTest, ABmpIsDrawnAsItIsWhateverItsFourthBytes) {
    // 32-bit rows whose fourth byte is zero: not transparency in a BMP file.
    bmptest::BmpShape shape;
    shape.width = 6;
    shape.height = 3;
    shape.bits = 32;
    shape.pixels = bmptest::StoreRows(6, 3, 32, [](int x, int y) {
        return static_cast<uint32_t>(x * 40) | static_cast<uint32_t>(y * 80) << 8 | 0xC00000u;
    });
    const std::wstring path = folder_ + L"\\fourth.bmp";
    WriteBytes(path, bmptest::WriteBmp(shape));
    ExpectDrawn(
        path, 6, 3,
        [](int x, int y) {
            return RGB(0xC0, static_cast<BYTE>(y * 80), static_cast<BYTE>(x * 40));
        },
        0);
}

TEST_F(PictureDrawTest, ABlendedPictureCoversTheRectangleTheLayoutGives) {
    const uint32_t colour = Argb(128, 255, 0, 0);
    const std::wstring path = Write(Kind::Png, Solid(5, 3, colour), L"half.png");
    const COLORREF blended = Over(colour, kBackground);
    const struct {
        std::wstring text;
        RECT drawn;
    } cases[] = {
        {L"{img width=20 height=9}" + path + L"{/img}", {4, 4, 24, 13}},
        {L"{img width=10}" + path + L"{/img}", {4, 4, 14, 10}}, // the height in proportion
        {L"ab{img align=right}" + path + L"{/img}", {91, 4, 96, 7}},
        {L"{img align=center}" + path + L"{/img}", {47, 4, 52, 7}},
        // A size of 0 or less is not given: the natural size, where the pen is.
        {L"{img width=-10 height=-6}" + path + L"{/img}", {4, 4, 9, 7}},
    };
    for (const auto& tested : cases) {
        SCOPED_TRACE(std::string(tested.text.begin(), tested.text.begin() + 20));
        Canvas canvas(100, 40);
        Render(canvas, tested.text);
        const RECT& r = tested.drawn;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 100; ++x) {
                const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                if (!inside && y < 22 && x < 24 && tested.text[0] == L'a') {
                    continue; // the text "ab"
                }
                ASSERT_TRUE(Near(canvas.At(x, y), inside ? blended : kBackground, inside ? 2 : 0))
                    << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(PictureDrawTest, BlendedPicturesOfExtremeSizesDrawWithoutFault) {
    const std::wstring path = Write(Kind::Png, Translucent(), L"alpha.png");
    const std::wstring texts[] = {
        L"{img width=2147483647}" + path + L"{/img}x{img height=2147483647}" + path + L"{/img}",
        L"{img width=2147483648 height=50}" + path + L"{/img}x",
        L"{img width=-2147483648 height=-2147483648 align=right}" + path + L"{/img}x",
        L"{img width=-16 height=-8}" + path + L"{/img}",
    };
    const RECT rects[] = {{0, 0, 100, 40}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
    for (const std::wstring& text : texts) {
        for (const RECT& rect : rects) {
            Canvas canvas(64, 64);
            Render(canvas, text, rect);
        }
    }
}

// --- loading ------------------------------------------------------------------------------

class PictureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        Start();
    }
    void TearDown() override {
        host_.Unload();
        RemoveFolder(folder_);
        CoUninitialize();
    }
    void Start() {
        ASSERT_TRUE(host_.Load(L"rivelleimagesprobe.dll"));
        host_.Init();
        host_.Register();
        load_ = Export<ProbeLoadImageFn>(host_.Module(), "ProbeLoadImage");
        find_ = Export<ProbeFindImageFn>(host_.Module(), "ProbeFindImage");
        release_ = Export<ProbeReleaseImagesFn>(host_.Module(), "ProbeReleaseImages");
        ASSERT_TRUE(load_ && find_ && release_);
    }
    bool Load(const std::wstring& key) { return load_(key.c_str()) == 1; }
    std::optional<ProbeImage> Find(const std::wstring& key) {
        ProbeImage image{};
        return find_(key.c_str(), &image) == 1 ? std::optional(image) : std::nullopt;
    }

    // Each format as the system writes it, with its size.
    struct Sample {
        const char* name;
        Kind kind;
        Picture picture;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sample> Samples() {
        std::vector<Sample> samples = {
            {"png", Kind::Png, Translucent(), {}},
            {"palette png", Kind::PngPalette, Indexed(), {}},
            {"jpeg", Kind::Jpeg, Solid(24, 10, Argb(255, 9, 99, 199)), {}},
            {"gif", Kind::Gif, Indexed(), {}}};
        for (Sample& sample : samples) {
            const std::wstring path = folder_ + L"\\sample";
            EXPECT_TRUE(WritePicture(sample.kind, sample.picture, path)) << sample.name;
            sample.bytes = ReadFileBytes(path);
            DeleteFileW(path.c_str());
        }
        return samples;
    }

    std::wstring folder_ = NewFolder();
    standin::Host host_;
    ProbeLoadImageFn load_ = nullptr;
    ProbeFindImageFn find_ = nullptr;
    ProbeReleaseImagesFn release_ = nullptr;
};

TEST_F(PictureCacheTest, EveryFormatLoadsOnceWithItsNaturalSize) {
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        // The name says nothing: the first bytes decide.
        const std::wstring path = folder_ + L"\\" + std::wstring(sample.name, sample.name + 3);
        WriteBytes(path, sample.bytes);
        ASSERT_TRUE(Load(path));
        const auto image = Find(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, sample.picture.width);
        EXPECT_EQ(image->height, sample.picture.height);
        EXPECT_EQ(std::wstring(image->path), path);
        BITMAP shape{};
        ASSERT_EQ(GetObjectW(image->image, sizeof(shape), &shape), int{sizeof(shape)});
        EXPECT_EQ(shape.bmBitsPixel, 32);
        DeleteFileW(path.c_str());
        EXPECT_TRUE(Load(path)) << "read once, kept after the file is gone";
        EXPECT_EQ(Find(path)->image, image->image);
    }
}

TEST_F(PictureCacheTest, CutCorruptAndMixedFilesGiveNoImageAndAreTriedAgain) {
    const auto samples = Samples();
    const auto& png = samples[0].bytes;
    const auto& jpeg = samples[2].bytes;
    const auto& gif = samples[3].bytes;
    const auto cut = [](std::vector<uint8_t> bytes, size_t keep) {
        bytes.resize(keep);
        return bytes;
    };
    const auto joined = [](const std::vector<uint8_t>& head, size_t headBytes,
                           const std::vector<uint8_t>& body, size_t from) {
        std::vector<uint8_t> bytes(head.begin(), head.begin() + headBytes);
        bytes.insert(bytes.end(), body.begin() + from, body.end());
        return bytes;
    };
    // The compressed data of the PNG changed: its checksum no longer holds.
    std::vector<uint8_t> pngCorrupt = png;
    pngCorrupt[pngCorrupt.size() - 20] ^= 0x5A;
    // The JPEG's frame header given a component count of zero.
    std::vector<uint8_t> jpegCorrupt = jpeg;
    for (size_t at = 2; at + 9 < jpegCorrupt.size(); ++at) {
        if (jpegCorrupt[at] == 0xFF && jpegCorrupt[at + 1] == 0xC0) {
            jpegCorrupt[at + 9] = 0;
            break;
        }
    }
    // The GIF's image data with a code past the table: the first code after the clear code.
    std::vector<uint8_t> gifCorrupt = gif;
    gifCorrupt[gifCorrupt.size() - 4] = 0xFF;
    gifCorrupt[gifCorrupt.size() - 5] = 0xFF;
    // The PNG's header claiming another size than its data holds, with a checksum that
    // matches.
    const auto resized = [&png](uint32_t width, uint32_t height) {
        std::vector<uint8_t> bytes = png;
        const auto put = [&bytes](size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i) {
                bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
            }
        };
        put(16, width);
        put(20, height);
        uint32_t crc = 0xFFFFFFFFu; // over the chunk's type and data
        for (size_t i = 12; i < 29; ++i) {
            crc ^= bytes[i];
            for (int bit = 0; bit < 8; ++bit) {
                crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
            }
        }
        put(29, ~crc);
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> mended;
    } broken[] = {
        {"png cut in half", cut(png, png.size() / 2), png},
        {"png without its end", cut(png, png.size() - 12), png},
        {"png corrupt data", pngCorrupt, png},
        {"png lying height", resized(8, 40), png},
        {"png of 40000 by 40000", resized(40000, 40000), png},
        {"png over 64 MB", resized(32768, 513), png},
        {"jpeg cut in half", cut(jpeg, jpeg.size() / 2), jpeg},
        {"jpeg without its end", cut(jpeg, jpeg.size() - 2), jpeg},
        {"jpeg corrupt frame header", jpegCorrupt, jpeg},
        {"gif cut in the image", cut(gif, gif.size() - 3), gif},
        {"gif corrupt data", gifCorrupt, gif},
        {"png signature, gif body", joined(png, 8, gif, 6), png},
        {"gif signature, png body", joined(gif, 6, png, 8), gif},
        {"jpeg signature, png body", joined(jpeg, 3, png, 0), jpeg},
        {"png signature, jpeg body", joined(png, 8, jpeg, 0), png},
    };
    const std::wstring path = folder_ + L"\\broken";
    for (const auto& file : broken) {
        SCOPED_TRACE(file.name);
        WriteBytes(path, file.bytes);
        EXPECT_FALSE(Load(path));
        EXPECT_FALSE(Load(path)) << "a failure is remembered";
        EXPECT_FALSE(Find(path));
        WriteBytes(path, file.mended);
        MoveWriteTimeOn(path);
        EXPECT_TRUE(Load(path)) << "the mended file is read on the next call";
        release_();
    }
}

TEST_F(PictureCacheTest, PicturesOverTheSizeLimitGiveNoImage) {
    const struct {
        int width;
        int height;
        bool shown;
    } cases[] = {{32768, 1, true}, {32769, 1, false}, {1, 32769, false}};
    for (const auto& tested : cases) {
        SCOPED_TRACE(std::to_string(tested.width) + " by " + std::to_string(tested.height));
        const std::wstring path = folder_ + L"\\large.png";
        ASSERT_TRUE(
            WritePicture(Kind::Png, Solid(tested.width, tested.height, Argb(255, 1, 2, 3)), path));
        EXPECT_EQ(Load(path), tested.shown);
        release_();
    }
}

// Serves `bytes` on a named pipe to one client and keeps the pipe open until told to stop.
class PipeServer {
public:
    PipeServer(const std::wstring& name, std::vector<uint8_t> bytes)
        : name_(name),
          pipe_(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                 1 << 16, 1 << 16, 0, nullptr)),
          stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_([this, data = std::move(bytes)] {
              if (ConnectNamedPipe(pipe_, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
                  DWORD written = 0;
                  WriteFile(pipe_, data.data(), static_cast<DWORD>(data.size() / 2), &written,
                            nullptr);
                  WaitForSingleObject(stop_, 30000);
              }
          }) {}
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;
    ~PipeServer() {
        SetEvent(stop_);
        // A server still waiting for its client is released by a client of our own.
        const HANDLE client =
            CreateFileW(name_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (client != INVALID_HANDLE_VALUE) {
            CloseHandle(client);
        }
        thread_.join();
        CloseHandle(pipe_);
        CloseHandle(stop_);
    }
    bool Ready() const { return pipe_ != INVALID_HANDLE_VALUE; }

private:
    std::wstring name_;
    HANDLE pipe_;
    HANDLE stop_;
    std::thread thread_;
};

TEST_F(PictureCacheTest, PipesAndDevicesGiveNoImageForAnyFormat) {
    int served = 0;
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        // Half the file now and the rest never: a reader that waited would hang here.
        const std::wstring name = L"\\\\.\\pipe\\rivelle-picture-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(++served);
        PipeServer server(name, sample.bytes);
        ASSERT_TRUE(server.Ready());
        EXPECT_FALSE(Load(name));
        EXPECT_FALSE(Find(name));
    }
    for (const wchar_t* device : {L"NUL", L"\\\\.\\NUL", L"CONIN$", L"CONOUT$"}) {
        SCOPED_TRACE(std::string(device, device + wcslen(device)));
        EXPECT_FALSE(Load(device));
    }
}

TEST_F(PictureCacheTest, UnloadReleasesThePicturesAndAReloadReadsThemAnew) {
    const std::wstring path = folder_ + L"\\colour.png";
    ASSERT_TRUE(WritePicture(Kind::Png, Solid(3, 2, Argb(255, 255, 0, 0)), path));
    ASSERT_TRUE(Load(path));
    const HBITMAP first = Find(path)->image;
    ASSERT_TRUE(WritePicture(Kind::Png, Solid(3, 2, Argb(255, 0, 0, 255)), path));
    host_.Unload(); // the detach hook releases the cache
    EXPECT_EQ(GetObjectType(first), 0u);
    Start();
    ASSERT_TRUE(Load(path));
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, Find(path)->image);
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 255)) << "the file is read from disk again";
    SelectObject(dc, previous);
    DeleteDC(dc);
}

} // namespace
