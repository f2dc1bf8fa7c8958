#pragma once
// Answers the dialogs a plug-in opens while the command-line host waits in one of its calls:
// a timer on the calling thread, dispatched by the dialogs' own message loops, takes one step
// of the answer each tick and gives it to the dialog in front (see Answer in script.h).
#include "host/thread_ticker.h"
#include "tools/plughost/script.h"

#include <windows.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plughost {

class DialogAnswerer {
public:
    DialogAnswerer(const Answer& answer, HWND mainWindow);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Steps that found nothing to act on, as messages for the script's report.
    const std::vector<std::wstring>& Problems() const { return problems_; }
    // The pictures of dialogs that `save` steps wrote, in order.
    const std::vector<std::wstring>& Saved() const { return saved_; }
    // The texts (caption, then every static text) of each dialog that was closed, in order.
    const std::vector<std::vector<std::wstring>>& DialogTexts() const { return texts_; }

private:
    void Poll();
    void Step(HWND dialog, const AnswerStep& step);
    void Close(HWND dialog, AnswerStep::Kind kind);

    Answer answer_;
    std::set<HWND> done_; // windows that were there before the call, and dialogs answered
    std::vector<std::wstring> problems_;
    std::vector<std::wstring> saved_;
    std::vector<std::vector<std::wstring>> texts_;
    size_t next_ = 0;
    bool stopped_ = false;
    std::optional<standin::ThreadTicker> ticker_; // last: it ticks once the rest is set
};

// The button among the window's descendants whose text, without "&" marks, is `label`.
HWND FindButton(HWND window, const std::wstring& label);

} // namespace plughost
