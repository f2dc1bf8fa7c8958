#include "tools/plughost/answerer.h"

#include "tools/plughost/capture.h"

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

bool HasClass(HWND window, const wchar_t* name) {
    wchar_t className[32] = {};
    return GetClassNameW(window, className, 32) > 0 && _wcsicmp(className, name) == 0;
}

std::wstring WindowText(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

// The box a file name goes into in the system's file dialogs, else the first text box.
HWND TextBox(HWND dialog) {
    for (int id : {0x47C, 0x480}) { // the file name's combo box, the older edit box
        if (HWND box = GetDlgItem(dialog, id); box != nullptr && IsWindowVisible(box)) {
            return box;
        }
    }
    HWND found = nullptr;
    frame::ForEachChildWindow(dialog, [&found](HWND child) noexcept {
        if (HasClass(child, L"Edit") && IsWindowVisible(child) && IsWindowEnabled(child)) {
            found = child;
            return false;
        }
        return true;
    });
    return found;
}

void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

} // namespace

HWND FindButton(HWND window, const std::wstring& label) {
    HWND found = nullptr;
    frame::ForEachChildWindow(window, [&](HWND child) noexcept {
        if (HasClass(child, L"Button") && IsWindowVisible(child) &&
            SameLabel(WithoutMnemonics(WindowText(child).c_str()), label)) {
            found = child;
            return false;
        }
        return true;
    });
    return found;
}

DialogAnswerer::DialogAnswerer(const Answer& answer, HWND mainWindow) : answer_(answer) {
    frame::ForEachThreadWindow([this](HWND window) noexcept { done_.insert(window); });
    done_.insert(mainWindow);
    ticker_.emplace(50, [this] { Poll(); });
}

DialogAnswerer::~DialogAnswerer() = default;

// One step per tick, so that each is handled before the next one comes. A press may open a
// dialog whose own loop ticks this again before the press returns: the step is taken from the
// queue before it acts.
void DialogAnswerer::Poll() {
    if (stopped_) {
        return;
    }
    // Thread windows come in z-order, the front one first; a modal dialog disables its owner,
    // so the first one that takes input is the newest dialog.
    HWND front = nullptr;
    frame::ForEachThreadWindow([&](HWND window) noexcept {
        if (IsWindowVisible(window) && IsWindowEnabled(window) && !done_.contains(window)) {
            front = window;
            return false;
        }
        return true;
    });
    if (front == nullptr) {
        return;
    }
    const AnswerStep step = next_ < answer_.steps.size() ? answer_.steps[next_++]
                                                         : AnswerStep{answer_.Afterwards(), {}};
    Step(front, step);
}

void DialogAnswerer::Step(HWND dialog, const AnswerStep& step) {
    switch (step.kind) {
    case AnswerStep::Kind::None:
        stopped_ = true;
        return;
    case AnswerStep::Kind::Press:
        if (HWND button = FindButton(dialog, step.text)) {
            Click(button);
        } else {
            problems_.push_back(L"the dialog had no button \"" + step.text + L"\"");
        }
        return;
    case AnswerStep::Kind::Type:
        if (HWND box = TextBox(dialog)) {
            SetWindowTextW(box, step.text.c_str());
        } else {
            problems_.push_back(L"the dialog had no text box to type \"" + step.text + L"\" into");
        }
        return;
    case AnswerStep::Kind::Save:
        if (std::wstring problem; SaveWindowPicture(dialog, step.text, problem)) {
            saved_.push_back(step.text);
        } else {
            problems_.push_back(L"no picture of the dialog: " + problem);
        }
        return;
    case AnswerStep::Kind::Ok:
    case AnswerStep::Kind::Cancel:
        Close(dialog, step.kind);
        return;
    }
}

void DialogAnswerer::Close(HWND dialog, AnswerStep::Kind kind) {
    done_.insert(dialog); // answered once: a dialog that stays open is left alone
    std::vector<std::wstring> texts{WindowText(dialog)};
    frame::ForEachChildWindow(dialog, [&texts](HWND child) noexcept {
        if (HasClass(child, L"Static") && IsWindowVisible(child)) {
            if (std::wstring text = WindowText(child); !text.empty()) {
                texts.push_back(std::move(text));
            }
        }
    });
    texts_.push_back(std::move(texts));
    const bool cancel = kind == AnswerStep::Kind::Cancel;
    HWND button = GetDlgItem(dialog, cancel ? IDCANCEL : IDOK);
    if (button != nullptr && !HasClass(button, L"Button")) {
        button = nullptr; // an id of 1 or 2 on something else is no answer
    }
    if (button == nullptr) {
        button = FindButton(dialog, cancel ? L"Cancel" : L"OK");
    }
    if (button != nullptr) {
        Click(button);
    } else {
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
}

} // namespace plughost
