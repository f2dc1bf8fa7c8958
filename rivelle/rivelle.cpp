// rivelle: styled-text display windows that run a host subroutine when clicked.
#include "frame/ole.h"
#include "frame/plugin.h"
#include "rivelle/display/actions.h"
#include "rivelle/display/display.h"
#include "rivelle/editor/editor.h"
#include "rivelle/layout/render_markup.h"

#include <array>

namespace rivelle {
namespace {

// OLE starts at its first use (the editor, a picture for the imaging component), not here.
void Startup() {
    RegisterDisplayClass();
}

void Detach(HINSTANCE) {
    UnloadDisplay();
    UnloadEditor();
    ReleaseFontHolds();
    frame::StopOle(); // what the editor or a picture started, once nothing of ours is left
}

constexpr std::array kActions{
    frame::ActionRow{1, u8"Rivelle_Show",
                     u8"Show styled BBCode text with word wrap and center options", 1, 9,
                     &ShowAction},
    frame::ActionRow{2, u8"Rivelle_Destroy", u8"Destroy a styled text window at X,Y,Width,Height",
                     1, 4, &DestroyAction},
    frame::ActionRow{
        3, u8"Rivelle_GetHandle",
        u8"Get window handle of last created Rivelle window (stores in [StyledWinHandle])", 1, 0,
        &GetHandleAction},
    frame::ActionRow{4, u8"Rivelle_DestroyHandle",
                     u8"Destroy a styled text window using its handle", 1, 1, &DestroyHandleAction},
    frame::ActionRow{5, u8"Rivelle_SetOnClick", u8"Set onClick subroutine for a Rivelle window", 1,
                     2, &SetOnClickAction},
    // Beyond the five: a window's text changed in place.
    frame::ActionRow{6, u8"Rivelle_SetText",
                     u8"Set new styled text for a Rivelle window using its handle", 1, 2,
                     &SetTextAction},
};

// Id 1 is the markup editor's; ids 2 to 6 need no dialog.
constexpr std::array kEdits{
    frame::EditRow{1, &EditShowAction, 0}, frame::EditRow{2, nullptr, 1},
    frame::EditRow{3, nullptr, 1},         frame::EditRow{4, nullptr, 1},
    frame::EditRow{5, nullptr, 1},         frame::EditRow{6, nullptr, 1},
};

constexpr char8_t kAboutText[] =
    u8"Rivelle Full Plugin WITH IMAGE SUPPORT\r\n"
    u8"Comprehensive BBCode editor with formatting toolbar\r\n"
    u8"\r\n"
    u8"Image Support (BMP, PNG, JPEG, GIF):\r\n"
    u8"{img}filename.bmp{/img} - Original size, left aligned\r\n"
    u8"{img width=100}file.bmp{/img} - Scale to width\r\n"
    u8"{img width=100 height=100}file.bmp{/img} - Exact size\r\n"
    u8"{img align=center}file.bmp{/img} - Center aligned\r\n"
    u8"{img align=right}file.bmp{/img} - Right aligned\r\n"
    u8"{img width=100 align=center}file.bmp{/img} - Combined\r\n"
    u8"\r\n"
    u8"Click 'Insert Image' button to browse for images!\r\n"
    u8"Note: Use {curly braces} for images, <angle brackets> for text formatting";

} // namespace
} // namespace rivelle

const frame::PluginDescriptor frame::kPlugin{
    .identity = {u8"RivelleEditor with Images", u8"Plugin Developer",
                 u8"Full-featured BBCode styled text editor with word wrap and inline images"},
    .actions = rivelle::kActions,
    .unknownActionResult = 1,
    .edits = rivelle::kEdits,
    .otherEditResult = 0,
    .messages = {},
    .errorVariable = nullptr,
    .hooks = {.attach = nullptr, .detach = &rivelle::Detach, .startup = &rivelle::Startup},
    .aboutText = rivelle::kAboutText,
};
