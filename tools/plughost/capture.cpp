#include "tools/plughost/capture.h"

#include "frame/handles.h"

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

// The client area, or the whole window with `frame`.
bool SaveShownPicture(HWND window, bool frame, const std::wstring& file, std::wstring& problem) {
    if (!IsWindow(window)) {
        problem = L"not a window";
        return false;
    }
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The frame is read from the screen where the window stands (a window DC's frame is
    // not what the system composes on every version); the client area from the window.
    RECT area{};
    POINT origin{0, 0};
    if (frame) {
        GetWindowRect(window, &area);
        origin = {area.left, area.top};
        OffsetRect(&area, -area.left, -area.top);
    } else {
        GetClientRect(window, &area);
    }
    if (area.right <= 0 || area.bottom <= 0) {
        problem = L"the window has no client area";
        return false;
    }
    HWND source = frame ? nullptr : window;
    const HDC shown = GetDC(source);
    const frame::scope_exit releaseShown([&] { ReleaseDC(source, shown); });
    if (shown == nullptr) {
        problem = L"no device context";
        return false;
    }
    frame::unique_hdc memory(CreateCompatibleDC(shown));
    frame::unique_hbitmap bitmap(CreateCompatibleBitmap(shown, area.right, area.bottom));
    if (!memory || !bitmap) {
        problem = L"out of GDI resources";
        return false;
    }
    {
        frame::unique_select_object selected(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, area.right, area.bottom, shown, origin.x, origin.y, SRCCOPY);
    }
    return SaveBitmapPicture(bitmap.get(), file, problem);
}

} // namespace

bool SaveClientPicture(HWND window, const std::wstring& file, std::wstring& problem) {
    return SaveShownPicture(window, false, file, problem);
}

bool SaveWindowPicture(HWND window, const std::wstring& file, std::wstring& problem) {
    return SaveShownPicture(window, true, file, problem);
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
