#pragma once
// What the display benchmarks share: rivelle loaded in the stand-in host, display windows
// shown at the top left of its main window, the plain window they are measured against, and
// one complete repaint.
#include "host/standin_host.h"

#include <cstdio>
#include <string>

namespace bench {

// Loads and starts rivelle.dll; false, with a message, when it cannot be loaded.
inline bool StartRivelle(standin::Host& host) {
    if (!host.Load(L"rivelle.dll")) {
        std::printf("cannot load rivelle.dll\n");
        return false;
    }
    host.Init();
    host.Register();
    return true;
}

// Shows `markup` in a display window at (0, 0) of the given size; null when none was made.
inline HWND ShowDisplay(standin::Host& host, const std::wstring& markup, int width, int height,
                        bool wordWrap) {
    standin::ParamBlock parameters{L"0",  L"0",   std::to_wstring(width), std::to_wstring(height),
                                   L"",   markup, wordWrap ? L"1" : L"0", L"0",
                                   L"1.2"};
    host.Exec(1, parameters);
    host.ExecNull(3);
    const auto handle = host.Variable(L"StyledWinHandle");
    return handle ? reinterpret_cast<HWND>(static_cast<intptr_t>(std::stol(*handle))) : nullptr;
}

// What a baseline window draws after its white fill, in its client rectangle.
using BaselineDraw = void (*)(HDC dc, const RECT& client);

namespace detail {
inline BaselineDraw baselineDraw = nullptr;

inline LRESULT CALLBACK BaselineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    const HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    baselineDraw(dc, client);
    EndPaint(window, &paint);
    return 0;
}
} // namespace detail

// The window a display window is measured against: a plain child of the host's main window
// at (0, 0) whose paint fills it white, as a display window's does, then calls `draw`. One
// program makes one kind (`draw` is kept for all).
inline HWND MakeBaselineWindow(standin::Host& host, int width, int height, BaselineDraw draw) {
    detail::baselineDraw = draw;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &detail::BaselineProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"RivelleBenchBaseline";
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width,
                           height, host.MainWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
}

inline void Paint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

} // namespace bench
