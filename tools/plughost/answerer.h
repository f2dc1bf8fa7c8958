#pragma once
// Answers the dialogs a plug-in opens while the command-line host waits in one of its calls:
// a timer on the calling thread, dispatched by the dialog's own message loop, finds each new
// top-level window of the thread and presses its buttons.
#include "host/thread_ticker.h"

#include <windows.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plughost {

struct Answer {
    enum class Kind { Ok, Cancel, None, Press } kind = Kind::Ok;
    std::vector<std::wstring> labels; // Press: the buttons to press in turn, then OK
};

class DialogAnswerer {
public:
    DialogAnswerer(const Answer& answer, HWND mainWindow);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // What was pressed, for the report; labels that no button had.
    const std::vector<std::wstring>& Pressed() const { return pressed_; }
    const std::vector<std::wstring>& Missing() const { return missing_; }

private:
    void Poll();
    void AnswerWindow(HWND window);

    Answer answer_;
    std::set<HWND> known_;
    std::vector<std::wstring> pressed_;
    std::vector<std::wstring> missing_;
    size_t nextLabel_ = 0;
    HWND current_ = nullptr;
    std::optional<standin::ThreadTicker> ticker_;
};

// The button among the window's descendants whose text, without "&" marks, is `label`.
HWND FindButton(HWND window, const std::wstring& label);

} // namespace plughost
