#include "rivelle/images/decoded_picture.h"

#include "frame/ole.h"

#include <wincodec.h>

namespace rivelle {
namespace {

template <typename Interface>
void ReleaseInterface(Interface* object) noexcept {
    object->Release();
}
template <typename Interface>
using unique_com = frame::unique_any<Interface*, ReleaseInterface<Interface>>;

const GUID* ContainerOf(picture::Format format) {
    switch (format) {
    case picture::Format::Png:
        return &GUID_ContainerFormatPng;
    case picture::Format::Jpeg:
        return &GUID_ContainerFormatJpeg;
    case picture::Format::Gif:
        return &GUID_ContainerFormatGif;
    case picture::Format::Unknown:
        break;
    }
    return nullptr;
}

// The decoder of the format the file announced, never one the system picks by content: a
// file whose body is another format than its header fails here.
unique_com<IWICBitmapFrameDecode> FirstFrame(IWICImagingFactory* factory, const GUID& container,
                                             std::span<const uint8_t> file) {
    unique_com<IWICStream> stream;
    unique_com<IWICBitmapDecoder> decoder;
    unique_com<IWICBitmapFrameDecode> frame;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream.get()->InitializeFromMemory(const_cast<BYTE*>(file.data()),
                                                  static_cast<DWORD>(file.size()))) ||
        FAILED(factory->CreateDecoder(container, nullptr, decoder.put())) ||
        FAILED(decoder.get()->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder.get()->GetFrame(0, frame.put()))) {
        return {};
    }
    return frame; // holds the decoder and the stream while it lives
}

} // namespace

std::optional<DecodedPicture> DecodeWithImaging(picture::Format format,
                                                std::span<const uint8_t> file) {
    const GUID* container = ContainerOf(format);
    frame::StartOle(); // the first picture that needs the component
    unique_com<IWICImagingFactory> factory;
    if (container == nullptr || file.size() > MAXDWORD ||
        FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put())))) {
        return std::nullopt;
    }
    const auto frame = FirstFrame(factory.get(), *container, file);
    UINT width = 0;
    UINT height = 0;
    if (!frame || FAILED(frame.get()->GetSize(&width, &height)) ||
        !picture::FitsLimits(width, height)) {
        return std::nullopt;
    }
    unique_com<IWICFormatConverter> converter;
    if (FAILED(factory.get()->CreateFormatConverter(converter.put())) ||
        FAILED(converter.get()->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                                           WICBitmapDitherTypeNone, nullptr, 0.0,
                                           WICBitmapPaletteTypeCustom))) {
        return std::nullopt;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // top-down, as WIC's rows are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    DecodedPicture decoded{
        frame::unique_hbitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)),
        static_cast<int32_t>(width), static_cast<int32_t>(height), false, 0};
    const UINT stride = width * 4; // within the limits, so no overflow
    const UINT bytes = stride * height;
    if (!decoded.bitmap || bits == nullptr ||
        FAILED(converter.get()->CopyPixels(nullptr, stride, bytes, static_cast<BYTE*>(bits)))) {
        return std::nullopt;
    }
    decoded.bytes = bytes;
    decoded.translucent =
        picture::AnyTranslucent(std::span<const uint8_t>(static_cast<uint8_t*>(bits), bytes));
    return decoded;
}

} // namespace rivelle
