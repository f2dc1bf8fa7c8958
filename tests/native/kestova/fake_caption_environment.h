#pragma once
// A caption environment that records what the operations send to DWM and publish, and
// answers each attribute call with the result a test asks for.
#include "kestova/caption.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestova {

struct AttributeCall {
    WindowId window;
    uint32_t attribute;
    uint32_t value;
    bool operator==(const AttributeCall&) const = default;
};

using Writes = std::vector<std::pair<std::wstring, std::wstring>>;

class FakeCaptionEnvironment final : public CaptionEnvironment {
public:
    bool dwmAvailable = true;
    int loadAttempts = 0;
    WindowId hostWindow = 0x1000;
    std::vector<AttributeCall> calls;
    Writes writes; // variables and status, in order; the status as "status"
    std::map<std::pair<WindowId, uint32_t>, int32_t> results; // window 0: any window
    std::function<void(const std::wstring& name)> duringWrite;
    std::set<WindowId> closed;                     // every other handle names a window
    std::optional<int32_t> colorizationResult = 0; // nothing: no such function
    uint32_t colorization = 0xC40078D7;

    bool LoadDwmFunction() override {
        ++loadAttempts;
        return dwmAvailable;
    }
    WindowId HostWindow() override { return hostWindow; }
    bool IsWindow(WindowId window) override { return !closed.contains(window); }
    int32_t SetWindowAttribute(WindowId window, uint32_t attribute, uint32_t value) override {
        calls.push_back({window, attribute, value});
        for (const WindowId key : {window, WindowId{0}}) {
            const auto found = results.find({key, attribute});
            if (found != results.end()) {
                return found->second;
            }
        }
        return 0;
    }
    std::optional<int32_t> GetColorizationColour(uint32_t& colour) override {
        colour = colorization;
        return colorizationResult;
    }
    void SetHostVariable(frame::TextView name, frame::TextView value) override {
        Record(std::wstring(name), std::wstring(value));
    }
    void ReportStatus(frame::TextView message) override {
        Record(L"status", std::wstring(message));
    }

    std::wstring Status() const {
        for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
            if (it->first == L"status") {
                return it->second;
            }
        }
        return L"<none>";
    }
    void Forget() {
        calls.clear();
        writes.clear();
    }

private:
    void Record(std::wstring name, std::wstring value) {
        writes.emplace_back(name, std::move(value));
        if (duringWrite) {
            duringWrite(name);
        }
    }
};

inline constexpr int32_t kFailed = static_cast<int32_t>(0x80004005); // E_FAIL

} // namespace kestova
