#include "tools/plughost/capture.h"

#include "frame/handles.h"
#include "frame/system.h"

// The few GDI+ flat functions this needs; the C++ headers of GDI+ do not build with NOMINMAX.
extern "C" {
struct GdiplusStartupInputFlat {
    UINT32 version;
    void* debugEventCallback;
    BOOL suppressBackgroundThread;
    BOOL suppressExternalCodecs;
};
int WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInputFlat* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
int WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE palette, void** image);
int WINAPI GdipSaveImageToFile(void* image, const WCHAR* file, const CLSID* encoder,
                               const void* parameters);
int WINAPI GdipDisposeImage(void* image);
int WINAPI GdipCreateBitmapFromFile(const WCHAR* file, void** bitmap);
int WINAPI GdipGetImageWidth(void* image, UINT* width);
int WINAPI GdipGetImageHeight(void* image, UINT* height);
int WINAPI GdipBitmapGetPixel(void* bitmap, INT x, INT y, DWORD* argb);
}

namespace plughost {
namespace {

// The encoders that GDI+ has built in, by the extension of the file they write.
struct PictureFormat {
    const wchar_t* extension;
    CLSID encoder;
};
constexpr PictureFormat kFormats[] = {
    {L".png", {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}}},
    {L".bmp", {0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}}},
};

const PictureFormat* FormatOf(const std::wstring& file) {
    for (const PictureFormat& format : kFormats) {
        const size_t length = wcslen(format.extension);
        if (file.size() > length &&
            _wcsicmp(file.c_str() + file.size() - length, format.extension) == 0) {
            return &format;
        }
    }
    return nullptr;
}

