#include "tools/plughost/answerer.h"

#include "frame/system.h"

#include <cwctype>

namespace plughost {
namespace {

std::wstring WithoutMnemonics(const wchar_t* text) {
    std::wstring plain;
    for (; *text != L'\0'; ++text) {
        if (*text != L'&') {
            plain.push_back(*text);
        }
    }
    return plain;
}

bool SameLabel(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) {
            return false;
        }
    }
    return true;
}

void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

} // namespace

HWND FindButton(HWND window, const std::wstring& label) {
    HWND found = nullptr;
    frame::ForEachChildWindow(window, [&](HWND child) noexcept {
        wchar_t className[32] = {};
        wchar_t text[256] = {};
        GetClassNameW(child, className, 32);
        GetWindowTextW(child, text, 256);
        if (_wcsicmp(className, L"Button") == 0 && IsWindowVisible(child) &&
            SameLabel(WithoutMnemonics(text), label)) {
            found = child;
            return false;
        }
        return true;
    });
    return found;
}

DialogAnswerer::DialogAnswerer(const Answer& answer, HWND mainWindow) : answer_(answer) {
    frame::ForEachThreadWindow([this](HWND window) noexcept { known_.insert(window); });
    known_.insert(mainWindow);
    if (answer_.kind != Answer::Kind::None) {
        ticker_.emplace(50, [this] { Poll(); });
    }
}

DialogAnswerer::~DialogAnswerer() = default;

void DialogAnswerer::Poll() {
    if (current_ != nullptr && !IsWindow(current_)) {
        current_ = nullptr;
    }
    if (current_ == nullptr) {
        frame::ForEachThreadWindow([this](HWND window) noexcept {
            if (IsWindowVisible(window) && IsWindowEnabled(window) && !known_.contains(window)) {
                current_ = window;
                return false;
            }
            return true;
        });
    }
    if (current_ != nullptr) {
        AnswerWindow(current_);
    }
}

// One step per tick, so that each press is handled before the next one comes.
void DialogAnswerer::AnswerWindow(HWND window) {
    if (answer_.kind == Answer::Kind::Press && nextLabel_ < answer_.labels.size()) {
        const std::wstring& label = answer_.labels[nextLabel_++];
        if (HWND button = FindButton(window, label)) {
            pressed_.push_back(label);
            Click(button);
        } else {
            missing_.push_back(label);
        }
        return;
    }
    known_.insert(window); // answered once: a window that stays open is left alone
    current_ = nullptr;
    const bool cancel = answer_.kind == Answer::Kind::Cancel;
    HWND button = GetDlgItem(window, cancel ? IDCANCEL : IDOK);
    wchar_t className[32] = {};
    if (button != nullptr &&
        (GetClassNameW(button, className, 32) == 0 || _wcsicmp(className, L"Button") != 0)) {
        button = nullptr; // an id of 1 or 2 on something else is no answer
    }
    if (button == nullptr) {
        button = FindButton(window, cancel ? L"Cancel" : L"OK");
    }
    if (button != nullptr) {
        pressed_.push_back(cancel ? L"Cancel" : L"OK");
        Click(button);
    } else {
        pressed_.push_back(L"close");
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
}

} // namespace plughost
