// PNG pictures: the first load of a full-HD PNG with transparency through the image cache
// against the same decoding done by hand with the system's imaging component (factory,
// decoder, conversion to premultiplied BGRA, CopyPixels into a buffer); and one paint of
// markup showing a translucent picture against AlphaBlend of the same bitmap alone. Both
// sides of each ratio are measured in the same run.
#include "common/bench_timer.h"
#include "common/probe.h"
#include "images_probe.h"
#include "picture_writer.h"
#include "render_probe.h"
#include "surface.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

template <typename Interface>
struct Owned {
    Interface* p = nullptr;
    ~Owned() {
        if (p != nullptr) {
            p->Release();
        }
    }
    Interface* operator->() const { return p; }
    Interface** put() { return &p; }
};

// What a program that decodes a PNG with the imaging component itself does.
bool DecodeByHand(const std::wstring& path, std::unique_ptr<BYTE[]>& pixels) {
    Owned<IWICImagingFactory> factory;
    Owned<IWICBitmapDecoder> decoder;
    Owned<IWICBitmapFrameDecode> frame;
    Owned<IWICFormatConverter> converter;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()))) ||
        FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.put())) ||
        FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(&width, &height)) ||
        FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return false;
    }
    pixels.reset(new BYTE[size_t{width} * height * 4]);
    return SUCCEEDED(converter->CopyPixels(nullptr, width * 4, width * height * 4, pixels.get()));
}

// A picture of `width` by `height` with every alpha from 0 to 255 and varied colours.
picturetest::Picture Translucent(int width, int height) {
    picturetest::Picture picture{width, height, {}, {}};
    picture.pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t alpha = static_cast<uint32_t>(x + y) & 0xFF;
            const uint32_t red = static_cast<uint32_t>(x * 7) & 0xFF;
            const uint32_t green = static_cast<uint32_t>(y * 3) & 0xFF;
            picture.pixels.push_back(alpha << 24 | red << 16 | green << 8 | 0x40);
        }
    }
    return picture;
}

} // namespace

int main() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::printf("no COM on this thread\n");
        return 1;
    }
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"rivelle-picture-bench";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring large = folder + L"\\full-hd.png";
    const std::wstring small = folder + L"\\badge.png";
    if (!picturetest::WritePicture(picturetest::Kind::Png, Translucent(1920, 1080), large) ||
        !picturetest::WritePicture(picturetest::Kind::Png, Translucent(128, 128), small)) {
        std::printf("cannot write the test pictures\n");
        return 1;
    }

    {
        standin::Host host;
        if (!bench::StartProbe(host, L"rivelleimagesprobe.dll")) {
            return 1;
        }
        const auto load = bench::Export<ProbeLoadImageFn>(host, "ProbeLoadImage");
        const auto release = bench::Export<ProbeReleaseImagesFn>(host, "ProbeReleaseImages");
        std::unique_ptr<BYTE[]> pixels;
        if (load(large.c_str()) != 1 || !DecodeByHand(large, pixels)) {
            std::printf("the picture does not decode\n");
            return 1;
        }
        release();
        const auto [byHand, ours] = bench::CompareInterleaved(
            5, 5, [&](int) { DecodeByHand(large, pixels); },
            [&](int) {
                load(large.c_str());
                release();
            });
        std::printf("First load of a 1920 by 1080 PNG with transparency, bitmap released again\n");
        bench::Report("imaging component by hand (factory to CopyPixels)", byHand, "ms");
        bench::Report("LoadCachedImage (read, check, decode, DIB section)", ours, "ms");
        bench::ReportRatio("ratio, LoadCachedImage against decoding by hand", ours, byHand, 1.1);
    }

    {
        standin::Host host;
        if (!bench::StartProbe(host, L"rivellelayoutprobe.dll")) {
            return 1;
        }
        const auto render = bench::Export<ProbeRenderFn>(host, "ProbeRender");
        const std::wstring markup = L"{img}" + small + L"{/img}";
        const RECT rect{0, 0, 200, 200};
        rivelle_test::Surface target(200, 200);
        if (render(target.dc(), &rect, markup.c_str(), 0, 0, 1.2f) != 1) {
            std::printf("the layout probe does not draw\n");
            return 1;
        }
        // The same premultiplied picture, blended by hand from a memory context.
        std::unique_ptr<BYTE[]> pixels;
        DecodeByHand(small, pixels);
        rivelle_test::Surface source(128, 128);
        std::memcpy(source.bits(), pixels.get(), 128 * 128 * 4);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        const auto [alone, paint] = bench::CompareInterleaved(
            7, 500,
            [&](int) {
                AlphaBlend(target.dc(), 4, 4, 128, 128, source.dc(), 0, 0, 128, 128, blend);
                GdiFlush();
            },
            [&](int) {
                render(target.dc(), &rect, markup.c_str(), 0, 0, 1.2f);
                GdiFlush();
            });
        std::printf("One paint of a 128 by 128 translucent PNG (cache hit)\n");
        bench::Report("AlphaBlend of the same bitmap alone", alone);
        bench::Report("RenderMarkup of {img}badge.png{/img}", paint);
        std::printf("  %-58s %10.3f\n", "ratio, RenderMarkup against AlphaBlend alone",
                    paint / alone);
    }
    DeleteFileW(large.c_str());
    DeleteFileW(small.c_str());
    RemoveDirectoryW(folder.c_str());
    CoUninitialize();
    return 0;
}
