#include "rivelle/display/registry.h"

namespace rivelle {
namespace {

// A key is the handle as signed decimal text of its 32 bits: two keys are equal exactly
// when the handles' low 32 bits are.
uint32_t KeyOf(WindowId window) {
    return static_cast<uint32_t>(window);
}

// Takes a copy: the subroutine may destroy the record that holds the name.
void RunCopyOf(frame::Text name, DisplayEnvironment& env) {
    RunClickSubroutine(name, env);
}

} // namespace

// Plain loops rather than std::find_if, which the library unrolls fourfold.
std::vector<DisplayRecord>::iterator DisplayRegistry::FindKey(WindowId window) {
    auto record = records_.begin();
    while (record != records_.end() && KeyOf(record->window) != KeyOf(window)) {
        ++record;
    }
    return record;
}

DisplayRecord& DisplayRegistry::Add(WindowId window, const DisplayPlace& place,
                                    frame::TextView text, const DisplayLook& look, bool pressed) {
    lastWindow_ = window;
    const auto stale = FindKey(window);
    if (stale != records_.end()) {
        records_.erase(stale);
    }
    return records_.emplace_back(
        DisplayRecord{window, place, frame::Text(text), look, frame::Text(), pressed, nullptr});
}

DisplayRecord* DisplayRegistry::Find(WindowId window) {
    const auto found = FindKey(window);
    return found == records_.end() ? nullptr : &*found;
}

void DisplayRegistry::Forget(WindowId window) {
    const auto found = FindKey(window);
    if (found != records_.end() && found->window == window) {
        records_.erase(found);
    }
}

bool DisplayRegistry::Destroy(WindowId window, DisplayEnvironment& env) {
    const DisplayRecord* record = Find(window);
    if (record == nullptr) {
        return false;
    }
    // Its destruction frees the record: keep only the handle.
    const WindowId target = record->window;
    if (env.IsDisplayed(target)) {
        env.Destroy(target);
    }
    const auto found = FindKey(target);
    if (found != records_.end()) {
        // The window was gone already (or is no longer ours): forget it, touch nothing.
        records_.erase(found);
    }
    return true;
}

void DisplayRegistry::DestroyAll(DisplayEnvironment& env) {
    // Handles first, then destroy: each destruction changes the registry.
    for (int round = 0; round < 8 && !records_.empty(); ++round) {
        std::vector<WindowId> windows;
        windows.reserve(records_.size());
        for (const DisplayRecord& record : records_) {
            windows.push_back(record.window);
        }
        for (const WindowId window : windows) {
            Destroy(window, env);
        }
    }
    // Whatever would not go (a window another component keeps alive) loses our procedure.
    for (DisplayRecord& record : records_) {
        if (record.attachment) {
            record.attachment->Detach();
        }
    }
    records_.clear();
    lastWindow_ = 0;
}

WindowId DisplayRegistry::FindAt(const DisplayPlace& place) const {
    for (const DisplayRecord& record : records_) {
        if (record.place == place) {
            return record.window;
        }
    }
    return 0;
}

bool DisplayRegistry::SetText(WindowId window, frame::TextView text) {
    DisplayRecord* record = Find(window);
    if (record == nullptr) {
        return false;
    }
    record->text.assign(text);
    return true;
}

bool DisplayRegistry::SetOnClick(WindowId window, frame::TextView subroutine,
                                 DisplayEnvironment& env) {
    DisplayRecord* record = Find(window);
    if (record == nullptr) {
        return false;
    }
    // The conversion calls nothing of the host's: the record is still good.
    record->onClick = IsRunnableName(subroutine, env) ? frame::Text(subroutine) : frame::Text();
    return true;
}

void DisplayRegistry::Press(WindowId window, bool reaches, DisplayEnvironment& env,
                            frame::TextView link) {
    DisplayRecord* record = Find(window);
    if (record == nullptr || record->pressed) {
        return;
    }
    record->pressed = true;
    if (!reaches) {
        return;
    }
    if (IsRunnableName(link, env)) {
        RunCopyOf(frame::Text(link), env);
    } else if (!record->onClick.empty()) {
        RunCopyOf(record->onClick, env);
    }
}

void DisplayRegistry::Release(WindowId window) {
    if (DisplayRecord* record = Find(window)) {
        record->pressed = false;
    }
}

void DisplayRegistry::Click(WindowId window, DisplayEnvironment& env) {
    const DisplayRecord* record = Find(window);
    if (record != nullptr && record->window == window && !record->onClick.empty()) {
        RunCopyOf(record->onClick, env);
    }
}

DisplayContent DisplayRegistry::ContentOf(WindowId window) {
    if (const DisplayRecord* record = Find(window)) {
        return {record->text, record->look};
    }
    return {lastText_, DisplayLook{}};
}

bool IsRunnableName(frame::TextView name, DisplayEnvironment& env) {
    if (name.empty()) {
        return false;
    }
    const frame::Text bytes = env.HostBytes(name);
    return !bytes.empty() && bytes.find_first_of(L"\"\r\n") == frame::Text::npos;
}

void RunClickSubroutine(frame::TextView name, DisplayEnvironment& env) {
    if (!IsRunnableName(name, env)) {
        return;
    }
    frame::Text line = L"GoSub \"";
    line.append(name);
    line.push_back(L'"');
    env.RunScriptLine(line);
}

bool PointerInside(int32_t x, int32_t y, int32_t right, int32_t bottom) {
    return 0 <= x && x < right && 0 <= y && y < bottom;
}

} // namespace rivelle
