#pragma once
// What the display tests share: rivelle loaded in the stand-in host, the five actions with
// their parameters as texts, and a look at the display windows and their pixels.
#include "frame/handles.h"
#include "host/standin_host.h"
#include "tests/host/window_probe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace rivelle_test {

using standin::HandleText;
using standin::PaintedPixel;
using standin::PixelNow;

// The nine parameters of "Rivelle_Show", as texts; the defaults make a plain window.
struct Show {
    std::wstring x = L"10";
    std::wstring y = L"10";
    std::wstring width = L"200";
    std::wstring height = L"100";
    std::wstring background;
    std::wstring text;
    std::wstring wordWrap = L"0";
    std::wstring center = L"0";
    std::wstring lineHeight = L"1.2";
};

inline bool SameColour(COLORREF a, COLORREF b) {
    return (a & 0xFFFFFF) == (b & 0xFFFFFF);
}

// Paints the window `times` times, then once more over a sentinel colour, so that what is read
// afterwards is what the last paint drew.
inline void PaintThenRepaintOverSentinel(HWND window, int times) {
    for (int i = 0; i < times; ++i) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    {
        const frame::unique_hdc_window dc(window);
        const frame::unique_hbrush sentinel(CreateSolidBrush(RGB(255, 0, 255)));
        RECT client{};
        GetClientRect(window, &client);
        FillRect(dc.get(), &client, sentinel.get());
    }
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// A copy of the window's client area as it shows now, pixel by pixel.
class Snapshot {
public:
    explicit Snapshot(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        width_ = client.right;
        height_ = client.bottom;
        pixels_.resize(static_cast<size_t>(width_) * height_);
        const frame::unique_hdc_window dc(window);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                pixels_[static_cast<size_t>(y) * width_ + x] = GetPixel(dc.get(), x, y) & 0xFFFFFF;
            }
        }
    }
    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // Whether any pixel of the rectangle differs from `background`.
    bool AnyOtherThan(COLORREF background, RECT area) const {
        for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, height_); ++y) {
            for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, width_);
                 ++x) {
                if (at(x, y) != (background & 0xFFFFFF)) {
                    return true;
                }
            }
        }
        return false;
    }
    bool AnyOf(COLORREF colour) const {
        for (COLORREF pixel : pixels_) {
            if (pixel == (colour & 0xFFFFFF)) {
                return true;
            }
        }
        return false;
    }
    // The rows holding a pixel other than `background`, top to bottom.
    std::vector<int> InkRows(COLORREF background) const {
        std::vector<int> rows;
        for (int y = 0; y < height_; ++y) {
            if (AnyOtherThan(background, RECT{0, y, width_, y + 1})) {
                rows.push_back(y);
            }
        }
        return rows;
    }
    // The tops of the blocks of consecutive ink rows.
    std::vector<int> InkLineTops(COLORREF background) const {
        std::vector<int> tops;
        int previous = -2;
        for (int row : InkRows(background)) {
            if (row != previous + 1) {
                tops.push_back(row);
            }
            previous = row;
        }
        return tops;
    }
    // The leftmost and rightmost column holding ink, or {-1, -1}.
    std::pair<int, int> InkColumns(COLORREF background) const {
        int left = -1;
        int right = -1;
        for (int x = 0; x < width_; ++x) {
            if (AnyOtherThan(background, RECT{x, 0, x + 1, height_})) {
                if (left < 0) {
                    left = x;
                }
                right = x;
            }
        }
        return {left, right};
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<COLORREF> pixels_;
};

// The name a screen reader reads for the window: that of its client object, through the
// system's accessibility layer. Empty when it has none.
inline std::wstring AccessibleName(HWND window) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
        ADD_FAILURE() << "no accessible object";
        return L"<none>";
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT result = accessible->get_accName(self, &name);
    accessible->Release();
    std::wstring text;
    if (result == S_OK && name != nullptr) {
        text.assign(name, SysStringLen(name));
    }
    SysFreeString(name);
    return text;
}

inline std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Every child of `parent` of the "Static" class, in z-order.
inline std::vector<HWND> StaticChildren(HWND parent) {
    std::vector<HWND> found;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, L"Static") == 0) {
            found.push_back(child);
        }
    }
    return found;
}

// The window's rectangle in its parent's client coordinates.
inline RECT PlaceInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class DisplayTest : public ::testing::Test {
protected:
    standin::Host host;

    void SetUp() override {
        ASSERT_TRUE(host.Load(L"rivelle.dll"));
        host.Init();
        host.Register();
        host.RegisterScriptProcessor();
        host.RegisterInterfaceAccess();
    }

    int32_t ShowWindow(const Show& show) {
        standin::ParamBlock parameters{show.x,        show.y,          show.width,
                                       show.height,   show.background, show.text,
                                       show.wordWrap, show.center,     show.lineHeight};
        return host.Exec(1, parameters);
    }
    // Shows a window and returns it (null when none was made).
    HWND Shown(const Show& show) {
        const HWND before = LastHandle();
        ShowWindow(show);
        const HWND after = LastHandle();
        return after != before ? after : nullptr;
    }
    int32_t DestroyAt(const wchar_t* x, const wchar_t* y, const wchar_t* width,
                      const wchar_t* height) {
        standin::ParamBlock parameters{x, y, width, height};
        return host.Exec(2, parameters);
    }
    std::optional<std::wstring> GetHandleVariable() {
        host.ExecNull(3);
        return host.Variable(L"StyledWinHandle");
    }
    HWND LastHandle() {
        const auto text = GetHandleVariable();
        return text ? reinterpret_cast<HWND>(static_cast<intptr_t>(std::stol(*text))) : nullptr;
    }
    int32_t DestroyHandle(const std::wstring& handle) {
        standin::ParamBlock parameters{handle};
        return host.Exec(4, parameters);
    }
    int32_t SetOnClick(const std::wstring& handle, const std::wstring& subroutine) {
        standin::ParamBlock parameters{handle, subroutine};
        return host.Exec(5, parameters);
    }
    int32_t SetText(const std::wstring& handle, const std::wstring& text) {
        standin::ParamBlock parameters{handle, text};
        return host.Exec(6, parameters);
    }
    // Paints `area` of the host window's client area in `colour` and leaves nothing of it to
    // repaint, so that only what a transparent display window draws over it changes.
    void FillHostArea(RECT area, COLORREF colour) {
        host.PumpMessages();
        ValidateRect(host.MainWindow(), nullptr);
        const frame::unique_hdc_window dc(host.MainWindow());
        const frame::unique_hbrush brush(CreateSolidBrush(colour));
        FillRect(dc.get(), &area, brush.get());
    }
    // A display window is recorded while "Rivelle_DestroyHandle" can destroy it: probed on
    // a window that is then gone.
    std::vector<HWND> Displays() { return StaticChildren(host.MainWindow()); }
};

} // namespace rivelle_test
