#include "tools/plughost/titlebar.h"

#include "tools/plughost/capture.h"

#include "frame/handles.h"
#include "kestova/dwm_attributes.h"
#include "kestova/variables.h"
#include "tests/kestova/fake_dwmapi.h"

#include <algorithm>
#include <array>
#include <span>

namespace plughost {
namespace {

constexpr int kMargin = 12;
constexpr int kCaptionHeight = 32;
constexpr int kClientHeight = 40;
constexpr int kButtonWidth = 46;
constexpr int kGlyph = 10; // the caption buttons' glyphs, square
constexpr int kMinimumWidth = 360;
constexpr int kMaximumWidth = 4096;
constexpr COLORREF kDesktop = RGB(224, 224, 224);

// What DWM draws for a dark window without colours of its own (Windows 11).
constexpr COLORREF kDarkCaption = RGB(32, 32, 32);
constexpr COLORREF kDarkText = RGB(255, 255, 255);
constexpr COLORREF kDarkBorder = RGB(64, 64, 64);

// Windows 11's corner radii; its default for a top-level window is round.
int CornerRadius(std::optional<DWORD> corners) {
    switch (corners.value_or(kestova::kCornersDefault)) {
    case kestova::kCornersSquare:
        return 0;
    case kestova::kCornersSmall:
        return 4;
    default:
        return 8;
    }
}

// "R,G,B" as kestova writes it: three decimal channels of 0..255.
std::optional<COLORREF> ParseColourText(const std::wstring& text) {
    std::array<int, 3> channels{};
    size_t at = 0;
    for (size_t i = 0; i < channels.size(); ++i) {
        if (i > 0 && (at >= text.size() || text[at++] != L',')) {
            return std::nullopt;
        }
        const size_t first = at;
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && at - first < 3) {
            channels[i] = channels[i] * 10 + (text[at++] - L'0');
        }
        if (at == first || channels[i] > 255) {
            return std::nullopt;
        }
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    return RGB(channels[0], channels[1], channels[2]);
}

// One colour variable: nothing for the system's default (empty after a reset, or never set).
bool ReadColour(const VariableLookup& variable, const wchar_t* name,
                std::optional<COLORREF>& colour, std::wstring& problem) {
    const std::optional<std::wstring> text = variable(name);
    if (!text || text->empty()) {
        return true;
    }
    colour = ParseColourText(*text);
    if (!colour) {
        problem = std::wstring(name) + L" holds \"" + *text + L"\", not a colour R,G,B";
        return false;
    }
    return true;
}

// What kestova published no variable for, as a recording dwmapi.dll received it last for
// the window; nothing when the system's dwmapi.dll records nothing.
struct Recorded {
    std::optional<DWORD> dark;
    std::optional<DWORD> corners;
    std::optional<DWORD> backdrop;
};

std::optional<Recorded> ReadRecorded(HWND window) {
    wchar_t path[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH - 12) {
        return std::nullopt;
    }
    lstrcatW(path, L"\\dwmapi.dll");
    const frame::unique_hmodule library(LoadLibraryW(path));
    if (!library) {
        return std::nullopt;
    }
    const auto count = reinterpret_cast<fake_dwm::CallCountFn>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "FakeDwm_CallCount")));
    const auto get = reinterpret_cast<fake_dwm::GetCallFn>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "FakeDwm_GetCall")));
    if (count == nullptr || get == nullptr) {
        return std::nullopt;
    }
    Recorded recorded;
    const LONG calls = std::min(count(), fake_dwm::kCapacity);
    for (LONG i = 0; i < calls; ++i) {
        fake_dwm::Call call{};
        if (!get(i, &call) || call.window != window || call.size != sizeof(DWORD)) {
            continue;
        }
        switch (call.attribute) {
        case kestova::kDarkMode:
        case kestova::kDarkModeBefore20H1:
            recorded.dark = call.value;
            break;
        case kestova::kCornerPreference:
            recorded.corners = call.value;
            break;
        case kestova::kSystemBackdrop:
            recorded.backdrop = call.value;
            break;
        default:
            break;
        }
    }
    return recorded;
}

