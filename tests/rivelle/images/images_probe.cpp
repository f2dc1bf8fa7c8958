// A deliverable made only for the tests: the frame (so that GetVariable reaches the image
// cache) and a few exports that drive the cache directly, as the layout does while painting.
#include "frame/ole.h"
#include "frame/plugin.h"
#include "rivelle/images/image_cache.h"

#include "images_probe.h"

#include <cwchar>
#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<rivelle::PicturePaint>> paints; // innermost last
} // namespace

extern "C" {

// Of default visibility, as the .def file exports them (see frame/frame.cpp).
#pragma GCC visibility push(default)

int32_t __stdcall ProbeLoadImage(const wchar_t* key) {
    return frame::Guarded(0, [&] { return rivelle::LoadCachedImage(key) ? 1 : 0; });
}

int32_t __stdcall ProbeFindImage(const wchar_t* key, ProbeImage* out) {
    return frame::Guarded(0, [&] {
        const rivelle::CachedImage* found = rivelle::FindCachedImage(key);
        if (found == nullptr) {
            return 0;
        }
        out->image = found->image.get();
        out->width = found->width;
        out->height = found->height;
        std::wcsncpy(out->path, found->path.c_str(), kProbePathChars - 1);
        out->path[kProbePathChars - 1] = L'\0';
        return 1;
    });
}

void __stdcall ProbeReleaseImages() {
    rivelle::ReleaseImageCache();
}

void __stdcall ProbeSetLimits(uint64_t bytes, uint64_t idleMilliseconds) {
    rivelle::SetPictureLimits({bytes, idleMilliseconds});
}

void __stdcall ProbeBeginPaint() {
    frame::Guarded(0, [] {
        paints.push_back(std::make_unique<rivelle::PicturePaint>());
        return 0;
    });
}

void __stdcall ProbeEndPaint() {
    if (!paints.empty()) {
        paints.pop_back();
    }
}

uint64_t __stdcall ProbeBytesInUse() {
    return rivelle::PictureBytesInUse();
}

#pragma GCC visibility pop

} // extern "C"

const frame::PluginDescriptor frame::kPlugin{
    .identity = {u8"Images probe", u8"Plugin Developer", u8"Exercises the image cache"},
    .actions = {},
    .unknownActionResult = 1,
    .edits = {},
    .otherEditResult = 0,
    .messages = {},
    .errorVariable = nullptr,
    .hooks = {.attach = nullptr,
              .detach =
                  [](HINSTANCE) {
                      paints.clear();
                      rivelle::ReleaseImageCache();
                      frame::StopOle();
                  },
              .startup = nullptr},
};
