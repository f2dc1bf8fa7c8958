#include "tools/plughost/answerer.h"

#include "tools/plughost/capture.h"

#include <cwctype>

namespace plughost {
namespace {

DialogAnswerer* active = nullptr; // thread timers carry no context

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

struct ButtonSearch {
    const std::wstring* label;
    HWND found;
};

BOOL CALLBACK MatchButton(HWND child, LPARAM context) {
    auto& search = *reinterpret_cast<ButtonSearch*>(context);
    if (HasClass(child, L"Button") && IsWindowVisible(child) &&
        SameLabel(WithoutMnemonics(WindowText(child).c_str()), *search.label)) {
        search.found = child;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK MatchEdit(HWND child, LPARAM context) {
    if (HasClass(child, L"Edit") && IsWindowVisible(child) && IsWindowEnabled(child)) {
        *reinterpret_cast<HWND*>(context) = child;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectStatic(HWND child, LPARAM context) {
    if (HasClass(child, L"Static") && IsWindowVisible(child)) {
        if (std::wstring text = WindowText(child); !text.empty()) {
            reinterpret_cast<std::vector<std::wstring>*>(context)->push_back(std::move(text));
        }
    }
    return TRUE;
}

struct FrontSearch {
    const std::set<HWND>* done;
    HWND found;
};

// Thread windows come in z-order, the front one first; a modal dialog disables its owner,
// so the first one that takes input is the newest dialog.
BOOL CALLBACK MatchFront(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<FrontSearch*>(context);
    if (IsWindowVisible(window) && IsWindowEnabled(window) && !search.done->contains(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    reinterpret_cast<std::set<HWND>*>(context)->insert(window);
    return TRUE;
}

// The box a file name goes into in the system's file dialogs, else the first text box.
HWND TextBox(HWND dialog) {
    for (int id : {0x47C, 0x480}) { // the file name's combo box, the older edit box
        if (HWND box = GetDlgItem(dialog, id); box != nullptr && IsWindowVisible(box)) {
            return box;
        }
    }
    HWND found = nullptr;
    EnumChildWindows(dialog, &MatchEdit, reinterpret_cast<LPARAM>(&found));
    return found;
}

void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

} // namespace

HWND FindButton(HWND window, const std::wstring& label) {
    ButtonSearch search{&label, nullptr};
    EnumChildWindows(window, &MatchButton, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

DialogAnswerer::DialogAnswerer(const Answer& answer, HWND mainWindow) : answer_(answer) {
    EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&done_));
    done_.insert(mainWindow);
    active = this;
    timer_ = SetTimer(nullptr, 0, 50, &DialogAnswerer::OnTimer);
}

DialogAnswerer::~DialogAnswerer() {
    if (timer_ != 0) {
        KillTimer(nullptr, timer_);
    }
    if (active == this) {
        active = nullptr;
    }
}

void CALLBACK DialogAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (active != nullptr) {
        active->Poll();
    }
}

// One step per tick, so that each is handled before the next one comes. A press may open a
// dialog whose own loop ticks this again before the press returns: the step is taken from the
// queue before it acts.
void DialogAnswerer::Poll() {
    if (stopped_) {
        return;
    }
    FrontSearch search{&done_, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &MatchFront, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return;
    }
    const AnswerStep step = next_ < answer_.steps.size() ? answer_.steps[next_++]
                                                         : AnswerStep{answer_.Afterwards(), {}};
    Step(search.found, step);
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
    EnumChildWindows(dialog, &CollectStatic, reinterpret_cast<LPARAM>(&texts));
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
