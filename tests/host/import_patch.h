#pragma once
// Points one imported function of a loaded module at a replacement of the test's, for the
// system failures that cannot be brought about for real (the system refusing a call the
// plug-in makes with valid arguments). The module's import table is put back on destruction.
#include <windows.h>

namespace standin {

class ImportPatch {
public:
    // `library` and `function` as the module imports them (by name), for example
    // "user32.dll" and "SetWindowRgn". Active() tells whether the entry was found.
    ImportPatch(HMODULE module, const char* library, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    bool Active() const { return slot_ != nullptr; }
    // What the entry held before: the system's own function.
    void* Original() const { return original_; }

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

} // namespace standin
