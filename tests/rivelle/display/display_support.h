#pragma once
// What the display tests share: rivelle loaded in the stand-in host, the five actions with
// their parameters as texts, and a look at the display windows and their pixels.
#include "frame/handles.h"
#include "host/standin_host.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace rivelle_test {

inline std::wstring HandleText(HWND window) {
    return std::to_wstring(static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
}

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

// The pixel as the window shows it now, in client coordinates.
inline COLORREF PixelNow(HWND window, int x, int y) {
    const frame::unique_hdc_window dc(window);
    return GetPixel(dc.get(), x, y);
}

// The pixel after a complete repaint of the window.
inline COLORREF PaintedPixel(HWND window, int x, int y) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    return PixelNow(window, x, y);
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
    // A display window is recorded while "Rivelle_DestroyHandle" can destroy it: probed on
    // a window that is then gone.
    std::vector<HWND> Displays() { return StaticChildren(host.MainWindow()); }
};

} // namespace rivelle_test
