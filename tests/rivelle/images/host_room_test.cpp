// What rivelle's pictures leave the host: room in its address space whatever the page names,
// and its thread's COM state as it was once the plug-in is unloaded.
#include "picture_writer.h"

#include "host/standin_host.h"
#include "tests/host/import_patch.h"
#include "tests/host/window_probe.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

std::wstring TempFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// A 24-bit BMP of one colour, bottom-up.
bool WriteSolidBmp(int width, int height, COLORREF colour, const std::wstring& path) {
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t pixels = static_cast<uint32_t>(stride * height);
    BITMAPFILEHEADER file{0x4D42, 54 + pixels, 0, 0, 54};
    BITMAPINFOHEADER info{sizeof(info), width, height, 1, 24, BI_RGB, pixels, 0, 0, 0, 0};
    std::vector<uint8_t> rows(pixels, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* at = rows.data() + y * stride + x * 3;
            at[0] = GetBValue(colour);
            at[1] = GetGValue(colour);
            at[2] = GetRValue(colour);
        }
    }
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (out == nullptr) {
        return false;
    }
    fwrite(&file, sizeof(file), 1, out);
    fwrite(&info, sizeof(info), 1, out);
    fwrite(rows.data(), 1, rows.size(), out);
    return fclose(out) == 0;
}

HWND Show(standin::Host& host, const std::wstring& markup) {
    standin::ParamBlock parameters{L"10", L"10", L"300", L"100", L"", markup, L"0", L"0", L"1.2"};
    host.Exec(1, parameters);
    host.ExecNull(3);
    const auto handle = host.Variable(L"StyledWinHandle");
    return handle ? reinterpret_cast<HWND>(static_cast<intptr_t>(std::stol(*handle))) : nullptr;
}

int opens = 0;
void* originalCreateFile = nullptr;
HANDLE WINAPI CountedCreateFile(const wchar_t* name, DWORD access, DWORD share,
                                SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
                                HANDLE model) {
    ++opens;
    return reinterpret_cast<decltype(&CreateFileW)>(originalCreateFile)(
        name, access, share, security, disposition, flags, model);
}

// Seven PNGs of 8192 by 8192 (256 MB each when decoded, a few hundred KB on disk) and a small
// BMP in one window: the small one shows, the host can still reserve 300 MB in one piece, and
// repaints read no file again.
TEST(HostRoom, SevenHugePicturesLeaveTheHostRoomAndTheSmallOneShows) {
    const std::wstring folder = TempFolder(L"rivelle-room-");
    const std::wstring huge = folder + L"\\huge0.png";
    ASSERT_TRUE(picturetest::WriteSolidPng(8192, 8192, 0xFF3366CC, huge));
    std::wstring markup;
    for (int i = 1; i <= 7; ++i) {
        const std::wstring copy = folder + L"\\huge" + std::to_wstring(i) + L".png";
        ASSERT_TRUE(CopyFileW(huge.c_str(), copy.c_str(), FALSE));
        markup += L"{img}" + copy + L"{/img}";
    }
    const std::wstring small = folder + L"\\small.bmp";
    ASSERT_TRUE(WriteSolidBmp(20, 20, RGB(255, 0, 0), small));
    markup += L"{img}" + small + L"{/img}";

    standin::Host host;
    ASSERT_TRUE(host.Load(L"rivelle.dll"));
    host.Init();
    host.Register();
    const HWND window = Show(host, markup);
    ASSERT_NE(window, nullptr);
    host.PumpMessages();
    // The huge ones draw nothing and leave no gap: the small one starts the line.
    EXPECT_EQ(standin::PixelNow(window, 10, 10) & 0xFFFFFF, RGB(255, 0, 0));
    void* reserved = VirtualAlloc(nullptr, 300u << 20, MEM_RESERVE, PAGE_NOACCESS);
    EXPECT_NE(reserved, nullptr) << "300 MB in one piece";
    if (reserved != nullptr) {
        VirtualFree(reserved, 0, MEM_RELEASE);
    }
    {
        const standin::ImportPatch patch(host.Module(), "kernel32.dll", "CreateFileW",
                                         reinterpret_cast<void*>(&CountedCreateFile));
        ASSERT_TRUE(patch.Active());
        originalCreateFile = patch.Original();
        opens = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i) {
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(opens, 0) << "the failures are remembered";
        std::printf("three repaints: %.1f ms\n", took.count() * 1e3);
    }
    EXPECT_EQ(standin::PixelNow(window, 10, 10) & 0xFFFFFF, RGB(255, 0, 0));
    host.Unload();
    for (int i = 0; i <= 7; ++i) {
        DeleteFileW((folder + L"\\huge" + std::to_wstring(i) + L".png").c_str());
    }
    DeleteFileW(small.c_str());
    RemoveDirectoryW(folder.c_str());
}

// ---- COM on the host's thread -------------------------------------------------------------

class HostComTest : public testing::Test {
protected:
    std::wstring folder = TempFolder(L"rivelle-com-");
    std::wstring png = folder + L"\\badge.png";

    void SetUp() override { ASSERT_TRUE(picturetest::WriteSolidPng(8, 8, 0xFF00FF00, png)); }
    void TearDown() override {
        DeleteFileW(png.c_str());
        RemoveDirectoryW(folder.c_str());
    }

    // Loads rivelle, shows a window (with the PNG, which needs the imaging component, when
    // asked), unloads it again. True when the picture showed.
    bool LoadShowUnload(bool withPicture) {
        standin::Host host;
        EXPECT_TRUE(host.Load(L"rivelle.dll"));
        host.Init();
        host.Register();
        const HWND window = Show(host, withPicture ? L"{img}" + png + L"{/img}" : L"<b>text</b>");
        EXPECT_NE(window, nullptr);
        host.PumpMessages();
        const bool shown = (standin::PixelNow(window, 6, 6) & 0xFFFFFF) == RGB(0, 255, 0);
        host.Unload();
        return shown;
    }
};

TEST_F(HostComTest, WithoutPicturesTheThreadStaysFreeForTheMultithreadedApartment) {
    LoadShowUnload(false);
    const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(result, S_OK);
    if (SUCCEEDED(result)) {
        CoUninitialize();
    }
}

TEST_F(HostComTest, APictureStartsOleAndTheUnloadUndoesIt) {
    EXPECT_TRUE(LoadShowUnload(true));
    const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(result, S_OK);
    if (SUCCEEDED(result)) {
        CoUninitialize();
    }
}

TEST_F(HostComTest, AHostThatStartedComItselfKeepsIt) {
    // A single-threaded apartment of the host's own: still there after the unload.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_TRUE(LoadShowUnload(true));
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    // The multithreaded apartment of the host's own: the picture is decoded in it, and it stays.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_TRUE(LoadShowUnload(true));
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "all undone";
    CoUninitialize();
}

} // namespace