class GdiplusSession {
public:
    GdiplusSession() {
        const GdiplusStartupInputFlat input{1, nullptr, FALSE, FALSE};
        ok_ = GdiplusStartup(&token_, &input, nullptr) == 0;
    }
    ~GdiplusSession() {
        if (ok_) {
            GdiplusShutdown(token_);
        }
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

} // namespace

bool KnownPictureName(const std::wstring& file) {
    return FormatOf(file) != nullptr;
}

namespace {

// What the screen shows of the window's client area.
bool SaveShownClient(HWND window, const std::wstring& file, std::wstring& problem) {
    if (!IsWindow(window)) {
        problem = L"not a window";
        return false;
    }
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT area{};
    GetClientRect(window, &area);
    if (area.right <= 0 || area.bottom <= 0) {
        problem = L"the window has no client area";
        return false;
    }
    const frame::unique_hdc_window shown(window);
    if (!shown) {
        problem = L"no device context";
        return false;
    }
    frame::unique_hdc memory(CreateCompatibleDC(shown.get()));
    frame::unique_hbitmap bitmap(CreateCompatibleBitmap(shown.get(), area.right, area.bottom));
    if (!memory || !bitmap) {
        problem = L"out of GDI resources";
        return false;
    }
    {
        frame::unique_select_object selected(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, area.right, area.bottom, shown.get(), 0, 0, SRCCOPY);
    }
    return SaveBitmapPicture(bitmap.get(), file, problem);
}

// A 32-bit DIB section of that size, selected into a memory DC while the picture is drawn.
struct PictureBitmap {
    PictureBitmap(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (bits == nullptr) {
            bitmap.reset();
        }
        dc.reset(CreateCompatibleDC(nullptr));
    }
    explicit operator bool() const { return bitmap && dc; }
    frame::unique_hbitmap bitmap;
    frame::unique_hdc dc;
};

// Wine draws a window's frame into the window's own surface, and a window DC reads that
// surface back whatever covers the window on the screen. Windows composes the frame on the
// screen, and PrintWindow asks the composition for the whole window.
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool AnyUpdateRegion(HWND window) {
    bool pending = GetUpdateRect(window, nullptr, FALSE) != FALSE;
    frame::ForEachChildWindow(window, [&pending](HWND child) noexcept {
        pending = GetUpdateRect(child, nullptr, FALSE) != FALSE;
        return !pending;
    });
    return pending;
}

// The window as its user sees it, whatever the timing and whoever holds the foreground:
// active and drawn so, without the blinking caret, every window of it painted now. Messages
// are not dispatched meanwhile (this runs inside the dialog's own loop).
class PaintedForPicture {
public:
    explicit PaintedForPicture(HWND window) : window_(window) {
        caretHidden_ = HideCaret(nullptr) != FALSE;
        // A dialog in front is its thread's active window, focus and all, also while another
        // process has the foreground (where Wine takes both from the whole thread).
        if (GetActiveWindow() != window_) {
            SetActiveWindow(window_);
        }
        SendMessageW(window_, WM_NCACTIVATE, TRUE, 0);
        RedrawWindow(window_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Painting one control may invalidate another: paint again until nothing waits.
        for (int round = 0; round < 8 && AnyUpdateRegion(window_); ++round) {
            RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
    ~PaintedForPicture() {
        SendMessageW(window_, WM_NCACTIVATE, GetForegroundWindow() == window_, 0);
        if (caretHidden_) {
            ShowCaret(nullptr);
        }
    }
    PaintedForPicture(const PaintedForPicture&) = delete;
    PaintedForPicture& operator=(const PaintedForPicture&) = delete;

private:
    HWND window_;
    bool caretHidden_ = false;
};

} // namespace

bool SaveClientPicture(HWND window, const std::wstring& file, std::wstring& problem) {
    return SaveShownClient(window, file, problem);
}

bool SaveWindowPicture(HWND window, const std::wstring& file, std::wstring& problem) {
    RECT area{};
    if (!IsWindow(window) || !GetWindowRect(window, &area)) {
        problem = L"not a window";
        return false;
    }
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    PictureBitmap picture(width, height);
    if (width <= 0 || height <= 0 || !picture) {
        problem = L"out of GDI resources";
        return false;
    }
    {
        const PaintedForPicture painted(window);
        frame::unique_select_object selected(picture.dc.get(), picture.bitmap.get());
        if (UnderWine()) {
            const HDC own = GetWindowDC(window);
            const frame::scope_exit release([&] { ReleaseDC(window, own); });
            BitBlt(picture.dc.get(), 0, 0, width, height, own, 0, 0, SRCCOPY);
        } else {
            // The composed window from Windows 8.1 on; the window's own drawing before.
            constexpr UINT kRenderFullContent = 2; // PW_RENDERFULLCONTENT
            if (!PrintWindow(window, picture.dc.get(), kRenderFullContent)) {
                PrintWindow(window, picture.dc.get(), 0);
            }
        }
        GdiFlush();
    }
    return SaveBitmapPicture(picture.bitmap.get(), file, problem);
}

bool SavePrintedPicture(HWND window, const std::wstring& file, std::wstring& problem) {
    RECT client{};
    if (!IsWindow(window) || !GetClientRect(window, &client) || client.right <= 0 ||
        client.bottom <= 0) {
        problem = L"the window has no client area";
        return false;
    }
    PictureBitmap picture(client.right, client.bottom);
    if (!picture) {
        problem = L"out of memory for a picture of " + std::to_wstring(client.right) + L" x " +
                  std::to_wstring(client.bottom);
        return false;
    }
    {
        frame::unique_select_object selected(picture.dc.get(), picture.bitmap.get());
        // What a window that draws no background of its own shows: the page below it.
        FillRect(picture.dc.get(), &client, GetSysColorBrush(COLOR_WINDOW));
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.dc.get()),
                     PRF_CLIENT);
        GdiFlush();
    }
    return SaveBitmapPicture(picture.bitmap.get(), file, problem);
}

bool SaveBitmapPicture(HBITMAP bitmap, const std::wstring& file, std::wstring& problem) {
    const PictureFormat* format = FormatOf(file);
    if (format == nullptr) {
        problem = L"the file's name must end in .png or .bmp: " + file;
        return false;
    }
    GdiplusSession gdiplus;
    if (!gdiplus.ok()) {
        problem = L"GDI+ did not start";
        return false;
    }
    void* image = nullptr;
    if (GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image) != 0) {
        problem = L"GDI+ could not take the bitmap";
        return false;
    }
    const int saved = GdipSaveImageToFile(image, file.c_str(), &format->encoder, nullptr);
    GdipDisposeImage(image);
    if (saved != 0) {
        problem = L"cannot write " + file;
        return false;
    }
    return true;
}

bool ReadPngPixel(const std::wstring& file, int x, int y, COLORREF& colour, std::wstring& problem) {
    GdiplusSession gdiplus;
    if (!gdiplus.ok()) {
        problem = L"GDI+ did not start";
        return false;
    }
    void* image = nullptr;
    if (GdipCreateBitmapFromFile(file.c_str(), &image) != 0 || image == nullptr) {
        problem = L"cannot read the picture " + file;
        return false;
    }
    const frame::scope_exit dispose([image] { GdipDisposeImage(image); });
    UINT width = 0;
    UINT height = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    if (x < 0 || y < 0 || static_cast<UINT>(x) >= width || static_cast<UINT>(y) >= height) {
        problem = L"the point lies outside the picture";
        return false;
    }
    DWORD argb = 0;
    if (GdipBitmapGetPixel(image, x, y, &argb) != 0) {
        problem = L"GDI+ could not read the pixel";
        return false;
    }
    colour = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    return true;
}

} // namespace plughost
