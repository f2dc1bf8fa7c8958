// The image cache under Wine: real BMP files written by the tests, read through the probe DLL,
// whose frame asks the stand-in host for host variables.
#include "bmp_writer.h"
#include "images_probe.h"
#include "picture_writer.h"

#include "host/standin_host.h"
#include "tests/host/import_patch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using bmptest::BmpShape;
using bmptest::Rgb;
using bmptest::StoreRows;
using bmptest::WriteBmp;

void WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot write the test file";
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

std::wstring CurrentDirectory() {
    wchar_t directory[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, directory);
    return directory;
}

// The colour GetPixel reports for one pixel of a bitmap, read through a memory DC.
class PixelReader {
public:
    explicit PixelReader(HBITMAP bitmap)
        : dc_(CreateCompatibleDC(nullptr)), previous_(SelectObject(dc_, bitmap)) {}
    ~PixelReader() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    bool Selected() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

class ImageCacheTest : public testing::Test {
protected:
    standin::Host host;
    std::wstring folder;
    std::wstring previousDirectory = CurrentDirectory();

    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // One folder per test: the parameterised names contain '/', so a counter names them.
        static int counter = 0;
        folder = std::wstring(temp) + L"rivelle-images-" + std::to_wstring(GetCurrentProcessId()) +
                 L"-" + std::to_wstring(++counter);
        CreateDirectoryW(folder.c_str(), nullptr);
        Start();
    }
    void TearDown() override {
        SetCurrentDirectoryW(previousDirectory.c_str());
        host.Unload();
        RemoveTree(folder);
    }
    void Start() {
        ASSERT_TRUE(host.Load(L"rivelleimagesprobe.dll"));
        host.Init();
        host.Register();
        load_ = Export<ProbeLoadImageFn>("ProbeLoadImage");
        find_ = Export<ProbeFindImageFn>("ProbeFindImage");
        release_ = Export<ProbeReleaseImagesFn>("ProbeReleaseImages");
        limits_ = Export<ProbeSetLimitsFn>("ProbeSetLimits");
        beginPaint_ = Export<ProbePaintFn>("ProbeBeginPaint");
        endPaint_ = Export<ProbePaintFn>("ProbeEndPaint");
        bytesInUse_ = Export<ProbeBytesInUseFn>("ProbeBytesInUse");
        ASSERT_TRUE(load_ && find_ && release_ && limits_ && beginPaint_ && endPaint_ &&
                    bytesInUse_);
    }
    void Touch(const std::wstring& path) { picturetest::MoveWriteTimeOn(path); }
    // How many files the cache opens while `run` runs.
    template <typename Run>
    int OpensDuring(Run&& run) {
        opens = 0;
        const standin::ImportPatch patch(host.Module(), "kernel32.dll", "CreateFileW",
                                         reinterpret_cast<void*>(&CountedCreateFile));
        EXPECT_TRUE(patch.Active());
        originalCreateFile = patch.Original();
        run();
        return opens;
    }
    static inline int opens = 0;
    static inline void* originalCreateFile = nullptr;
    static HANDLE WINAPI CountedCreateFile(const wchar_t* name, DWORD access, DWORD share,
                                           SECURITY_ATTRIBUTES* security, DWORD disposition,
                                           DWORD flags, HANDLE model) {
        ++opens;
        return reinterpret_cast<decltype(&CreateFileW)>(originalCreateFile)(
            name, access, share, security, disposition, flags, model);
    }

