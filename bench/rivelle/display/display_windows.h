#pragma once
// What the display benchmarks share: rivelle loaded in the stand-in host, display windows
// shown at the top left of its main window, and one complete repaint.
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

inline void Paint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

} // namespace bench
