#include "orvisa/rounded_windows.h"

#include "frame/handles.h"
#include "frame/host_calls.h"
#include "frame/plugin.h"
#include "orvisa/rounded_drawing.h"

#include <map>
#include <new>
#include <optional>

namespace orvisa {
namespace {

// Touched only on the host's user-interface thread, which owns the rounded objects.
std::map<HWND, RoundedRecord> roundedRegistry;

constexpr UINT_PTR kRoundedSubclassId = 1;

RoundedRecord* FindRecord(HWND window) noexcept {
    const auto found = roundedRegistry.find(window);
    return found != roundedRegistry.end() ? &found->second : nullptr;
}

SIZE WindowSize(HWND window) noexcept {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

bool SameSize(const SIZE& a, const SIZE& b) noexcept {
    return a.cx == b.cx && a.cy == b.cy;
}

void DrawBorderNow(HWND window, const BorderParameters& border) noexcept {
    const frame::unique_hdc_window dc(window);
    RECT client{};
    if (dc && GetClientRect(window, &client)) {
        DrawRoundedBorder(dc.get(), border, client.right, client.bottom);
    }
}

// The procedures after ours paint first; the border goes over whatever they painted. The
// record is looked up again because the paint may have restored the window.
LRESULT PaintWithBorder(const frame::SubclassMessage& message) noexcept {
    const LRESULT result = message.Forward();
    if (const RoundedRecord* record = FindRecord(message.window); record && record->bordered) {
        const BorderParameters border = record->border;
        DrawBorderNow(message.window, border);
    }
    return result;
}

// A new size gets a new region of the same radius; a border is drawn anew along it.
// Installing the region moves nothing, so it does not come back here.
LRESULT FollowSize(const frame::SubclassMessage& message) noexcept {
    const LRESULT result = message.Forward();
    const auto* position = reinterpret_cast<const WINDOWPOS*>(message.lParam);
    if (position != nullptr && (position->flags & SWP_NOSIZE) != 0) {
        return result;
    }
    RoundedRecord* record = FindRecord(message.window);
    const SIZE size = WindowSize(message.window);
    if (record == nullptr || SameSize(record->shapedSize, size)) {
        return result;
    }
    record->shapedSize = size;
    const bool bordered = record->bordered;
    if (ApplyRoundedRegion(message.window, record->border.radius) == RegionOutcome::Installed &&
        bordered) {
        InvalidateRect(message.window, nullptr, TRUE);
    }
    return result;
}

// The frame removes the subclass after this; a later window that gets the same handle must
// not be taken for this one.
LRESULT ForgetDestroyedWindow(const frame::SubclassMessage& message) noexcept {
    const LRESULT result = message.Forward();
    auto node = roundedRegistry.extract(message.window);
    if (!node.empty()) {
        node.mapped().hook.release();
    }
    return result;
}

LRESULT RoundedSubclass(const frame::SubclassMessage& message) {
    switch (message.message) {
    case WM_PAINT:
        return PaintWithBorder(message);
    case WM_WINDOWPOSCHANGED:
        return FollowSize(message);
    case WM_NCDESTROY:
        return ForgetDestroyedWindow(message);
    default:
        return message.Forward();
    }
}

// The object's record, made with the subclass when it has none; null when it cannot be
// allocated.
RoundedRecord* RecordFor(HWND window) noexcept {
    auto found = roundedRegistry.find(window);
    if (found == roundedRegistry.end()) {
        try {
            found = roundedRegistry.try_emplace(window).first;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        // Refused for a window of another thread or process: the record stays without one.
        found->second.hook =
            frame::unique_subclass::Install<&RoundedSubclass>(window, kRoundedSubclassId);
    }
    found->second.shapedSize = WindowSize(window);
    return &found->second;
}

// Takes the records `restore` applies to out one at a time, so that windows not yet
// restored keep painting their borders meanwhile and a re-entrant call never sees a
// half-emptied registry. The node's subclass is removed when the node goes, before
// `restore` repaints the window.
template <typename Restore>
void TakeRecords(bool (*applies)(const RoundedRecord&), Restore restore) noexcept {
    for (auto next = roundedRegistry.begin(); next != roundedRegistry.end();) {
        if (!applies(next->second)) {
            ++next;
            continue;
        }
        auto node = roundedRegistry.extract(next);
        node.mapped().hook.reset();
        restore(node.key());
        next = roundedRegistry.upper_bound(node.key());
    }
}

} // namespace

void SetRounded(HWND window, int32_t radius) noexcept {
    const bool known = FindRecord(window) != nullptr;
    RoundedRecord* record = RecordFor(window);
    if (record == nullptr) {
        return; // the region stays as it is, without following the size
    }
    if (!known && !record->hook) {
        roundedRegistry.erase(window); // nothing could follow it
        return;
    }
    record->border.radius = radius;
    if (record->bordered) {
        InvalidateRect(window, nullptr, TRUE); // along the new outline
    }
}

bool SetBorder(HWND window, const BorderParameters& border) noexcept {
    RoundedRecord* record = RecordFor(window);
    if (record == nullptr) {
        return false;
    }
    record->border = border;
    record->bordered = true;
    return true;
}

void ForgetRounded(HWND window) noexcept {
    roundedRegistry.erase(window);
}

void RestoreAllBorders() noexcept {
    TakeRecords([](const RoundedRecord& record) { return record.bordered; },
                &RestoreRectangularShape);
}

void ReleaseAllRounded() noexcept {
    TakeRecords([](const RoundedRecord&) { return true; }, [](HWND) {});
}

void RestoreRectangularShape(HWND window) noexcept {
    // The repaint runs the host's procedure for the object before it returns.
    frame::SetWindowRgn(window, nullptr, true);
    InvalidateRect(window, nullptr, TRUE);
    frame::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

} // namespace orvisa
