#include "orvisa/border_windows.h"

#include "frame/handles.h"
#include "frame/host_calls.h"
#include "frame/plugin.h"
#include "orvisa/rounded_drawing.h"

#include <map>
#include <new>
#include <optional>

namespace orvisa {
namespace {

// Touched only on the host's user-interface thread, which owns the bordered windows.
std::map<HWND, BorderRecord> borderRegistry;

constexpr UINT_PTR kBorderSubclassId = 1;

std::optional<BorderParameters> FindBorder(HWND window) noexcept {
    const auto found = borderRegistry.find(window);
    if (found == borderRegistry.end()) {
        return std::nullopt;
    }
    return found->second.border;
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
    if (const std::optional<BorderParameters> border = FindBorder(message.window)) {
        DrawBorderNow(message.window, *border);
    }
    return result;
}

// The frame removes the subclass after this; a later window that gets the same handle must
// not be taken for this one.
LRESULT ForgetDestroyedWindow(const frame::SubclassMessage& message) noexcept {
    const LRESULT result = message.Forward();
    auto node = borderRegistry.extract(message.window);
    if (!node.empty()) {
        node.mapped().hook.release();
    }
    return result;
}

LRESULT BorderSubclass(const frame::SubclassMessage& message) {
    switch (message.message) {
    case WM_PAINT:
        return PaintWithBorder(message);
    case WM_NCDESTROY:
        return ForgetDestroyedWindow(message);
    default:
        return message.Forward();
    }
}

// Takes the records out one at a time, so that windows not yet restored keep painting their
// borders meanwhile and a re-entrant call never sees a half-emptied registry. The node's
// subclass is removed when the node goes, before `restore` repaints the window.
template <typename Restore>
void TakeEveryRecord(Restore restore) noexcept {
    while (!borderRegistry.empty()) {
        auto node = borderRegistry.extract(borderRegistry.begin());
        node.mapped().hook.reset();
        restore(node.key());
    }
}

} // namespace

bool SetBorder(HWND window, const BorderParameters& border) noexcept {
    auto found = borderRegistry.find(window);
    if (found == borderRegistry.end()) {
        try {
            found = borderRegistry.try_emplace(window).first;
        } catch (const std::bad_alloc&) {
            return false;
        }
        // Refused for a window of another thread or process: the record stays without one.
        found->second.hook =
            frame::unique_subclass::Install<&BorderSubclass>(window, kBorderSubclassId);
    }
    found->second.border = border;
    return true;
}

void ForgetBorder(HWND window) noexcept {
    borderRegistry.erase(window);
}

void RestoreAllBorders() noexcept {
    TakeEveryRecord(&RestoreRectangularShape);
}

void ReleaseAllBorders() noexcept {
    TakeEveryRecord([](HWND) {});
}

void RestoreRectangularShape(HWND window) noexcept {
    // The repaint runs the host's procedure for the object before it returns.
    frame::SetWindowRgn(window, nullptr, true);
    InvalidateRect(window, nullptr, TRUE);
    frame::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

} // namespace orvisa
