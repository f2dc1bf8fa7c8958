// tamblor: follows the host main window's size and scales or anchors objects.
#include "frame/plugin.h"
#include "frame/host_calls.h"
#include "frame/numbers.h"
#include "frame/params.h"
#include "tamblor/anchoring.h"
#include "tamblor/elapsed_clock.h"
#include "tamblor/resize_retry.h"
#include "tamblor/size_monitor.h"

#include <array>

namespace tamblor {
namespace {

using frame::ParamArray;
using frame::ReadParam;
using frame::ReportStatus;
using frame::Text;

std::optional<int64_t> PerformanceFrequency() {
    LARGE_INTEGER frequency{};
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) {
        return std::nullopt;
    }
    return frequency.QuadPart;
}

int64_t PerformanceCounter() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

int64_t TickCount() {
    return GetTickCount();
}

ElapsedClock elapsedClock({&PerformanceFrequency, &PerformanceCounter, &TickCount});
SizeMonitor monitor;

void RetryResize();

class HostEnvironment final : public SizeEnvironment {
public:
    bool HasHostWindow() override { return frame::HostWindow() != nullptr; }
    ClientSize HostClientSize() override {
        RECT rect{};
        if (!GetClientRect(frame::HostWindow(), &rect)) {
            return {};
        }
        return {rect.right - rect.left, rect.bottom - rect.top};
    }
    int64_t ElapsedMs() override { return elapsedClock.ElapsedMs(); }
    void Publish(frame::TextView name, frame::TextView value) override {
        frame::SetHostVariable(name, value);
    }
    void RetryAfter(int64_t delayMs) override { ScheduleRetry(delayMs, &RetryResize); }
    void CancelRetry() override { tamblor::CancelRetry(); }
};

HostEnvironment environment;

// A dropped change, taken over as a size message would.
void RetryResize() {
    monitor.ProcessResize(environment);
}

using frame::IntParam;

int32_t SetOriginalSize(ParamArray) {
    if (!monitor.SetOriginalSize(environment)) {
        ReportStatus(L"Window handle not initialized");
        return 0;
    }
    return 1;
}

int32_t SetBatchMode(ParamArray parameters) {
    const Text word = frame::ToLower(ReadParam(parameters, 0));
    monitor.SetBatchMode(word == L"1" || word == L"true" || word == L"on", environment);
    return 1;
}

// The window whose client coordinates place the object, as SetWindowPos takes them: the
// parent of a child window (the main window, or a container such as a group box or a
// panel), the main window for any other.
HWND CoordinateWindow(HWND object) {
    if ((GetWindowLongW(object, GWL_STYLE) & WS_CHILD) != 0) {
        if (HWND parent = GetParent(object)) {
            return parent;
        }
    }
    return frame::HostWindow();
}

int32_t GetObjectBounds(ParamArray parameters) {
    const Text handleText = ReadParam(parameters, 0);
    const Text prefix = ReadParam(parameters, 1);
    if (handleText.empty()) {
        ReportStatus(L"Handle parameter is empty");
        return 0;
    }
    const int32_t handle = frame::Low32(frame::ParseInt(handleText));
    if (handle == 0) {
        ReportStatus(L"Handle parameter is not a valid integer");
        return 0;
    }
    HWND object = frame::WindowFromInt(handle);
    if (!IsWindow(object)) {
        ReportStatus(L"Invalid handle");
        return 0;
    }
    RECT rect{};
    if (!GetWindowRect(object, &rect)) {
        ReportStatus(L"Failed to get object bounds");
        return 0;
    }
    POINT corner{rect.left, rect.top};
    if (frame::HostWindow() != nullptr) {
        ScreenToClient(CoordinateWindow(object), &corner);
    }
    if (frame::CanSetVariables()) {
        const std::array<std::pair<const wchar_t*, LONG>, 4> values{{
            {L"_X]", corner.x},
            {L"_Y]", corner.y},
            {L"_Width]", rect.right - rect.left},
            {L"_Height]", rect.bottom - rect.top},
        }};
        for (const auto& [suffix, value] : values) {
            frame::SetHostVariable(L"[" + prefix + suffix, frame::FormatInt(value));
        }
    }
    return 1;
}

int32_t MoveObject(Fit fit, ParamArray parameters) {
    HWND object = frame::WindowFromInt(IntParam(parameters, 0));
    const Bounds original{IntParam(parameters, 1), IntParam(parameters, 2), IntParam(parameters, 3),
                          IntParam(parameters, 4)};
    Text anchor = ReadParam(parameters, 5);
    if (anchor.empty()) {
        anchor = L"TopLeft";
    }
    if (!IsWindow(object)) {
        ReportStatus(L"Invalid handle");
        return 0;
    }
    const SizeState& state = monitor.State();
    if (state.originalWidth == 0 || state.originalHeight == 0) {
        return 1; // no original size recorded yet
    }
    const Page page{state.originalWidth, state.originalHeight, state.currentWidth,
                    state.currentHeight, state.scaleX,         state.scaleY};
    const Bounds placed = PlaceObject(fit, frame::ToLower(anchor), original, page);
    const bool keepSize = fit == Fit::Reposition;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (keepSize ? SWP_NOSIZE : 0);
    // Both run the host's window procedures before they return: in the host's state.
    if (!frame::SetWindowPos(object, HWND{}, placed.x, placed.y, keepSize ? 0 : placed.width,
                             keepSize ? 0 : placed.height, flags)) {
        return 0;
    }
    if (!state.batchMode && frame::HostWindow() != nullptr) {
        frame::RedrawWindow(frame::HostWindow(), nullptr, nullptr,
                            RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    return 1;
}

int32_t ScaleObject(ParamArray parameters) {
    return MoveObject(Fit::Scale, parameters);
}
int32_t RepositionObject(ParamArray parameters) {
    return MoveObject(Fit::Reposition, parameters);
}

void OnSizeMessage(int32_t) {
    monitor.ProcessResize(environment);
}
void OnBusyMessage(int32_t) {
    monitor.ClearBusy();
}

void OnDetach(HINSTANCE) {
    ReleaseRetry();
}

constexpr std::array kActions{
    frame::ActionRow{1, u8"Tamblor_SetOriginalSize",
                     u8"Store the window's original size and reset scale.", 0, 0, &SetOriginalSize},
    frame::ActionRow{2, u8"Tamblor_GetObjectBounds",
                     u8"Store an object's position and size into variables.", 2, 2,
                     &GetObjectBounds},
    frame::ActionRow{3, u8"Tamblor_ScaleObject",
                     u8"Scale and move an object using stored original bounds.", 6, 6,
                     &ScaleObject},
    frame::ActionRow{4, u8"Tamblor_RepositionObject",
                     u8"Reposition object but keep original size (no scaling).", 6, 6,
                     &RepositionObject},
    frame::ActionRow{5, u8"Tamblor_SetBatchMode",
                     u8"Enable/disable batch mode (skip individual redraws for smoother "
                     u8"multi-object operations).",
                     2, 1, &SetBatchMode},
};

constexpr std::array kMessages{
    frame::MessageRow{5, &OnSizeMessage},
    frame::MessageRow{8, &OnBusyMessage},
};

} // namespace
} // namespace tamblor

const frame::PluginDescriptor frame::kPlugin{
    .identity = {u8"Tamblor", u8"Plugin Developer",
                 u8"Monitors window size and helps resize & anchor objects."},
    .actions = tamblor::kActions,
    .unknownActionResult = 0,
    .edits = {},
    .otherEditResult = 1,
    .messages = tamblor::kMessages,
    .errorVariable = L"[LastError]",
    .hooks = {.detach = &tamblor::OnDetach},
};