// The frame as it is drawn, and what the label says about each part.
struct Look {
    std::optional<COLORREF> caption; // nothing: the system's
    std::optional<COLORREF> text;
    std::optional<COLORREF> border;
    std::optional<Recorded> recorded;

    bool Dark() const { return recorded && recorded->dark.value_or(0) != 0; }
    COLORREF Caption() const {
        return caption.value_or(Dark() ? kDarkCaption : GetSysColor(COLOR_ACTIVECAPTION));
    }
    COLORREF Text() const {
        return text.value_or(Dark() ? kDarkText : GetSysColor(COLOR_CAPTIONTEXT));
    }
    COLORREF Border() const {
        return border.value_or(Dark() ? kDarkBorder : GetSysColor(COLOR_WINDOWFRAME));
    }
    int Radius() const { return CornerRadius(recorded ? recorded->corners : std::nullopt); }
};

std::wstring ColourName(COLORREF colour) {
    wchar_t text[8] = {};
    wsprintfW(text, L"#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

std::wstring ColourNote(const wchar_t* part, const std::optional<COLORREF>& published,
                        COLORREF drawn, bool dark) {
    if (published) {
        return std::wstring(part) + L" " + ColourName(drawn);
    }
    return std::wstring(part) + (dark ? L" the dark default (" : L" the system's (") +
           ColourName(drawn) + L")";
}

std::wstring KindNote(const wchar_t* part, std::span<const kestova::DwmKind> kinds,
                      const std::optional<DWORD>& value) {
    if (!value) {
        return std::wstring(part) + L" not set";
    }
    const auto word = kestova::KindWord(kinds, *value);
    return std::wstring(part) + L" " + (word ? std::wstring(*word) : std::to_wstring(*value));
}

std::wstring Label(const Look& look) {
    std::wstring label = L"A preview from what kestova published, not a screenshot: " +
                         ColourNote(L"caption", look.caption, look.Caption(), look.Dark()) + L", " +
                         ColourNote(L"text", look.text, look.Text(), look.Dark()) + L", " +
                         ColourNote(L"border", look.border, look.Border(), look.Dark()) +
                         L" (its colour variables); ";
    if (!look.recorded) {
        return label + L"dark mode, corners and backdrop as the system's (kestova publishes no "
                       L"variable for them, and this dwmapi.dll records nothing).";
    }
    const Recorded& recorded = *look.recorded;
    label += recorded.dark ? (*recorded.dark != 0 ? L"dark mode on" : L"dark mode off")
                           : L"dark mode not set";
    return label + L", " + KindNote(L"corners", kestova::kCornerKinds, recorded.corners) + L", " +
           KindNote(L"backdrop", kestova::kBackdropKinds, recorded.backdrop) +
           L" (as the recording dwmapi.dll received them; a backdrop is not drawn).";
}

// The three caption buttons at the right end of the caption, in the text colour.
void DrawCaptionButtons(HDC dc, const RECT& caption, COLORREF colour) {
    const frame::unique_hpen pen(CreatePen(PS_SOLID, 1, colour));
    const frame::unique_select_object selected(dc, pen.get());
    const int top = (caption.top + caption.bottom - kGlyph) / 2;
    for (int button = 0; button < 3; ++button) {
        const int left = caption.right - (3 - button) * kButtonWidth + (kButtonWidth - kGlyph) / 2;
        switch (button) {
        case 0: // minimise
            MoveToEx(dc, left, top + kGlyph / 2, nullptr);
            LineTo(dc, left + kGlyph, top + kGlyph / 2);
            break;
        case 1: { // maximise
            const frame::unique_select_object hollow(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, left, top, left + kGlyph, top + kGlyph);
            break;
        }
        default: // close
            MoveToEx(dc, left, top, nullptr);
            LineTo(dc, left + kGlyph + 1, top + kGlyph + 1);
            MoveToEx(dc, left + kGlyph, top, nullptr);
            LineTo(dc, left - 1, top + kGlyph + 1);
            break;
        }
    }
}

void Fill(HDC dc, const RECT& area, COLORREF colour) {
    const frame::unique_hbrush brush(CreateSolidBrush(colour));
    FillRect(dc, &area, brush.get());
}

// The window: caption with title and buttons, a strip of client area, the border around
// both, cut to the corners' shape.
void DrawFrame(HDC dc, const RECT& outline, const Look& look, const std::wstring& title,
               HFONT captionFont) {
    const int diameter = 2 * look.Radius();
    const frame::unique_hrgn shape(
        diameter > 0 ? CreateRoundRectRgn(outline.left, outline.top, outline.right + 1,
                                          outline.bottom + 1, diameter + 1, diameter + 1)
                     : CreateRectRgn(outline.left, outline.top, outline.right, outline.bottom));
    SelectClipRgn(dc, shape.get());
    const RECT caption{outline.left, outline.top, outline.right, outline.top + kCaptionHeight};
    Fill(dc, caption, look.Caption());
    Fill(dc, {outline.left, caption.bottom, outline.right, outline.bottom},
         GetSysColor(COLOR_WINDOW));
    {
        const frame::unique_select_object font(dc, captionFont);
        SetTextColor(dc, look.Text());
        RECT titleBox{caption.left + 12, caption.top, caption.right - 3 * kButtonWidth,
                      caption.bottom};
        DrawTextW(dc, title.c_str(), -1, &titleBox,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    DrawCaptionButtons(dc, caption, look.Text());
    SelectClipRgn(dc, nullptr);
    const frame::unique_hbrush border(CreateSolidBrush(look.Border()));
    FrameRgn(dc, shape.get(), border.get(), 1, 1);
}

std::wstring WindowTitle(HWND window) {
    std::array<wchar_t, 256> title{};
    GetWindowTextW(window, title.data(), static_cast<int>(title.size()));
    return title.data();
}

} // namespace

bool SaveTitleBarPreview(HWND window, const VariableLookup& variable, const std::wstring& file,
                         std::wstring& problem) {
    Look look;
    if (!ReadColour(variable, kestova::kCaptionColourVariable, look.caption, problem) ||
        !ReadColour(variable, kestova::kTextColourVariable, look.text, problem) ||
        !ReadColour(variable, kestova::kBorderColourVariable, look.border, problem)) {
        return false;
    }
    look.recorded = ReadRecorded(window);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    const frame::unique_hfont captionFont(CreateFontIndirectW(&metrics.lfCaptionFont));
    const frame::unique_hfont labelFont(CreateFontIndirectW(&metrics.lfMessageFont));

    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    const int width =
        std::clamp<int>(windowRect.right - windowRect.left, kMinimumWidth, kMaximumWidth);
    const RECT outline{kMargin, kMargin, width - kMargin, kMargin + kCaptionHeight + kClientHeight};
    const std::wstring label = Label(look);

    frame::unique_hdc_window screen(nullptr);
    frame::unique_hdc memory(CreateCompatibleDC(screen.get()));
    if (!memory || !captionFont || !labelFont) {
        problem = L"out of GDI resources";
        return false;
    }
    RECT labelBox{kMargin, outline.bottom + kMargin, width - kMargin, outline.bottom + kMargin};
    {
        const frame::unique_select_object font(memory.get(), labelFont.get());
        DrawTextW(memory.get(), label.c_str(), -1, &labelBox,
                  DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    }
    const int height = labelBox.bottom + kMargin;
    frame::unique_hbitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (!bitmap) {
        problem = L"out of GDI resources";
        return false;
    }
    {
        const frame::unique_select_object selected(memory.get(), bitmap.get());
        Fill(memory.get(), {0, 0, width, height}, kDesktop);
        SetBkMode(memory.get(), TRANSPARENT);
        DrawFrame(memory.get(), outline, look, WindowTitle(window), captionFont.get());
        const frame::unique_select_object font(memory.get(), labelFont.get());
        SetTextColor(memory.get(), RGB(0, 0, 0));
        labelBox.right = width - kMargin;
        DrawTextW(memory.get(), label.c_str(), -1, &labelBox, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    }
    return SaveBitmapPicture(bitmap.get(), file, problem);
}

} // namespace plughost
