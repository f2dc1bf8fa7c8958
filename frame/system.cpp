#include "system.h"

#include "host_calls.h"

namespace frame {

Text WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) {
        return Text();
    }
    Text text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

Text CurrentDirectory() {
    Text directory(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
        if (length == 0) {
            return Text();
        }
        if (length < directory.size()) {
            directory.resize(length);
            return directory;
        }
        directory.resize(length); // too small: `length` includes the terminator
    }
}

Text SystemPath(const wchar_t* fileName) {
    wchar_t directory[MAX_PATH];
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return Text();
    }
    return Text(directory, length) + L"\\" + fileName;
}

HWND ForegroundWindowOfThisProcess() noexcept {
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground != nullptr && GetWindowThreadProcessId(foreground, &process) != 0 &&
        process == GetCurrentProcessId()) {
        return foreground;
    }
    return nullptr;
}

ThreadWindowsSetAside::ThreadWindowsSetAside(HWND keep, Topmost topmost) noexcept {
    try {
        ForEachThreadWindow([&](HWND window) {
            if (window != keep && IsWindowVisible(window) && IsWindowEnabled(window)) {
                disabled_.push_back(window);
            }
            if (topmost == Topmost::Lifted &&
                (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
                lowered_.push_back(window);
            }
        });
    } catch (...) {
        // Out of memory: the windows found so far are set aside, the others left as they are.
    }
    for (HWND window : disabled_) {
        frame::EnableWindow(window, false);
    }
    for (HWND window : lowered_) {
        frame::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

ThreadWindowsSetAside::~ThreadWindowsSetAside() {
    for (HWND window : lowered_) {
        if (IsWindow(window)) {
            frame::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
    }
    for (HWND window : disabled_) {
        if (IsWindow(window)) {
            frame::EnableWindow(window, true);
        }
    }
}

} // namespace frame
