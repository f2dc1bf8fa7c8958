#include "tools/plughost/titlebar.h"

#include "tools/plughost/capture.h"

#include "frame/handles.h"
#include "tests/kestova/fake_dwmapi.h"

#include <optional>

namespace plughost {
namespace {

constexpr DWORD kCaptionColour = 35; // DWMWA_CAPTION_COLOR
constexpr DWORD kTextColour = 36;    // DWMWA_TEXT_COLOR
constexpr int kBarHeight = 32;
constexpr int kLabelHeight = 40;

struct Recorded {
    std::optional<COLORREF> caption;
    std::optional<COLORREF> text;
};

// The last value of each colour attribute that the recording library received for `window`.
bool ReadRecorded(HWND window, Recorded& recorded, std::wstring& problem) {
    wchar_t path[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH - 12) {
        problem = L"no system folder";
        return false;
    }
    lstrcatW(path, L"\\dwmapi.dll");
    HMODULE library = LoadLibraryW(path);
    const frame::scope_exit release([library] {
        if (library != nullptr) {
            FreeLibrary(library);
        }
    });
    const auto count = library ? reinterpret_cast<fake_dwm::CallCountFn>(reinterpret_cast<void*>(
                                     GetProcAddress(library, "FakeDwm_CallCount")))
                               : nullptr;
    const auto get = library ? reinterpret_cast<fake_dwm::GetCallFn>(reinterpret_cast<void*>(
                                   GetProcAddress(library, "FakeDwm_GetCall")))
                             : nullptr;
    if (count == nullptr || get == nullptr) {
        problem = L"the system's dwmapi.dll records nothing: a preview needs the recording "
                  L"stand-in (WINEDLLOVERRIDES=dwmapi=n with it in the system folder)";
        return false;
    }
    const LONG calls = std::min(count(), fake_dwm::kCapacity);
    for (LONG i = 0; i < calls; ++i) {
        fake_dwm::Call call{};
        if (!get(i, &call) || call.window != window || call.size != sizeof(DWORD)) {
            continue;
        }
        if (call.attribute == kCaptionColour) {
            recorded.caption = call.value;
        } else if (call.attribute == kTextColour) {
            recorded.text = call.value;
        }
    }
    return true;
}

std::wstring ColourName(const std::optional<COLORREF>& colour) {
    if (!colour) {
        return L"not set (the system's)";
    }
    wchar_t text[8] = {};
    wsprintfW(text, L"#%02X%02X%02X", GetRValue(*colour), GetGValue(*colour), GetBValue(*colour));
    return text;
}

} // namespace

bool SaveTitleBarPreview(HWND window, const std::wstring& file, std::wstring& problem) {
    Recorded recorded;
    if (!ReadRecorded(window, recorded, problem)) {
        return false;
    }
    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = std::max<int>(frame.right - frame.left, 200);
    const int height = kBarHeight + kLabelHeight;
    frame::unique_hdc_window screen(nullptr);
    frame::unique_hdc memory(CreateCompatibleDC(screen.get()));
    frame::unique_hbitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !bitmap) {
        problem = L"out of GDI resources";
        return false;
    }
    {
        frame::unique_select_object selected(memory.get(), bitmap.get());
        const COLORREF caption = recorded.caption.value_or(GetSysColor(COLOR_ACTIVECAPTION));
        const COLORREF text = recorded.text.value_or(GetSysColor(COLOR_CAPTIONTEXT));
        RECT bar{0, 0, width, kBarHeight};
        frame::unique_hbrush barBrush(CreateSolidBrush(caption));
        FillRect(memory.get(), &bar, barBrush.get());
        RECT label{0, kBarHeight, width, height};
        FillRect(memory.get(), &label, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(memory.get(), TRANSPARENT);
        SelectObject(memory.get(), GetStockObject(DEFAULT_GUI_FONT));
        wchar_t title[256] = {};
        GetWindowTextW(window, title, 256);
        SetTextColor(memory.get(), text);
        RECT titleBox{10, 0, width - 10, kBarHeight};
        DrawTextW(memory.get(), title, -1, &titleBox, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        const std::wstring note = L"A preview from recorded values, not a screenshot: caption " +
                                  ColourName(recorded.caption) + L", text " +
                                  ColourName(recorded.text) +
                                  L", as DwmSetWindowAttribute received them.";
        SetTextColor(memory.get(), RGB(0, 0, 0));
        RECT noteBox{10, kBarHeight + 4, width - 10, height - 4};
        DrawTextW(memory.get(), note.c_str(), -1, &noteBox, DT_LEFT | DT_WORDBREAK);
    }
    return SaveBitmapPicture(bitmap.get(), file, problem);
}

} // namespace plughost
