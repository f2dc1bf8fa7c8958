// libFuzzer target for the display registry: a script of actions, clicks and destructions in
// which host code re-enters at every call out (a subroutine, a window's destruction) and acts
// on the registry again. Nothing may fault (ASan sees a record kept across a call out), no two
// records share a key, and unloading leaves nothing behind.
#include "rivelle/display/registry.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

using rivelle::DisplayRegistry;
using rivelle::WindowId;

[[noreturn]] void Fail() {
    std::abort();
}

struct Script {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool Done() const { return at >= size; }
    uint8_t Next() { return at < size ? data[at++] : 0; }
};

// A few windows, some of them sharing the low 32 bits of their handles.
WindowId WindowOf(uint8_t byte) {
    const WindowId low = 1 + byte % 6;
    if constexpr (sizeof(WindowId) > 4) {
        return (byte & 0x80) != 0 ? (WindowId{1} << 32) | low : low;
    }
    return low;
}

struct Parts final : rivelle::DisplayAttachment {
    void Detach() noexcept override {}
};

class Environment final : public rivelle::DisplayEnvironment {
public:
    Environment(DisplayRegistry& registry, Script& script) : registry_(registry), script_(script) {}

    std::set<WindowId> displayed;

    void Step();

    bool IsDisplayed(WindowId window) override { return displayed.count(window) != 0; }
    void Destroy(WindowId window) override {
        ReEnter();
        displayed.erase(window);
        registry_.Forget(window);
    }
    frame::Text HostBytes(frame::TextView text) override { return frame::Text(text); }
    void RunScriptLine(frame::TextView) override { ReEnter(); }

private:
    void ReEnter() {
        if (depth_ < 3 && (script_.Next() & 1) != 0) {
            ++depth_;
            Step();
            --depth_;
        }
    }

    DisplayRegistry& registry_;
    Script& script_;
    int depth_ = 0;
};

void CheckKeys(const DisplayRegistry& registry) {
    std::set<uint32_t> keys;
    for (const rivelle::DisplayRecord& record : registry.Records()) {
        if (!keys.insert(static_cast<uint32_t>(record.window)).second) {
            Fail();
        }
    }
}

DisplayRegistry* current = nullptr;

void Environment::Step() {
    DisplayRegistry& registry = *current;
    const uint8_t operation = script_.Next();
    const WindowId window = WindowOf(script_.Next());
    const rivelle::DisplayPlace place{operation & 1, 0, 10, 10};
    switch (operation % 9) {
    case 0: {
        rivelle::DisplayRecord& record = registry.Add(window, place, L"text", {});
        record.attachment = std::make_unique<Parts>();
        displayed.insert(window);
        break;
    }
    case 1:
        registry.Destroy(window, *this);
        break;
    case 2:
        registry.Forget(window);
        break;
    case 3:
        registry.SetOnClick(window, (operation & 2) != 0 ? L"Clicked" : L"", *this);
        break;
    case 4:
        registry.Press(window, (operation & 2) != 0, *this);
        break;
    case 5:
        registry.Release(window);
        break;
    case 6:
        registry.Click(window, *this);
        break;
    case 7:
        registry.ContentOf(window);
        registry.FindAt(place);
        break;
    default:
        registry.DestroyAll(*this);
        if (!registry.Records().empty() || registry.LastWindow() != 0) {
            Fail();
        }
        break;
    }
    CheckKeys(registry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DisplayRegistry registry;
    current = &registry;
    Script script{data, size};
    Environment env(registry, script);
    while (!script.Done()) {
        env.Step();
    }
    registry.DestroyAll(env);
    if (!registry.Records().empty()) {
        Fail();
    }
    current = nullptr;
    return 0;
}
