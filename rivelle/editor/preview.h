#pragma once
// The editor's live preview: the markup drawn by the code that draws a display window
// (RenderMarkup over the window's background), at the window's size, into the picture of the
// preview's box, scaled down when the window is larger than the box; below the window, what
// overflows its height, marked. A picture that cannot be had shows as a labelled frame.
#include "frame/handles.h"
#include "rivelle/display/registry.h"
#include "rivelle/editor/preview_rules.h"
#include "rivelle/layout/render_markup.h"

#include <windows.h>

namespace rivelle {

struct PreviewInput {
    frame::TextView text;
    int32_t width = 0; // as the window takes them: at least 1
    int32_t height = 0;
    DisplayLook look;
};

class EditorPreview {
public:
    // Draws `input` into the picture of a box of `box` pixels; where the window went. Its
    // pictures load as a window's would, through host variables: host code may run.
    PreviewFit Render(const PreviewInput& input, SIZE box);
    // The box's picture at the context's origin; nothing before the first Render.
    void Draw(HDC dc) const;
    // What the last Render laid out: the same placement a display window keeps.
    const KeptMarkup& kept() const noexcept { return kept_; }

private:
    frame::unique_hbitmap picture_; // deleted after...
    frame::unique_hdc box_;         // ...the context it is selected into
    SIZE size_{};
    KeptMarkup kept_;
};

// A warning for each picture the last layout showed a stand-in for, with why.
void AddMissingPictures(WarningLine& warnings, const KeptMarkup& kept);

// A warning for each of the first few characters of `text` that "OK" cannot store as written
// (the host's code page lacks them), with what it stores instead.
void AddLostCharacters(WarningLine& warnings, frame::TextView text);

// `text` as "OK" stores it: in the host's code page (frame::ToHostText), read back.
frame::Text AsStored(frame::TextView text);

} // namespace rivelle