    std::wstring Path(const std::wstring& name) const { return folder + L"\\" + name; }
    std::wstring Write(const std::wstring& name, const std::vector<uint8_t>& bytes) {
        WriteFileBytes(Path(name), bytes);
        return Path(name);
    }
    bool Load(const std::wstring& key) { return load_(key.c_str()) == 1; }
    std::optional<ProbeImage> Find(const std::wstring& key) {
        ProbeImage image{};
        if (find_(key.c_str(), &image) != 1) {
            return std::nullopt;
        }
        return image;
    }
    void Release() { release_(); }
    void Limits(uint64_t bytes, uint64_t idleMilliseconds) { limits_(bytes, idleMilliseconds); }
    void BeginPaint() { beginPaint_(); }
    void EndPaint() { endPaint_(); }
    uint64_t BytesInUse() { return bytesInUse_(); }

private:
    template <typename Fn>
    Fn Export(const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(host.Module(), name)));
    }
    static void RemoveTree(const std::wstring& path) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") {
                    continue;
                }
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                    RemoveTree(path + L"\\" + name);
                } else {
                    DeleteFileW((path + L"\\" + name).c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(path.c_str());
    }

    ProbeLoadImageFn load_ = nullptr;
    ProbeFindImageFn find_ = nullptr;
    ProbeReleaseImagesFn release_ = nullptr;
    ProbeSetLimitsFn limits_ = nullptr;
    ProbePaintFn beginPaint_ = nullptr;
    ProbePaintFn endPaint_ = nullptr;
    ProbeBytesInUseFn bytesInUse_ = nullptr;
};

// --- decoding ---------------------------------------------------------------------------

constexpr int kWidth = 40; // wide enough that every kind passes the 54-byte gate
constexpr int kRows = 3;

// Distinct colours for a palette of `count` entries.
std::vector<Rgb> Palette(uint32_t count) {
    std::vector<Rgb> palette;
    for (uint32_t i = 0; i < count; ++i) {
        palette.push_back(Rgb{static_cast<uint8_t>(i * 37 + 11), static_cast<uint8_t>(i * 91 + 5),
                              static_cast<uint8_t>(255 - i * 53)});
    }
    return palette;
}

COLORREF Colour(Rgb rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

struct DecodeCase {
    const char* name;
    std::function<BmpShape()> file;
    // The colour of pixel (x, y), counted from the top left, by the file format's rules.
    std::function<COLORREF(int x, int y)> expected;
    int width = kWidth;
    int rows = kRows;
};

uint32_t IndexAt(int x, int y, uint16_t bits) {
    return static_cast<uint32_t>(x * 5 + y * 3) % (1u << bits);
}

DecodeCase Indexed(const char* name, uint32_t headerSize, uint16_t bits, int32_t height,
                   uint32_t paletteSize) {
    const auto palette = Palette(paletteSize);
    return DecodeCase{name,
                      [=] {
                          BmpShape shape;
                          shape.headerSize = headerSize;
                          shape.width = kWidth;
                          shape.height = height;
                          shape.bits = bits;
                          shape.palette = palette;
                          shape.pixels = StoreRows(kWidth, height, bits, [&](int x, int y) {
                              return IndexAt(x, y, bits);
                          });
                          return shape;
                      },
                      [=](int x, int y) {
                          const uint32_t index = IndexAt(x, y, bits);
                          // Indices past a short colour table are black.
                          return index < palette.size() ? Colour(palette[index]) : RGB(0, 0, 0);
                      }};
}

// A colour of its own for every pixel of images up to 256 by 256.
Rgb TrueColour(int x, int y) {
    return Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y),
               static_cast<uint8_t>(255 - x * 3 - y)};
}

// 24 bits: blue, green, red bytes; 32 bits: the same with a fourth byte that GDI ignores.
DecodeCase Direct(const char* name, uint32_t headerSize, uint16_t bits, int32_t height,
                  int width = kWidth) {
    return DecodeCase{name,
                      [=] {
                          BmpShape shape;
                          shape.headerSize = headerSize;
                          shape.width = width;
                          shape.height = height;
                          shape.bits = bits;
                          shape.pixels = StoreRows(width, height, bits, [](int x, int y) {
                              const Rgb c = TrueColour(x, y);
                              return uint32_t{c.blue} | uint32_t{c.green} << 8 |
                                     uint32_t{c.red} << 16 | 0x5A000000u;
                          });
                          return shape;
                      },
                      [](int x, int y) { return Colour(TrueColour(x, y)); }, width,
                      height < 0 ? -height : height};
}

