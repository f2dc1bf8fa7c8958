#pragma once
// PNG, JPEG and GIF files made by the system's own encoders (the imaging component), for the
// tests and benchmarks of the image cache. Each file is encoded on a thread of its own in a
// multithreaded apartment, so that the calling thread's COM state stays what the plug-in
// makes of it.
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace picturetest {

enum class Kind {
    Png,        // 32-bit BGRA with alpha
    PngPalette, // 8-bit indices into `palette`, whose alpha bytes are kept (tRNS)
    Jpeg,       // 24-bit BGR, alpha ignored
    Gif,        // 8-bit indices into `palette`
};

struct Picture {
    int width = 0;
    int height = 0;
    // One 0xAARRGGBB colour per pixel, rows from the top, for Png and Jpeg; for the palette
    // kinds, one palette index per pixel.
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> palette; // 0xAARRGGBB
};

namespace detail {

template <typename Interface>
struct Owned {
    Interface* p = nullptr;
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() {
        if (p != nullptr) {
            p->Release();
        }
    }
    Interface* operator->() const { return p; }
    Interface** put() { return &p; }
};

inline bool Encode(Kind kind, const Picture& picture, const std::wstring& path) {
    Owned<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put())))) {
        return false;
    }
    const GUID& container = kind == Kind::Jpeg  ? GUID_ContainerFormatJpeg
                            : kind == Kind::Gif ? GUID_ContainerFormatGif
                                                : GUID_ContainerFormatPng;
    const bool indexed = kind == Kind::PngPalette || kind == Kind::Gif;
    WICPixelFormatGUID format = indexed              ? GUID_WICPixelFormat8bppIndexed
                                : kind == Kind::Jpeg ? GUID_WICPixelFormat24bppBGR
                                                     : GUID_WICPixelFormat32bppBGRA;
    const WICPixelFormatGUID wanted = format;
    // The rows in the wanted format.
    const UINT bytesPerPixel = indexed ? 1 : kind == Kind::Jpeg ? 3 : 4;
    const UINT stride = (picture.width * bytesPerPixel + 3) & ~3u;
    std::vector<BYTE> rows(static_cast<size_t>(stride) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t value = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            BYTE* at = rows.data() + static_cast<size_t>(y) * stride + x * bytesPerPixel;
            for (UINT i = 0; i < bytesPerPixel; ++i) {
                at[i] = static_cast<BYTE>(value >> (8 * i));
            }
        }
    }
    Owned<IWICStream> stream;
    Owned<IWICBitmapEncoder> encoder;
    Owned<IWICBitmapFrameEncode> frame;
    Owned<IPropertyBag2> properties;
    Owned<IWICPalette> palette;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(container, nullptr, encoder.put())) ||
        FAILED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.put(), properties.put())) ||
        FAILED(frame->Initialize(properties.p)) ||
        FAILED(frame->SetSize(picture.width, picture.height)) ||
        FAILED(frame->SetPixelFormat(&format)) || format != wanted) {
        return false;
    }
    if (indexed) {
        std::vector<WICColor> colours(picture.palette.begin(), picture.palette.end());
        if (FAILED(factory->CreatePalette(palette.put())) ||
            FAILED(palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size()))) ||
            FAILED(frame->SetPalette(palette.p))) {
            return false;
        }
    }
    return SUCCEEDED(frame->WritePixels(picture.height, stride, static_cast<UINT>(rows.size()),
                                        rows.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

} // namespace detail

// Writes `picture` to `path` as `kind`; false when the system cannot encode it so.
inline bool WritePicture(Kind kind, const Picture& picture, const std::wstring& path) {
    bool written = false;
    std::thread encoder([&] {
        if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
            written = detail::Encode(kind, picture, path);
            CoUninitialize();
        }
    });
    encoder.join();
    return written;
}

// A 32-bit PNG of one colour, written a band of rows at a time, so that a picture of any
// size costs little memory to make (8192 by 8192 compresses to under 300 KB).
inline bool WriteSolidPng(int width, int height, uint32_t argb, const std::wstring& path) {
    bool written = false;
    std::thread encoder([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
            return;
        }
        {
            detail::Owned<IWICImagingFactory> factory;
            detail::Owned<IWICStream> stream;
            detail::Owned<IWICBitmapEncoder> png;
            detail::Owned<IWICBitmapFrameEncode> frame;
            detail::Owned<IPropertyBag2> properties;
            WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
            const UINT stride = static_cast<UINT>(width) * 4;
            constexpr int kBand = 64;
            const std::vector<uint32_t> band(static_cast<size_t>(width) * kBand, argb);
            written =
                SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IWICImagingFactory,
                                           reinterpret_cast<void**>(factory.put()))) &&
                SUCCEEDED(factory->CreateStream(stream.put())) &&
                SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
                SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, png.put())) &&
                SUCCEEDED(png->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
                SUCCEEDED(png->CreateNewFrame(frame.put(), properties.put())) &&
                SUCCEEDED(frame->Initialize(properties.p)) &&
                SUCCEEDED(frame->SetSize(width, height)) &&
                SUCCEEDED(frame->SetPixelFormat(&format));
            for (int row = 0; written && row < height; row += kBand) {
                const int rows = std::min(kBand, height - row);
                written = SUCCEEDED(frame->WritePixels(
                    rows, stride, stride * rows,
                    reinterpret_cast<BYTE*>(const_cast<uint32_t*>(band.data()))));
            }
            written = written && SUCCEEDED(frame->Commit()) && SUCCEEDED(png->Commit());
        }
        CoUninitialize();
    });
    encoder.join();
    return written;
}

// The whole file, for tests that cut or change it.
// Moves the file's last-write time two seconds on, as a program that writes it does: a
// remembered failure of the cache is read again only when the file's size or time changes,
// and two writes close together may share one time stamp.
inline void MoveWriteTimeOn(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    FILETIME written{};
    GetFileTime(file, nullptr, nullptr, &written);
    ULARGE_INTEGER time{};
    time.LowPart = written.dwLowDateTime;
    time.HighPart = written.dwHighDateTime;
    time.QuadPart += 20'000'000;
    written.dwLowDateTime = time.LowPart;
    written.dwHighDateTime = time.HighPart;
    SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
}

inline std::vector<uint8_t> ReadFileBytes(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

} // namespace picturetest
