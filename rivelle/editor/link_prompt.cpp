#include "rivelle/editor/link_prompt.h"

#include "rivelle/editor/control_table.h"
#include "rivelle/editor/preview.h"
#include "rivelle/editor/tag_ops.h"

#include "frame/handles.h"
#include "frame/host_calls.h"
#include "frame/system.h"

namespace rivelle {
namespace {

using namespace editor_layout;

constexpr wchar_t kPromptTitle[] = L"Link";

void OnPromptOk(LinkPrompt& prompt, HWND window) {
    HWND field = GetDlgItem(window, kLinkNameField);
    frame::Text typed = frame::WindowText(field);
    if (const wchar_t* refusal = LinkNameRefusal(AsStored(typed))) {
        SetWindowTextW(GetDlgItem(window, kLinkNameRefusal), refusal);
        frame::SetFocus(field);
        return;
    }
    prompt.name = std::move(typed);
    prompt.done = true;
}

void OnPromptButton(LinkPrompt& prompt, HWND window, int id) {
    // Enter reaches a window that is no system dialog as "OK" wherever the focus is: on
    // "Cancel" it means "Cancel", as in a dialog.
    const bool onCancel =
        (frame::SendMessageW(GetDlgItem(window, kLinkCancelButton), BM_GETSTATE, 0, 0) &
         BST_FOCUS) != 0;
    if (id == kLinkOkButton && !onCancel) {
        OnPromptOk(prompt, window);
    } else if (id == kLinkOkButton || id == kLinkCancelButton) {
        prompt.done = true;
    }
}

} // namespace

LRESULT HandleLinkPrompt(LinkPrompt& prompt, const frame::WindowMessage& message) {
    switch (message.message) {
    case WM_COMMAND:
        if (HIWORD(message.wParam) == BN_CLICKED) {
            OnPromptButton(prompt, message.window, LOWORD(message.wParam));
        }
        return 0;
    case WM_ACTIVATE:
        // Whenever the prompt becomes active (where a window manager activates it only after it
        // is shown, too), typing goes to the name, not to the prompt's own window.
        if (LOWORD(message.wParam) != WA_INACTIVE) {
            frame::SetFocus(GetDlgItem(message.window, kLinkNameField));
            return 0;
        }
        return message.Default();
    case WM_CLOSE: // the close box and Alt+F4: like "Cancel"
        prompt.done = true;
        return 0;
    case WM_NCDESTROY: // with its owner, when a later edit request ended the dialog
        prompt.done = true;
        prompt.destroyed = true;
        return message.Default();
    default:
        return message.Default();
    }
}

frame::Text AskLinkName(HWND owner, HFONT font, LinkPrompt& prompt, void* state) {
    frame::unique_hwnd window(
        CreateEditorWindow(kPromptTitle, kLinkPromptWidth, kLinkPromptHeight, owner, state));
    for (const ControlRow& row : kLinkPromptControls) {
        if (!window || CreateTableControl(window.get(), row, L"", font, nullptr) == nullptr) {
            return frame::Text();
        }
    }
    frame::EnableWindow(owner, FALSE);
    frame::ShowWindow(window.get(), SW_SHOW);
    // Active at once, as a dialog is: where the window manager activates a new window only
    // later (or, with its owner disabled, not at all), the typing would go nowhere meanwhile.
    // Its activation puts the focus into the name (HandleLinkPrompt).
    frame::SetActiveWindow(window.get());

    // Until OK, Cancel or the close box; a WM_QUIT is handed on to the host's own loop.
    frame::RunModalLoop(window.get(), prompt.done);
    // Before the prompt goes, so that the owner is the window activated next (a prompt
    // destroyed from outside went with its owner, as a rule).
    if (IsWindow(owner)) {
        frame::EnableWindow(owner, TRUE);
    }
    if (prompt.destroyed) {
        window.release(); // the handle may name another window now
    }
    return std::move(prompt.name);
}

} // namespace rivelle
