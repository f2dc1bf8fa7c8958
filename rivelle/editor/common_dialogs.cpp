#include "rivelle/editor/common_dialogs.h"

#include "frame/host_calls.h"
#include "frame/system.h"

#include <commdlg.h>

#include <vector>

namespace rivelle {
namespace {

// The colour dialog's custom colours, kept while the plug-in is loaded.
COLORREF customColors[16] = {};

} // namespace

std::optional<COLORREF> ChooseEditorColor(COLORREF initial) {
    customColors[0] = initial;
    CHOOSECOLORW choice{};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = frame::ForegroundWindowOfThisProcess();
    choice.rgbResult = initial;
    choice.lpCustColors = customColors;
    choice.Flags = CC_RGBINIT;
    bool chosen = false;
    {
        const frame::ThreadWindowsSetAside setAside(choice.hwndOwner, frame::Topmost::Lifted);
        chosen = frame::ChooseColorW(&choice) != FALSE;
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
    request.hwndOwner = frame::ForegroundWindowOfThisProcess();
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
        const frame::ThreadWindowsSetAside setAside(request.hwndOwner, frame::Topmost::Lifted);
        chosen = frame::GetOpenFileNameW(&request) != FALSE;
    }
    if (!chosen || path[0] == L'\0') {
        return std::nullopt;
    }
    return frame::Text(path.data());
}

} // namespace rivelle