// Sixteen-bit pixels with every channel either empty or full, so that the expansion of a
// 5- or 6-bit channel to 8 bits has one answer: 0 or 255.
Rgb Corner(int x, int y) {
    const int k = x + y;
    return Rgb{static_cast<uint8_t>(k & 1 ? 255 : 0), static_cast<uint8_t>(k & 2 ? 255 : 0),
               static_cast<uint8_t>(k & 4 ? 255 : 0)};
}

DecodeCase Sixteen(const char* name, uint32_t headerSize, bool fields565, int32_t height) {
    return DecodeCase{name,
                      [=] {
                          BmpShape shape;
                          shape.headerSize = headerSize;
                          shape.width = kWidth;
                          shape.height = height;
                          shape.bits = 16;
                          if (fields565) {
                              shape.compression = 3;
                              shape.masks = {0xF800, 0x07E0, 0x001F, 0};
                              shape.masksAfterHeader = headerSize == 40;
                          }
                          shape.pixels = StoreRows(kWidth, height, 16, [=](int x, int y) {
                              const Rgb c = Corner(x, y);
                              return fields565
                                         ? uint32_t((c.red ? 0x1F : 0) << 11 |
                                                    (c.green ? 0x3F : 0) << 5 | (c.blue ? 0x1F : 0))
                                         : uint32_t((c.red ? 0x1F : 0) << 10 |
                                                    (c.green ? 0x1F : 0) << 5 |
                                                    (c.blue ? 0x1F : 0) | 0x8000);
                          });
                          return shape;
                      },
                      [](int x, int y) { return Colour(Corner(x, y)); }};
}

// RLE8 over a 40 by 3 bottom-up image: a run, an absolute run, a delta, an early end of line
// and the end of the bitmap; skipped pixels take palette entry 0.
DecodeCase Rle8() {
    const auto palette = Palette(256);
    return DecodeCase{"rle8",
                      [=] {
                          BmpShape shape;
                          shape.width = kWidth;
                          shape.height = kRows;
                          shape.bits = 8;
                          shape.compression = 1;
                          shape.palette = palette;
                          shape.pixels = {
                              10,   0x21,             // bottom row: x 0..9 = 0x21
                              0x00, 4,    1, 2, 3, 4, // x 10..13 = 1 2 3 4
                              0x00, 0x02, 6, 1,       // delta to x 20 of the middle row
                              3,    0x40,             // x 20..22 = 0x40
                              0x00, 0x00,             // end of line: to the top row
                              40,   0x7F,             // the whole top row = 0x7F
                              0x00, 0x01,             // end of bitmap
                          };
                          return shape;
                      },
                      [=](int x, int y) {
                          uint32_t index = 0;
                          if (y == 2 && x < 10) {
                              index = 0x21;
                          } else if (y == 2 && x >= 10 && x < 14) {
                              index = static_cast<uint32_t>(x - 9);
                          } else if (y == 1 && x >= 20 && x < 23) {
                              index = 0x40;
                          } else if (y == 0) {
                              index = 0x7F;
                          }
                          return Colour(palette[index]);
                      }};
}

// RLE4 over a 40 by 3 bottom-up image: the two nibbles of a run alternate.
DecodeCase Rle4() {
    const auto palette = Palette(16);
    return DecodeCase{"rle4",
                      [=] {
                          BmpShape shape;
                          shape.width = kWidth;
                          shape.height = kRows;
                          shape.bits = 4;
                          shape.compression = 2;
                          shape.palette = palette;
                          shape.pixels = {
                              7,    0x3A,                      // bottom row: 3 A 3 A 3 A 3
                              0x00, 5,    0x12, 0x34, 0x50, 0, // x 7..11 = 1 2 3 4 5
                              0x00, 0x02, 0,    2,             // delta two rows up, x stays 12
                              4,    0xEE,                      // top row, x 12..15 = E
                              0x00, 0x01,                      // end of bitmap
                          };
                          return shape;
                      },
                      [=](int x, int y) {
                          uint32_t index = 0;
                          if (y == 2 && x < 7) {
                              index = x % 2 == 0 ? 3 : 0xA;
                          } else if (y == 2 && x >= 7 && x < 12) {
                              index = static_cast<uint32_t>(x - 6);
                          } else if (y == 0 && x >= 12 && x < 16) {
                              index = 0xE;
                          }
                          return Colour(palette[index]);
                      }};
}

