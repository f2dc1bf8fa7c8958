// A picture of the open editor with a styled text, saved as PNG through GDI+. It goes to the
// path in EDITOR_SCREENSHOT (the docs' picture is made this way) or beside the test program.
#include "editor_support.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace editor_test;
using standin::ParamBlock;

const auto* const desktop =
    ::testing::AddGlobalTestEnvironment(new standin::PrivateDesktopEnvironment);

// The few GDI+ functions used, looked up by name.
struct GdiplusStartupInput {
    UINT32 version = 1;
    void* debugCallback = nullptr;
    BOOL suppressBackgroundThread = FALSE;
    BOOL suppressExternalCodecs = FALSE;
};
using StartupFn = int(WINAPI*)(ULONG_PTR*, const GdiplusStartupInput*, void*);
using ShutdownFn = void(WINAPI*)(ULONG_PTR);
using FromBitmapFn = int(WINAPI*)(HBITMAP, HPALETTE, void**);
using SaveFn = int(WINAPI*)(void*, const wchar_t*, const CLSID*, const void*);
using DisposeFn = int(WINAPI*)(void*);

template <typename Function>
Function Find(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

constexpr CLSID kPngEncoder = {
    0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

bool SavePng(HBITMAP bitmap, const std::wstring& path) {
    HMODULE gdiplus = LoadLibraryW(L"gdiplus.dll");
    if (gdiplus == nullptr) {
        return false;
    }
    const auto startup = Find<StartupFn>(gdiplus, "GdiplusStartup");
    const auto shutdown = Find<ShutdownFn>(gdiplus, "GdiplusShutdown");
    const auto fromBitmap = Find<FromBitmapFn>(gdiplus, "GdipCreateBitmapFromHBITMAP");
    const auto save = Find<SaveFn>(gdiplus, "GdipSaveImageToFile");
    const auto dispose = Find<DisposeFn>(gdiplus, "GdipDisposeImage");
    bool saved = false;
    ULONG_PTR token = 0;
    const GdiplusStartupInput input;
    if (startup && shutdown && fromBitmap && save && dispose &&
        startup(&token, &input, nullptr) == 0) {
        void* image = nullptr;
        if (fromBitmap(bitmap, nullptr, &image) == 0) {
            saved = save(image, path.c_str(), &kPngEncoder, nullptr) == 0;
            dispose(image);
        }
        shutdown(token);
    }
    FreeLibrary(gdiplus);
    return saved;
}

// The window as it shows on the screen, frame included.
HBITMAP Capture(HWND window) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT outer{};
    GetWindowRect(window, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, outer.left, outer.top, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

bool StartsAsPng(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    unsigned char head[8] = {};
    DWORD read = 0;
    ReadFile(file, head, sizeof head, &read, nullptr);
    CloseHandle(file);
    return read == 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0;
}

TEST_F(EditorTest, ThePictureOfTheOpenEditorIsSavedAsPng) {
    std::wstring path = standin::Host::BesideExecutable(L"rivelle-editor.png");
    if (const char* wanted = std::getenv("EDITOR_SCREENSHOT")) {
        path = std::wstring(wanted, wanted + std::strlen(wanted));
    }
    ParamBlock parameters{L"40",
                          L"30",
                          L"320",
                          L"120",
                          L"#FFF8E0",
                          L"Hello <b>World</b>!\r\n"
                          L"<color=#C00000>Red</color>, <i>italic</i> and <size=18>large</size> "
                          L"text in <font=Georgia>another face</font>.\r\n"
                          L"{img width=48}[PubDir]logo.bmp{/img} <u>underlined</u> <s>struck</s>",
                          L"1",
                          L"1",
                          L"1.5"};
    bool saved = false;
    Edit(parameters, [&](Dialog dialog) {
        dialog.Select(6, 18); // "<b>World</b>" selected, as before a toolbar step
        SetFocus(dialog.Editor());
        HBITMAP picture = Capture(dialog.window);
        saved = SavePng(picture, path);
        DeleteObject(picture);
        dialog.Press(layout::kCancelButton);
    });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(StartsAsPng(path));
}

} // namespace
