#include "tests/host/dialog_support.h"

#include "frame/system.h"

namespace standin {
namespace {

constexpr DWORD kGiveUpMs = 10000;

// The first visible top-level window of the thread with this class and, unless `title` is
// null, this title.
HWND FindTopLevel(const std::wstring& className, const std::wstring* title) {
    HWND found = nullptr;
    frame::ForEachThreadWindow([&](HWND window) noexcept {
        wchar_t windowClass[128] = {};
        wchar_t windowTitle[256] = {};
        GetClassNameW(window, windowClass, 128);
        GetWindowTextW(window, windowTitle, 256);
        if (IsWindowVisible(window) && className == windowClass &&
            (title == nullptr || *title == windowTitle)) {
            found = window;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace

DialogAnswerer::DialogAnswerer(std::wstring className, std::wstring title,
                               std::function<void(HWND)> answer)
    : className_(std::move(className)), title_(std::move(title)), answer_(std::move(answer)),
      started_(GetTickCount()), ticker_(10, [this] { Poll(); }) {}

DialogAnswerer::~DialogAnswerer() = default;

void DialogAnswerer::Poll() {
    HWND found = FindTopLevel(className_, answered_ ? nullptr : &title_);
    if (found != nullptr && !answered_) {
        answered_ = true;
        answer_(found);
        return;
    }
    // A dialog left open, or one whose title was not the expected one, ends the wait.
    if (GetTickCount() - started_ > kGiveUpMs) {
        found = FindTopLevel(className_, nullptr);
        if (found != nullptr) {
            PostMessageW(found, WM_CLOSE, 0, 0);
        }
    }
}

HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* text) {
    return FindWindowExW(parent, nullptr, className, text);
}

void Press(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

bool UsePrivateDesktop(const std::wstring& name) {
    const std::wstring unique = name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(GetCurrentThreadId());
    HDESK desktop = CreateDesktopW(unique.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    return desktop != nullptr && SetThreadDesktop(desktop);
}

void PrivateDesktopEnvironment::SetUp() {
    ASSERT_TRUE(UsePrivateDesktop(L"plugin-tests")) << "cannot switch to a desktop of our own";
}

} // namespace standin
