#pragma once
// What the tests of plug-ins with dialogs share: answering a dialog from the test's own
// thread, finding and pressing its controls, and a desktop of the test's own.
#include "host/thread_ticker.h"
#include "tests/host/window_probe.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace standin {

// While it lives, a timer on this thread waits for a visible top-level window of the thread
// with the given class and title, and runs `answer` on it once (inside the dialog's own
// message loop). A window that has not been answered after ten seconds is closed, so a
// missing answer fails the test instead of hanging it.
class DialogAnswerer {
public:
    DialogAnswerer(std::wstring className, std::wstring title, std::function<void(HWND)> answer);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;
    bool Answered() const { return answered_; }

private:
    void Poll();

    std::wstring className_;
    std::wstring title_;
    std::function<void(HWND)> answer_;
    DWORD started_ = 0;
    bool answered_ = false;
    ThreadTicker ticker_; // last: it starts ticking once the rest is set
};

// The child window with the given class and text, or null.
HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* text = nullptr);

// Presses a push button the way a click does.
void Press(HWND button);

// Switches the calling thread to a new, empty desktop of its own. Foreground and activation
// there belong to this thread alone, so parallel tests cannot take them away. The thread
// must not own windows yet.
bool UsePrivateDesktop(const std::wstring& name);

// Puts the test program's main thread on a desktop of its own before the first test.
class PrivateDesktopEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

} // namespace standin
