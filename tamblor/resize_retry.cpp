#include "tamblor/resize_retry.h"

#include "frame/window.h"

#include <new>
#include <optional>
#include <utility>

namespace tamblor {
namespace {

constexpr wchar_t kRetryClass[] = L"TamblorResizeRetry";
constexpr UINT_PTR kRetryTimer = 1;

struct RetryWindow;
LRESULT HandleRetryWindow(RetryWindow& state, const frame::WindowMessage& message);

// Declared in the order they are made, so that the timer goes before its window and the
// window before its class.
struct RetryWindow {
    frame::WindowClass windowClass{kRetryClass,
                                   &frame::BoundProcedure<RetryWindow, &HandleRetryWindow>};
    frame::unique_hwnd window;
    std::optional<frame::unique_window_timer> timer;
    void (*retry)() = nullptr;
};

// One shot: the timer is killed before the retry runs, which may schedule the next one.
void RunDueRetry(RetryWindow& state) {
    state.timer.reset();
    if (void (*retry)() = std::exchange(state.retry, nullptr)) {
        retry();
    }
}

LRESULT HandleRetryWindow(RetryWindow& state, const frame::WindowMessage& message) {
    switch (message.message) {
    case WM_TIMER:
        if (message.wParam == kRetryTimer) {
            RunDueRetry(state);
            return 0;
        }
        return message.Default();
    default:
        return message.Default();
    }
}

// Made on the first retry and freed only by ReleaseRetry: at process exit, when the unload
// hook does not run, no static destructor may destroy windows under the loader lock.
constinit RetryWindow* retryWindow = nullptr;

RetryWindow* MadeRetryWindow() {
    if (retryWindow == nullptr) {
        auto* made = new (std::nothrow) RetryWindow;
        if (made == nullptr) {
            return nullptr;
        }
        if (made->windowClass.Available()) {
            made->window.reset(frame::CreateWindowExW(0, kRetryClass, L"", 0, 0, 0, 0, 0,
                                                      HWND_MESSAGE, nullptr, frame::ModuleHandle(),
                                                      made));
        }
        if (!made->window) {
            delete made;
            return nullptr;
        }
        retryWindow = made;
    }
    return retryWindow;
}

} // namespace

void ScheduleRetry(int64_t delayMs, void (*retry)()) noexcept {
    RetryWindow* state = MadeRetryWindow();
    if (state == nullptr) {
        return;
    }
    state->timer.reset();
    state->timer.emplace(state->window.get(), kRetryTimer, static_cast<UINT>(delayMs));
    state->retry = *state->timer ? retry : nullptr;
}

void CancelRetry() noexcept {
    if (retryWindow != nullptr) {
        retryWindow->timer.reset();
        retryWindow->retry = nullptr;
    }
}

void ReleaseRetry() noexcept {
    delete std::exchange(retryWindow, nullptr);
}

} // namespace tamblor
