// A dwmapi.dll for the tests: records every DwmSetWindowAttribute call and answers with the
// HRESULT a test asked for. Installed into the test prefix's system directory.
#include "fake_dwmapi.h"

#include <array>
#include <cstring>

namespace {

struct Answer {
    HWND window;
    DWORD attribute;
    HRESULT result;
};

std::array<fake_dwm::Call, fake_dwm::kCapacity> calls;
LONG callCount = 0;
std::array<Answer, 64> answers;
size_t answerCount = 0;
DWORD hiddenFunction = 0; // the export's address while it is hidden

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// The export address table entry of DwmSetWindowAttribute; a zero entry is not found.
DWORD* ExportEntry() {
    auto* base = reinterpret_cast<BYTE*>(ThisModule());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    auto* functions = reinterpret_cast<DWORD*>(base + exports->AddressOfFunctions);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        if (std::strcmp(reinterpret_cast<const char*>(base + names[i]), "DwmSetWindowAttribute") ==
            0) {
            return &functions[ordinals[i]];
        }
    }
    return nullptr;
}

bool WriteExportEntry(DWORD value) {
    DWORD* entry = ExportEntry();
    DWORD protection = 0;
    if (entry == nullptr || !VirtualProtect(entry, sizeof(*entry), PAGE_READWRITE, &protection)) {
        return false;
    }
    *entry = value;
    VirtualProtect(entry, sizeof(*entry), protection, &protection);
    return true;
}

BOOL Hide(BOOL hide) {
    DWORD* entry = ExportEntry();
    if (entry == nullptr) {
        return FALSE;
    }
    if (hide && hiddenFunction == 0) {
        hiddenFunction = *entry;
        return WriteExportEntry(0);
    }
    if (!hide && hiddenFunction != 0) {
        const DWORD function = hiddenFunction;
        hiddenFunction = 0;
        return WriteExportEntry(function);
    }
    return TRUE;
}

} // namespace

extern "C" {

HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    if (callCount < fake_dwm::kCapacity) {
        DWORD copied = 0;
        if (size == sizeof(copied) && value != nullptr) {
            std::memcpy(&copied, value, sizeof(copied));
        }
        calls[static_cast<size_t>(callCount)] = {window, attribute, copied, size};
    }
    ++callCount;
    for (size_t i = answerCount; i-- > 0;) {
        const Answer& answer = answers[i];
        if ((answer.window == nullptr || answer.window == window) &&
            (answer.attribute == 0 || answer.attribute == attribute)) {
            return answer.result;
        }
    }
    return S_OK;
}

void WINAPI FakeDwm_Reset() {
    callCount = 0;
    answerCount = 0;
    Hide(FALSE);
}

void WINAPI FakeDwm_Answer(HWND window, DWORD attribute, HRESULT result) {
    if (answerCount < answers.size()) {
        answers[answerCount++] = {window, attribute, result};
    }
}

LONG WINAPI FakeDwm_CallCount() {
    return callCount;
}

BOOL WINAPI FakeDwm_GetCall(LONG index, fake_dwm::Call* call) {
    if (index < 0 || index >= callCount || index >= fake_dwm::kCapacity || call == nullptr) {
        return FALSE;
    }
    *call = calls[static_cast<size_t>(index)];
    return TRUE;
}

BOOL WINAPI FakeDwm_HideExport(BOOL hide) {
    return Hide(hide);
}

} // extern "C"
