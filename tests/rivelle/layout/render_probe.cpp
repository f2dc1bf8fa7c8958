// A deliverable made only for the tests: the frame (so that image paths can name host
// variables) and RenderMarkup behind an export, drawing into whatever context the test hands
// over, as a display window does while painting.
#include "frame/plugin.h"
#include "rivelle/images/image_cache.h"
#include "rivelle/layout/render_markup.h"

#include "render_probe.h"

#include <string>
#include <utility>

namespace {
// One window's kept layout, as a display window holds it.
rivelle::KeptMarkup* kept = nullptr;
} // namespace

extern "C" {

// Of default visibility, as the .def file exports them (see frame/frame.cpp).
#pragma GCC visibility push(default)

int32_t __stdcall ProbeRender(HDC dc, const RECT* rect, const wchar_t* text, int32_t wordWrap,
                              int32_t center, float lineHeight) {
    return frame::Guarded(0, [&] {
        rivelle::RenderMarkup(dc, *rect, text, wordWrap != 0, center != 0, lineHeight);
        return 1;
    });
}

int32_t __stdcall ProbeRenderKept(HDC dc, const RECT* rect, const wchar_t* text, int32_t wordWrap,
                                  int32_t center, float lineHeight) {
    return frame::Guarded(-1, [&] {
        if (kept == nullptr) {
            kept = new rivelle::KeptMarkup;
        }
        if (kept->Draw(dc, *rect, text, wordWrap != 0, center != 0, lineHeight)) {
            return 1;
        }
        // As a display window does: drawn anew from its own copy of the text, and kept.
        const std::wstring copy(text);
        *kept = rivelle::RenderMarkup(dc, *rect, copy, wordWrap != 0, center != 0, lineHeight);
        return kept->placement() != nullptr ? 2 : 3;
    });
}

void __stdcall ProbeForgetKept() {
    delete std::exchange(kept, nullptr);
}

void __stdcall ProbeReleaseImages() {
    rivelle::ReleaseImageCache();
}

void __stdcall ProbeReleaseFontHolds() {
    rivelle::ReleaseFontHolds();
}

void __stdcall ProbeSetPictureLimits(uint64_t bytes, uint64_t idleMilliseconds) {
    rivelle::SetPictureLimits({bytes, idleMilliseconds});
}

void __stdcall ProbeSetFontMaker(ProbeFontMaker maker) {
    rivelle::SetFontMaker(maker);
}

#pragma GCC visibility pop

} // extern "C"

const frame::PluginDescriptor frame::kPlugin{
    .identity = {u8"Layout probe", u8"Plugin Developer", u8"Draws markup into a context"},
    .actions = {},
    .unknownActionResult = 1,
    .edits = {},
    .otherEditResult = 0,
    .messages = {},
    .errorVariable = nullptr,
    .hooks = {.attach = nullptr,
              .detach =
                  [](HINSTANCE) {
                      ProbeForgetKept();
                      rivelle::ReleaseImageCache();
                      rivelle::ReleaseFontHolds();
                  },
              .startup = nullptr},
};
