#include "kestova/theme_chooser.h"

#include "frame/handles.h"
#include "frame/host_calls.h"
#include "frame/numbers.h"
#include "frame/params.h"
#include "frame/plugin.h"
#include "frame/window.h"

#include <optional>

namespace kestova {
namespace {

constexpr wchar_t kChooserClass[] = L"KestovaThemeChooser";
constexpr int kListId = 100;

struct ChooserState {
    const ThemeTable* themes = nullptr;
    std::optional<int> preselectedRow;
    HFONT font = nullptr;
    frame::Dpi dpi;
    bool done = false;
    bool destroyed = false;
    std::optional<int> chosenRow;
};

// Where a control goes, in pixels at 96 DPI.
struct Placement {
    int x;
    int y;
    int width;
    int height;
};

HWND AddControl(HWND parent, const ChooserState& state, DWORD exStyle, const wchar_t* className,
                const wchar_t* text, DWORD style, Placement at, int id) {
    HWND control = frame::CreateWindowExW(
        exStyle, className, text, WS_CHILD | WS_VISIBLE | style, frame::ScaleX(at.x, state.dpi),
        frame::ScaleY(at.y, state.dpi), frame::ScaleX(at.width, state.dpi),
        frame::ScaleY(at.height, state.dpi), parent, reinterpret_cast<HMENU>(INT_PTR(id)),
        frame::ModuleHandle(), nullptr);
    if (control != nullptr && state.font != nullptr) {
        frame::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    }
    return control;
}

bool OnCreate(HWND window, ChooserState& state) {
    AddControl(window, state, 0, L"STATIC", L"Select a predefined theme:", SS_LEFT,
               {20, 20, 360, 20}, -1);
    HWND list = AddControl(window, state, WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                           WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                           {20, 50, 360, 320}, kListId);
    HWND ok = AddControl(window, state, 0, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON,
                         {220, 390, 65, 28}, IDOK);
    HWND cancel = AddControl(window, state, 0, L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON,
                             {295, 390, 65, 28}, IDCANCEL);
    if (list == nullptr || ok == nullptr || cancel == nullptr) {
        return false;
    }
    for (int32_t number = 1; number <= kThemeCount; ++number) {
        frame::SendMessageW(list, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(state.themes->Find(number)->name));
    }
    if (state.preselectedRow) {
        frame::SendMessageW(list, LB_SETCURSEL, WPARAM(*state.preselectedRow), 0);
    }
    return true;
}

void OnCommand(HWND window, ChooserState& state, int id) {
    if (id == IDOK) {
        const LRESULT row = frame::SendDlgItemMessageW(window, kListId, LB_GETCURSEL, 0, 0);
        if (row != LB_ERR) {
            state.chosenRow = static_cast<int>(row);
        }
        state.done = true;
    } else if (id == IDCANCEL) {
        state.done = true;
    }
}

LRESULT HandleChooser(ChooserState& state, const frame::WindowMessage& message) {
    switch (message.message) {
    case WM_CREATE:
        return OnCreate(message.window, state) ? 0 : -1;
    case WM_COMMAND:
        OnCommand(message.window, state, LOWORD(message.wParam));
        return 0;
    case WM_CLOSE: // the close box and the system menu: like Cancel
        state.done = true;
        return 0;
    case WM_NCDESTROY:
        state.done = true;
        state.destroyed = true;
        return message.Default();
    default:
        return message.Default();
    }
}

HWND CreateChooserWindow(const frame::WindowClass& windowClass, ChooserState& state) {
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, frame::ScaleX(400, state.dpi), frame::ScaleY(450, state.dpi)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    return frame::CreateWindowExW(0, windowClass.Name(), L"Choose Theme", style,
                                  (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                  (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                  nullptr, nullptr, frame::ModuleHandle(), &state);
}

} // namespace

int32_t ChooseTheme(frame::ParamArray parameters, const ThemeTable& themes) {
    ChooserState state;
    state.themes = &themes;
    // An absent number (0) preselects nothing, as any other number outside the table.
    const int32_t number = frame::IntParam(parameters, 0);
    if (number >= 1 && number <= kThemeCount) {
        state.preselectedRow = number - 1;
    }
    state.dpi = frame::ScreenDpi();
    // Declared before the window, so that it outlives the controls that use it.
    const frame::MessageFont font;
    state.font = font.get();

    // The class lives only while a chooser runs: a class left behind by an unloaded plug-in
    // would point at code that is gone. A chooser opened from inside another one shares it.
    const frame::WindowClass windowClass(kChooserClass,
                                         &frame::BoundProcedure<ChooserState, &HandleChooser>);
    if (!windowClass.Available()) {
        return 0;
    }
    frame::unique_hwnd window(CreateChooserWindow(windowClass, state));
    if (!window) {
        return 0;
    }
    frame::ShowWindow(window.get(), SW_SHOW);
    frame::UpdateWindow(window.get());
    frame::SetFocus(GetDlgItem(window.get(), kListId));

    // Until OK, Cancel or the close box; a WM_QUIT is handed on to the host's own loop.
    frame::RunModalLoop(window.get(), state.done);
    if (state.destroyed) {
        window.release(); // destroyed by someone else; the handle may name another window now
    }
    window.reset();
    if (!state.chosenRow) {
        return 0;
    }
    frame::OverwriteParam(parameters, 0, frame::FormatInt(*state.chosenRow + 1));
    return 1;
}

} // namespace kestova
