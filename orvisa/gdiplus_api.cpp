#include "orvisa/gdiplus_api.h"

#include "frame/window.h"

#include <array>
#include <type_traits>

namespace orvisa::gdiplus {
namespace {

struct Binding {
    HMODULE module = nullptr;
    Api api;
    ULONG_PTR token = 0;
    bool started = false;
};

constinit Binding binding;

template <auto Member>
void Assign(Api& api, FARPROC address) noexcept {
    using Function = std::remove_reference_t<decltype(api.*Member)>;
    // Through void*: FARPROC has no parameters, so a direct cast warns.
    api.*Member = reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

struct Lookup {
    const char* name;
    void (*assign)(Api&, FARPROC) noexcept;
};

// Looked up in this order.
constexpr std::array<Lookup, 20> kLookups{{
    {"GdiplusStartup", &Assign<&Api::startup>},
    {"GdiplusShutdown", &Assign<&Api::shutdown>},
    {"GdipCreateFromHDC", &Assign<&Api::createFromHdc>},
    {"GdipDeleteGraphics", &Assign<&Api::deleteGraphics>},
    {"GdipSetSmoothingMode", &Assign<&Api::setSmoothingMode>},
    {"GdipSetPixelOffsetMode", &Assign<&Api::setPixelOffsetMode>},
    {"GdipCreatePath", &Assign<&Api::createPath>},
    {"GdipAddPathArcI", &Assign<&Api::addPathArcI>},
    {"GdipAddPathRectangleI", &Assign<&Api::addPathRectangleI>},
    {"GdipClosePathFigure", &Assign<&Api::closePathFigure>},
    {"GdipCreateRegionPath", &Assign<&Api::createRegionPath>},
    {"GdipGetRegionHRgn", &Assign<&Api::getRegionHrgn>},
    {"GdipDeleteRegion", &Assign<&Api::deleteRegion>},
    {"GdipDeletePath", &Assign<&Api::deletePath>},
    {"GdipCreatePen1", &Assign<&Api::createPen1>},
    {"GdipDeletePen", &Assign<&Api::deletePen>},
    {"GdipDrawPath", &Assign<&Api::drawPath>},
    {"GdipSetCompositingMode", &Assign<&Api::setCompositingMode>},
    {"GdipSetCompositingQuality", &Assign<&Api::setCompositingQuality>},
    {"GdipSetInterpolationMode", &Assign<&Api::setInterpolationMode>},
}};

struct QualitySetting {
    SetGraphicsModeFn Api::*setter;
    int value;
    bool forRegion;
    bool forBorder;
};

constexpr std::array<QualitySetting, 5> kQualitySettings{{
    {&Api::setSmoothingMode, 4, true, true},      // SmoothingModeAntiAlias
    {&Api::setPixelOffsetMode, 2, true, true},    // PixelOffsetModeHighQuality
    {&Api::setCompositingMode, 0, false, true},   // CompositingModeSourceOver
    {&Api::setCompositingQuality, 2, true, true}, // CompositingQualityHighQuality
    {&Api::setInterpolationMode, 7, false, true}, // InterpolationModeHighQualityBicubic
}};

// Every GDI+ 1.0 library exports all of them; a library that lacks one is not used at all,
// so that no call ever goes through a missing address.
bool BindModule() noexcept {
    // By full path, so that no copy in the host's folder or the current directory is taken.
    frame::unique_hmodule module(frame::LoadSystemLibrary(L"gdiplus.dll"));
    if (!module) {
        return false;
    }
    Api api;
    bool complete = true;
    for (const Lookup& lookup : kLookups) {
        const FARPROC address = GetProcAddress(module.get(), lookup.name);
        lookup.assign(api, address);
        complete = complete && address != nullptr;
    }
    if (!complete) {
        return false;
    }
    binding.api = api;
    binding.module = module.release();
    return true;
}

} // namespace

bool InitGdiplus() noexcept {
    if (binding.started) {
        return true;
    }
    if (binding.module == nullptr && !BindModule()) {
        return false;
    }
    // Version 1, no debug callback, GDI+'s own background thread, external codecs allowed.
    const StartupInput input{1, nullptr, FALSE, FALSE};
    ULONG_PTR token = 0;
    if (binding.api.startup(&token, &input, nullptr) != kOk) {
        return false; // the library stays bound; the next call starts it again
    }
    // Never shut down: GdiplusShutdown must not run under the loader lock, so GDI+ and its
    // library stay for the life of the process.
    binding.token = token;
    binding.started = true;
    return true;
}

const Api& Gdip() noexcept {
    return binding.api;
}

unique_graphics CreateGraphics(HDC dc, Quality quality) noexcept {
    GpGraphics* raw = nullptr;
    if (binding.api.createFromHdc(dc, &raw) != kOk || raw == nullptr) {
        return {};
    }
    unique_graphics graphics(raw);
    for (const QualitySetting& setting : kQualitySettings) {
        if (quality == Quality::Region ? setting.forRegion : setting.forBorder) {
            (binding.api.*setting.setter)(graphics.get(), setting.value);
        }
    }
    return graphics;
}

} // namespace orvisa::gdiplus
