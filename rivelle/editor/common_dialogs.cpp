#include "rivelle/editor/common_dialogs.h"

#include <commdlg.h>

#include <vector>

namespace rivelle {
namespace {

// The colour dialog's custom colours, kept while the plug-in is loaded.
COLORREF customColors[16] = {};

HWND ForegroundOwner() {
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground != nullptr) {
        GetWindowThreadProcessId(foreground, &process);
    }
    return process == GetCurrentProcessId() ? foreground : nullptr;
}

} // namespace

ThreadWindowsLowered::ThreadWindowsLowered() : foreground_(GetForegroundWindow()) {
    EnumThreadWindows(GetCurrentThreadId(), &ThreadWindowsLowered::Visit,
                      reinterpret_cast<LPARAM>(this));
}

BOOL CALLBACK ThreadWindowsLowered::Visit(HWND window, LPARAM self) {
    auto& lowered = *reinterpret_cast<ThreadWindowsLowered*>(self);
    try {
        if (window != lowered.foreground_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
            lowered.disabled_.push_back(window);
            EnableWindow(window, FALSE);
        }
        if ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
            lowered.lowered_.push_back(window);
            SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
    } catch (...) {
        // Out of memory: the window stays as it is, and so is left alone at the end.
    }
    return TRUE;
}

ThreadWindowsLowered::~ThreadWindowsLowered() {
    for (HWND window : lowered_) {
        if (IsWindow(window)) {
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
    }
    for (HWND window : disabled_) {
        if (IsWindow(window)) {
            EnableWindow(window, TRUE);
        }
    }
}

std::optional<COLORREF> ChooseEditorColor(COLORREF initial) {
    customColors[0] = initial;
    CHOOSECOLORW choice{};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = ForegroundOwner();
    choice.rgbResult = initial;
    choice.lpCustColors = customColors;
    choice.Flags = CC_RGBINIT;
    bool chosen = false;
    {
        const ThreadWindowsLowered lowered;
        chosen = ChooseColorW(&choice) != FALSE;
    }
    if (!chosen) {
        return std::nullopt;
    }
    return choice.rgbResult;
}

std::optional<frame::Text> ChooseBitmapFile(const frame::Text& initialFolder) {
    // Room for a long path; the dialog writes at most this many characters.
    std::vector<wchar_t> path(32768, L'\0');
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = ForegroundOwner();
    // BMP first, as always; then every format the image cache reads.
    request.lpstrFilter = L"BMP Images\0*.bmp\0"
                          L"Pictures (BMP, PNG, JPEG, GIF)\0*.bmp;*.png;*.jpg;*.jpeg;*.gif\0";
    request.nFilterIndex = 1;
    request.lpstrFile = path.data();
    request.nMaxFile = static_cast<DWORD>(path.size());
    request.lpstrInitialDir = initialFolder.c_str();
    request.lpstrTitle = L"Select BMP Image";
    request.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    bool chosen = false;
    {
        const ThreadWindowsLowered lowered;
        chosen = GetOpenFileNameW(&request) != FALSE;
    }
    if (!chosen || path[0] == L'\0') {
        return std::nullopt;
    }
    return frame::Text(path.data());
}

} // namespace rivelle
