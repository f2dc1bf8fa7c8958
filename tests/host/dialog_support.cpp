#include "host/dialog_support.h"

namespace standin {
namespace {

DialogAnswerer* activeAnswerer = nullptr; // timer callbacks carry no context

constexpr DWORD kGiveUpMs = 10000;

struct WindowSearch {
    const std::wstring* className;
    const std::wstring* title; // null: any title
    HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<WindowSearch*>(context);
    wchar_t className[128] = {};
    wchar_t title[256] = {};
    GetClassNameW(window, className, 128);
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && *search.className == className &&
        (search.title == nullptr || *search.title == title)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

DialogAnswerer::DialogAnswerer(std::wstring className, std::wstring title,
                               std::function<void(HWND)> answer)
    : className_(std::move(className)), title_(std::move(title)), answer_(std::move(answer)),
      started_(GetTickCount()) {
    activeAnswerer = this;
    timer_ = SetTimer(nullptr, 0, 10, &DialogAnswerer::OnTimer);
}

DialogAnswerer::~DialogAnswerer() {
    KillTimer(nullptr, timer_);
    activeAnswerer = nullptr;
}

void CALLBACK DialogAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (activeAnswerer != nullptr) {
        activeAnswerer->Poll();
    }
}

void DialogAnswerer::Poll() {
    WindowSearch search{&className_, answered_ ? nullptr : &title_, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr && !answered_) {
        answered_ = true;
        answer_(search.found);
        return;
    }
    // A dialog left open, or one whose title was not the expected one, ends the wait.
    if (GetTickCount() - started_ > kGiveUpMs) {
        search = {&className_, nullptr, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), &MatchTopLevel, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            PostMessageW(search.found, WM_CLOSE, 0, 0);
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

std::wstring HandleText(HWND window) {
    return std::to_wstring(static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
}

} // namespace standin