class ImageDecodeTest : public ImageCacheTest, public testing::WithParamInterface<DecodeCase> {};

TEST_P(ImageDecodeTest, BitmapShowsTheFilesPixels) {
    const std::wstring path = Write(L"image.bmp", WriteBmp(GetParam().file()));
    ASSERT_TRUE(Load(path));
    const auto image = Find(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, GetParam().width);
    EXPECT_EQ(image->height, GetParam().rows);
    EXPECT_EQ(std::wstring(image->path), path);
    const PixelReader pixels(image->image);
    ASSERT_TRUE(pixels.Selected()) << "the bitmap cannot be selected into a memory DC";
    for (int y = 0; y < GetParam().rows; ++y) {
        for (int x = 0; x < GetParam().width; ++x) {
            ASSERT_EQ(pixels.At(x, y), GetParam().expected(x, y)) << "x " << x << ", y " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageDecodeTest,
    testing::Values(
        Indexed("core1", 12, 1, kRows, 2), Indexed("core4", 12, 4, kRows, 16),
        Indexed("core8", 12, 8, kRows, 256), Direct("core24", 12, 24, kRows),
        Indexed("info1", 40, 1, kRows, 2), Indexed("info4", 40, 4, kRows, 16),
        Indexed("info8", 40, 8, kRows, 256), Indexed("info8TopDown", 40, 8, -kRows, 256),
        Indexed("info8ShortPalette", 40, 8, kRows, 20),
        Indexed("info4ShortPalette", 40, 4, kRows, 5), Sixteen("info555", 40, false, kRows),
        Sixteen("info565", 40, true, kRows), Direct("info24", 40, 24, kRows),
        Direct("info24TopDown", 40, 24, -kRows), Direct("info32", 40, 32, kRows),
        Direct("v4Rgb24", 108, 24, kRows), Sixteen("v4565TopDown", 108, true, -kRows),
        Direct("v5Rgb32", 124, 32, -kRows), Indexed("v5Pal8", 124, 8, kRows, 256), Rle8(), Rle4(),
        // Larger than the first read of the file: most rows come in a second read.
        Direct("info24Large", 40, 24, 130, 170), Direct("info32LargeTopDown", 40, 32, -100, 180)),
    [](const auto& tested) { return std::string(tested.param.name); });

// --- files that give no image, and are tried again -------------------------------------

std::vector<uint8_t> GoodFile() {
    return WriteBmp(Indexed("", 40, 8, kRows, 256).file());
}

TEST_F(ImageCacheTest, FilesThatCannotBeShownGiveFalseAndAreTriedAgain) {
    const struct {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
    } broken[] = {
        {"zero bytes", [] { return std::vector<uint8_t>{}; }},
        {"truncated",
         [] {
             auto file = GoodFile();
             file.resize(file.size() - 7);
             return file;
         }},
        {"not a BMP",
         [] {
             auto file = GoodFile();
             file[0] = 'P';
             return file;
         }},
        {"lying bfOffBits",
         [] {
             auto file = GoodFile();
             file[11] = 0x7F; // far past the end
             return file;
         }},
        {"lying height",
         [] {
             auto file = GoodFile();
             file[22] = kRows + 1;
             return file;
         }},
    };
    for (const auto& file : broken) {
        SCOPED_TRACE(file.name);
        const std::wstring path = Write(L"broken.bmp", file.bytes());
        EXPECT_FALSE(Load(path));
        EXPECT_EQ(OpensDuring([&] { EXPECT_FALSE(Load(path)); }), 0)
            << "a failure is remembered: the unchanged file is not read again";
        EXPECT_FALSE(Find(path));
        Write(L"broken.bmp", GoodFile());
        Touch(path);
        EXPECT_TRUE(Load(path)) << "the mended file is read on the next call";
        Release();
    }
}

// A failure is remembered with the file's size and time: a change of either, or of the path
// the key expands to, reads the file again.
TEST_F(ImageCacheTest, ARememberedFailureIsReadAgainWhenItsFileChanges) {
    auto broken = GoodFile();
    broken[0] = 'P';
    const std::wstring path = Write(L"changes.bmp", broken);
    EXPECT_FALSE(Load(path));
    // The same size, a new time.
    broken[1] = 'Q';
    Write(L"changes.bmp", broken);
    Touch(path);
    EXPECT_EQ(OpensDuring([&] { EXPECT_FALSE(Load(path)); }), 1);
    EXPECT_EQ(OpensDuring([&] { EXPECT_FALSE(Load(path)); }), 0);
    // Another size.
    broken.push_back(0);
    Write(L"changes.bmp", broken);
    EXPECT_EQ(OpensDuring([&] { EXPECT_FALSE(Load(path)); }), 1);
    // Another file behind the same key.
    Write(L"other.bmp", GoodFile());
    host.SetVariable(L"Name", L"other");
    const std::wstring key = folder + L"\\[Name].bmp";
    host.SetVariable(L"Name", L"changes");
    EXPECT_FALSE(Load(key));
    host.SetVariable(L"Name", L"other");
    EXPECT_TRUE(Load(key));
}

TEST_F(ImageCacheTest, ADirectoryOrAMissingFileGivesFalseUntilAFileIsThere) {
    const std::wstring path = Path(L"entry.bmp");
    EXPECT_FALSE(Load(path));
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    EXPECT_FALSE(Load(path));
    RemoveDirectoryW(path.c_str());
    Write(L"entry.bmp", GoodFile());
    EXPECT_TRUE(Load(path));
}

// A process that runs nothing and holds a handle of the file it is given, until it ends.
class FileHolder {
public:
    FileHolder(const std::wstring& path, DWORD access) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(self, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                            nullptr, &startup, &process_)) {
            return;
        }
        const HANDLE mine = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
        HANDLE theirs = nullptr;
        holds_ = mine != INVALID_HANDLE_VALUE &&
                 DuplicateHandle(GetCurrentProcess(), mine, process_.hProcess, &theirs, 0, FALSE,
                                 DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE);
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;
    ~FileHolder() { End(); }
    bool Holds() const { return holds_; }
    // Ends the process: the system closes what it held.
    void End() {
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 5000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
            process_ = {};
        }
    }

private:
    PROCESS_INFORMATION process_{};
    bool holds_ = false;
};

