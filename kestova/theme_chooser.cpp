#include "kestova/theme_chooser.h"

#include "frame/handles.h"
#include "frame/numbers.h"
#include "frame/plugin.h"

#include <cmath>
#include <optional>

namespace kestova {
namespace {

constexpr wchar_t kChooserClass[] = L"KestovaThemeChooser";
constexpr int kListId = 100;

struct ChooserState {
    const ThemeTable* themes = nullptr;
    std::optional<int> preselectedRow;
    HFONT font = nullptr;
    double scale = 1.0;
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

int Scaled(int value, double scale) {
    return static_cast<int>(std::lround(value * scale));
}

double ScreenScale() {
    const frame::unique_hdc_window screen(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 96;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

frame::unique_hfont CreateMessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return frame::unique_hfont();
    }
    return frame::unique_hfont(CreateFontIndirectW(&metrics.lfMessageFont));
}

ChooserState* StateOf(HWND window) {
    return reinterpret_cast<ChooserState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND AddControl(HWND parent, const ChooserState& state, DWORD exStyle, const wchar_t* className,
                const wchar_t* text, DWORD style, Placement at, int id) {
    HWND control = CreateWindowExW(
        exStyle, className, text, WS_CHILD | WS_VISIBLE | style, Scaled(at.x, state.scale),
        Scaled(at.y, state.scale), Scaled(at.width, state.scale), Scaled(at.height, state.scale),
        parent, reinterpret_cast<HMENU>(INT_PTR(id)), frame::ModuleHandle(), nullptr);
    if (control != nullptr && state.font != nullptr) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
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
        SendMessageW(list, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(state.themes->Find(number)->name));
    }
    if (state.preselectedRow) {
        SendMessageW(list, LB_SETCURSEL, WPARAM(*state.preselectedRow), 0);
    }
    return true;
}

void OnCommand(HWND window, ChooserState& state, int id) {
    if (id == IDOK) {
        const LRESULT row = SendDlgItemMessageW(window, kListId, LB_GETCURSEL, 0, 0);
        if (row != LB_ERR) {
            state.chosenRow = static_cast<int>(row);
        }
        state.done = true;
    } else if (id == IDCANCEL) {
        state.done = true;
    }
}

LRESULT ChooserWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    ChooserState* state = StateOf(window);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_CREATE:
        return state != nullptr && OnCreate(window, *state) ? 0 : -1;
    case WM_COMMAND:
        if (state != nullptr) {
            OnCommand(window, *state, LOWORD(wParam));
        }
        return 0;
    case WM_CLOSE: // the close box and the system menu: like Cancel
        if (state != nullptr) {
            state->done = true;
        }
        return 0;
    case WM_NCDESTROY:
        if (state != nullptr) {
            state->done = true;
            state->destroyed = true;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Through frame::Guarded, like every way into the plug-in (default floating-point state).
LRESULT CALLBACK ChooserWindowProc(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
    return frame::Guarded(LRESULT{0},
                          [&] { return ChooserWindowMessage(window, message, wParam, lParam); });
}

// The class lives only while a chooser runs: a class left behind by an unloaded plug-in
// would point at code that is gone.
class ChooserClass {
public:
    ChooserClass() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &ChooserWindowProc;
        windowClass.hInstance = frame::ModuleHandle();
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kChooserClass;
        registered_ = RegisterClassExW(&windowClass) != 0;
        // A chooser opened from inside another one shares the outer one's class.
        available_ = registered_ || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    ChooserClass(const ChooserClass&) = delete;
    ChooserClass& operator=(const ChooserClass&) = delete;
    ~ChooserClass() {
        if (registered_) {
            UnregisterClassW(kChooserClass, frame::ModuleHandle());
        }
    }
    bool Available() const { return available_; }

private:
    bool registered_ = false;
    bool available_ = false;
};

HWND CreateChooserWindow(ChooserState& state) {
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, Scaled(400, state.scale), Scaled(450, state.scale)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    return CreateWindowExW(0, kChooserClass, L"Choose Theme", style,
                           (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                           (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr,
                           nullptr, frame::ModuleHandle(), &state);
}

// Until OK, Cancel or the close box. The messages of every window of the thread are
// dispatched, so the host keeps painting; a WM_QUIT is handed on to the host's own loop. The
// host's windows get their messages in the host's floating-point state.
void RunChooserLoop(HWND window, const ChooserState& state) {
    MSG message;
    while (!state.done) {
        const BOOL got = frame::CallHost(&GetMessageW, &message, HWND{}, UINT{0}, UINT{0});
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (got == -1) {
            return;
        }
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            frame::CallHost(&DispatchMessageW, &message);
        }
    }
}

} // namespace

int32_t ChooseTheme(frame::ParamArray parameters, const ThemeTable& themes) {
    ChooserState state;
    state.themes = &themes;
    if (const auto text = frame::ReadPresentParam(parameters, 0)) {
        const int32_t number = frame::Low32(frame::ParseInt(*text));
        if (number >= 1 && number <= kThemeCount) {
            state.preselectedRow = number - 1;
        }
    }
    state.scale = ScreenScale();
    // Declared before the window, so that it outlives the controls that use it.
    const frame::unique_hfont font = CreateMessageFont();
    state.font = font.get();

    const ChooserClass windowClass;
    if (!windowClass.Available()) {
        return 0;
    }
    frame::unique_hwnd window(CreateChooserWindow(state));
    if (!window) {
        return 0;
    }
    ShowWindow(window.get(), SW_SHOW);
    UpdateWindow(window.get());
    SetFocus(GetDlgItem(window.get(), kListId));

    RunChooserLoop(window.get(), state);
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
