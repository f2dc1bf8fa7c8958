// What a colour-keeping stretch mode costs. A 320 by 240 picture is stretched onto a window
// at four sizes in each of the system's modes: BLACKONWHITE (a DC's default), COLORONCOLOR
// and HALFTONE (with the brush origin set), measured in the same run, with HALFTONE and
// BLACKONWHITE as ratios against COLORONCOLOR. Then the colour each mode gives a 40 by 40
// picture of rows alternating red 94 and 96 shown at 10 by 10, and one paint of a display
// window showing the picture at a quarter of its size against a window that fills its
// background and stretches the same bitmap itself in COLORONCOLOR.
#include "common/bench_timer.h"
#include "display_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;

struct Mode {
    const char* name;
    int mode;
};
constexpr Mode kModes[] = {
    {"BLACKONWHITE", BLACKONWHITE},
    {"COLORONCOLOR", COLORONCOLOR},
    {"HALFTONE", HALFTONE},
};

// A top-down 24-bit section filled by `pixel(x, y)` (a COLORREF).
template <typename Pixel>
HBITMAP MakePicture(int width, int height, Pixel&& pixel) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<unsigned char*>(bits) + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = pixel(x, y);
            row[x * 3] = GetBValue(colour);
            row[x * 3 + 1] = GetGValue(colour);
            row[x * 3 + 2] = GetRValue(colour);
        }
    }
    return bitmap;
}

void SetMode(HDC dc, int mode) {
    SetStretchBltMode(dc, mode);
    SetBrushOrgEx(dc, 0, 0, nullptr);
}

// Writes `bitmap` as a 24-bit BMP file.
bool SaveBmp(HBITMAP bitmap, int width, int height, const std::wstring& path) {
    const int stride = (width * 3 + 3) & ~3;
    std::string file(54 + static_cast<size_t>(stride) * height, '\0');
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<char>(value >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    const HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, height, file.data() + 54, &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::memcpy(file.data() + 14, &info.bmiHeader, sizeof(info.bmiHeader));
    const HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(out);
    return rows == height && written == file.size();
}

// The baseline window draws the picture after its white fill, stretched in COLORONCOLOR.
HBITMAP baselinePicture = nullptr;
SIZE baselineSize{};

void DrawPicture(HDC dc, const RECT&) {
    SetMode(dc, COLORONCOLOR);
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, baselinePicture);
    StretchBlt(dc, 4, 4, baselineSize.cx, baselineSize.cy, memory, 0, 0, kPictureWidth,
               kPictureHeight, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

} // namespace

int main() {
    standin::Host host;
    if (!bench::StartRivelle(host)) {
        return 1;
    }
    host.SetClientSize(700, 520);

    // A smooth picture with fine detail: gradients under one-pixel stripes.
    const HBITMAP picture = MakePicture(kPictureWidth, kPictureHeight, [](int x, int y) {
        const int stripe = (x + y) % 3 == 0 ? 60 : 0;
        return RGB((x * 255 / kPictureWidth + stripe) % 256, y * 255 / kPictureHeight, 128);
    });
    const HWND target = host.CreateChild(0, 0, 660, 500, L"STATIC");
    if (picture == nullptr || target == nullptr) {
        std::printf("cannot make the picture or the window\n");
        return 1;
    }
    host.PumpMessages();
    const HDC dc = GetDC(target);
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, picture);
    const SIZE sizes[] = {{80, 60}, {160, 120}, {320, 240}, {640, 480}};
    std::printf("StretchBlt of a %d by %d picture onto a window, per call\n", kPictureWidth,
                kPictureHeight);
    for (const SIZE size : sizes) {
        double seconds[3] = {};
        for (int round = 0; round < 5; ++round) {
            for (int m = 0; m < 3; ++m) {
                const double best = bench::SecondsPerIteration(1, 40, [&](int) {
                    SetMode(dc, kModes[m].mode);
                    StretchBlt(dc, 0, 0, size.cx, size.cy, memory, 0, 0, kPictureWidth,
                               kPictureHeight, SRCCOPY);
                });
                seconds[m] = round == 0 ? best : std::min(seconds[m], best);
            }
        }
        GdiFlush();
        std::printf(" to %ld by %ld\n", size.cx, size.cy);
        for (int m = 0; m < 3; ++m) {
            bench::Report(kModes[m].name, seconds[m]);
        }
        std::printf("  %-58s %10.3f\n", "ratio, HALFTONE against COLORONCOLOR",
                    seconds[2] / seconds[1]);
        std::printf("  %-58s %10.3f\n", "ratio, BLACKONWHITE against COLORONCOLOR",
                    seconds[0] / seconds[1]);
    }
    SelectObject(memory, previous);

    // What each mode makes of rows alternating red 94 and 96 shown at a quarter of the size.
    const HBITMAP stripes =
        MakePicture(40, 40, [](int, int y) { return RGB(y % 2 == 0 ? 94 : 96, 0, 0); });
    const HGDIOBJ stripesPrevious = SelectObject(memory, stripes);
    std::printf("Rows of red 94 and 96, 40 by 40 shown at 10 by 10: the colours shown\n");
    for (const Mode& mode : kModes) {
        SetMode(dc, mode.mode);
        StretchBlt(dc, 0, 0, 10, 10, memory, 0, 0, 40, 40, SRCCOPY);
        int lowest = 255;
        int highest = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const int red = GetRValue(GetPixel(dc, x, y));
                lowest = std::min(lowest, red);
                highest = std::max(highest, red);
            }
        }
        std::printf("  %-58s red %d to %d\n", mode.name, lowest, highest);
    }
    SelectObject(memory, stripesPrevious);
    DeleteObject(stripes);
    DeleteDC(memory);
    ReleaseDC(target, dc);
    DestroyWindow(target);

    // A display window with the picture at a quarter of its size, against a window doing the
    // same fill and stretch itself.
    wchar_t directory[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, directory);
    const std::wstring path = std::wstring(directory) + L"rivelle_stretch_bench.bmp";
    if (!SaveBmp(picture, kPictureWidth, kPictureHeight, path)) {
        std::printf("cannot write the picture\n");
        return 1;
    }
    baselinePicture = picture;
    baselineSize = {80, 60};
    const HWND display =
        bench::ShowDisplay(host, L"{img width=80}" + path + L"{/img}", 200, 100, false);
    const HWND baseline = bench::MakeBaselineWindow(host, 200, 100, &DrawPicture);
    if (display == nullptr || baseline == nullptr) {
        std::printf("cannot make the windows\n");
        return 1;
    }
    host.PumpMessages();
    const auto [own, ours] = bench::CompareInterleaved(
        7, 100, [&](int) { bench::Paint(baseline); }, [&](int) { bench::Paint(display); });
    std::printf("One paint of a 200 by 100 window showing the picture at 80 by 60\n");
    bench::Report("fill + StretchBlt, COLORONCOLOR", own);
    bench::Report("display window", ours);
    std::printf("  %-58s %10.3f\n", "ratio, display window against fill + StretchBlt", ours / own);
    DestroyWindow(baseline);
    DeleteObject(picture);
    DeleteFileW(path.c_str());
    return 0;
}