// Another process holds the file open for reading (as a viewer does): it is read all the same.
// One that holds it open for writing keeps it until it lets it go.
TEST_F(ImageCacheTest, AFileAnotherProcessReadsIsShown) {
    const std::wstring path = Write(L"held.bmp", GoodFile());
    {
        const FileHolder reader(path, GENERIC_READ);
        ASSERT_TRUE(reader.Holds());
        EXPECT_TRUE(Load(path));
    }
    Release();
    FileHolder writer(path, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(writer.Holds());
    EXPECT_FALSE(Load(path));
    writer.End();
    EXPECT_TRUE(Load(path)) << "a file that could not be opened is tried again";
}

// --- the budget ---------------------------------------------------------------------------

// 100 by 100 at 24 bits: 30,000 bytes of pixels.
std::vector<uint8_t> BudgetFile(int shade) {
    BmpShape shape;
    shape.width = 100;
    shape.height = 100;
    shape.bits = 24;
    shape.pixels.assign(30'000, static_cast<uint8_t>(shade));
    return WriteBmp(shape);
}

// Room for two such pictures. A third that would pass the budget is not decoded while the
// two are in use; a picture the current paint found is never dropped for it, however idle
// the rule would let it be; once they have been idle a while they make room, and a dropped
// picture is read again when it is next shown.
TEST_F(ImageCacheTest, PicturesStayWithinTheBudget) {
    const std::wstring a = Write(L"a.bmp", BudgetFile(1));
    const std::wstring b = Write(L"b.bmp", BudgetFile(2));
    const std::wstring c = Write(L"c.bmp", BudgetFile(3));
    Limits(70'000, 0);
    BeginPaint();
    EXPECT_TRUE(Load(a));
    EXPECT_TRUE(Load(b));
    EXPECT_FALSE(Load(c)) << "a and b are this paint's: not dropped, idle or not";
    EXPECT_EQ(BytesInUse(), 60'000u);
    EndPaint();

    Limits(70'000, 200);
    EXPECT_EQ(OpensDuring([&] { EXPECT_FALSE(Load(c)); }), 0)
        << "refused for the budget, remembered while there is no room";
    Sleep(250);
    BeginPaint();
    EXPECT_TRUE(Load(b)); // used by this paint: b stays
    EXPECT_TRUE(Load(c)); // a, idle, makes room
    EndPaint();
    EXPECT_FALSE(Find(a));
    EXPECT_TRUE(Find(b));
    EXPECT_EQ(BytesInUse(), 60'000u);
    Sleep(250);
    EXPECT_EQ(OpensDuring([&] { EXPECT_TRUE(Load(a)); }), 1) << "a dropped picture is read again";
    EXPECT_EQ(BytesInUse(), 60'000u);

    // A paint inside another (host code that paints a window meanwhile): what it found stays
    // until the outer paint ends.
    Release();
    Limits(70'000, 0);
    BeginPaint();
    BeginPaint();
    EXPECT_TRUE(Load(a));
    EndPaint();
    EXPECT_TRUE(Load(b));
    EXPECT_FALSE(Load(c)) << "a and b stay while the outer paint goes on";
    EndPaint();
    EXPECT_TRUE(Load(c));

    // Alone over the budget: never decoded, and not read again.
    Limits(20'000, 0);
    const std::wstring big = Write(L"big.bmp", BudgetFile(4));
    EXPECT_FALSE(Load(big));
    EXPECT_EQ(OpensDuring([&] { EXPECT_FALSE(Load(big)); }), 0);
}

// --- names, keys and host variables -------------------------------------------------------

TEST_F(ImageCacheTest, ARelativeNameIsTriedAsGivenThenUnderTheCurrentDirectory) {
    Write(L"relative.bmp", GoodFile());
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    ASSERT_TRUE(Load(L"relative.bmp"));
    EXPECT_EQ(std::wstring(Find(L"relative.bmp")->path), L"relative.bmp");
    // Rooted at the drive, the name is missing as given; under the current directory it is there.
    ASSERT_TRUE(Load(L"\\relative.bmp"));
    EXPECT_EQ(std::wstring(Find(L"\\relative.bmp")->path), folder + L"\\\\relative.bmp");
}

TEST_F(ImageCacheTest, VariablesAreReadOnEveryCallButTheFirstBitmapStays) {
    CreateDirectoryW(Path(L"first").c_str(), nullptr);
    CreateDirectoryW(Path(L"second").c_str(), nullptr);
    Write(L"first\\logo.bmp", GoodFile());
    Write(L"second\\logo.bmp", GoodFile());
    host.SetVariable(L"Pics", Path(L"first"));

    ASSERT_TRUE(Load(L"[Pics]\\logo.bmp"));
    EXPECT_EQ(host.GetVariableRequests(), std::vector<std::wstring>{L"Pics"});
    const auto first = Find(L"[Pics]\\logo.bmp");
    ASSERT_TRUE(first);
    EXPECT_EQ(std::wstring(first->path), Path(L"first") + L"\\logo.bmp");

    host.SetVariable(L"Pics", Path(L"second"));
    ASSERT_TRUE(Load(L"[Pics]\\logo.bmp"));
    EXPECT_EQ(host.GetVariableRequests(), (std::vector<std::wstring>{L"Pics", L"Pics"}));
    const auto later = Find(L"[Pics]\\logo.bmp");
    EXPECT_EQ(later->image, first->image);
    EXPECT_EQ(std::wstring(later->path), std::wstring(first->path));
}

TEST_F(ImageCacheTest, AnUnresolvedReferenceStaysInThePathLiterally) {
    CreateDirectoryW(Path(L"[Nowhere]").c_str(), nullptr);
    Write(L"[Nowhere]\\a.bmp", GoodFile());
    const std::wstring key = folder + L"\\[Nowhere]\\a.bmp";
    ASSERT_TRUE(Load(key));
    EXPECT_EQ(host.GetVariableRequests(), std::vector<std::wstring>{L"Nowhere"});
    EXPECT_EQ(std::wstring(Find(key)->path), key);
}

TEST_F(ImageCacheTest, TwoSpellingsOfOneFileAreTwoEntries) {
    Write(L"logo.bmp", GoodFile());
    ASSERT_TRUE(Load(Path(L"logo.bmp")));
    ASSERT_TRUE(Load(Path(L"LOGO.BMP")));
    const auto lower = Find(Path(L"logo.bmp"));
    const auto upper = Find(Path(L"LOGO.BMP"));
    ASSERT_TRUE(lower && upper);
    EXPECT_NE(lower->image, upper->image);
    EXPECT_FALSE(Find(Path(L"Logo.bmp")));
}

// --- release ------------------------------------------------------------------------------

TEST_F(ImageCacheTest, ReleaseDeletesEveryBitmapAndUnloadReadsFilesAnew) {
    const auto red = Indexed("", 40, 1, kRows, 2).file;
    BmpShape shape = red();
    shape.palette = {Rgb{255, 0, 0}, Rgb{255, 0, 0}};
    const std::wstring path = Write(L"colour.bmp", WriteBmp(shape));
    Write(L"other.bmp", GoodFile());
    ASSERT_TRUE(Load(path));
    ASSERT_TRUE(Load(Path(L"other.bmp")));
    const HBITMAP first = Find(path)->image;
    const HBITMAP other = Find(Path(L"other.bmp"))->image;
    Release();
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_EQ(GetObjectType(other), 0u);
    EXPECT_FALSE(Find(path));

    ASSERT_TRUE(Load(path));
    const HBITMAP reloaded = Find(path)->image;
    shape.palette = {Rgb{0, 0, 255}, Rgb{0, 0, 255}};
    Write(L"colour.bmp", WriteBmp(shape));
    host.Unload(); // the detach hook releases the cache
    EXPECT_EQ(GetObjectType(reloaded), 0u);
    Start();
    ASSERT_TRUE(Load(path));
    const PixelReader pixels(Find(path)->image);
    EXPECT_EQ(pixels.At(0, 0), RGB(0, 0, 255)) << "the file is read from disk again";
}

TEST_F(ImageCacheTest, LoadReleaseCyclesLeaveNoBitmapBehind) {
    const std::wstring a = Write(L"a.bmp", GoodFile());
    const std::wstring b = Write(L"b.bmp", WriteBmp(Direct("", 124, 32, kRows).file()));
    for (int cycle = 0; cycle < 1500; ++cycle) {
        ASSERT_TRUE(Load(a) && Load(b)) << "cycle " << cycle;
        const HBITMAP made[] = {Find(a)->image, Find(b)->image};
        Release();
        for (const HBITMAP bitmap : made) {
            ASSERT_EQ(GetObjectType(bitmap), 0u) << "cycle " << cycle;
        }
    }
}

} // namespace
