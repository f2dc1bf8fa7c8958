// A dwmapi.dll for the tests: records every DwmSetWindowAttribute call and answers with the
// HRESULT a test asked for. Installed into the test prefix's system directory.
#include "fake_dwmapi.h"

#include "kestova/dwm_attributes.h"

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
DWORD colorization = fake_dwm::kDefaultColorization;
HRESULT colorizationResult = S_OK;

// An export that can be hidden, and its address while it is.
struct Hideable {
    const char* name;
    DWORD hiddenFunction;
};
std::array<Hideable, 2> hideable{{{"DwmSetWindowAttribute", 0}, {"DwmGetColorizationColor", 0}}};

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// The export address table entry of an export; a zero entry is not found.
DWORD* ExportEntry(const char* name) {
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
        if (std::strcmp(reinterpret_cast<const char*>(base + names[i]), name) == 0) {
            return &functions[ordinals[i]];
        }
    }
    return nullptr;
}

bool WriteExportEntry(DWORD* entry, DWORD value) {
    DWORD protection = 0;
    if (entry == nullptr || !VirtualProtect(entry, sizeof(*entry), PAGE_READWRITE, &protection)) {
        return false;
    }
    *entry = value;
    VirtualProtect(entry, sizeof(*entry), protection, &protection);
    return true;
}

BOOL Hide(Hideable& hideableExport, BOOL hide) {
    DWORD* entry = ExportEntry(hideableExport.name);
    if (entry == nullptr) {
        return FALSE;
    }
    if (hide && hideableExport.hiddenFunction == 0) {
        hideableExport.hiddenFunction = *entry;
        return WriteExportEntry(entry, 0);
    }
    if (!hide && hideableExport.hiddenFunction != 0) {
        const DWORD function = hideableExport.hiddenFunction;
        hideableExport.hiddenFunction = 0;
        return WriteExportEntry(entry, function);
    }
    return TRUE;
}

// What Windows 11 22H2 answers without a test's answer: it knows kestova's attributes, each
// with a 4-byte value, and refuses every other.
HRESULT SystemAnswer(DWORD attribute, DWORD size) {
    return kestova::DwmAttributeName(attribute) && size == sizeof(DWORD) ? S_OK : E_INVALIDARG;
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
    return SystemAnswer(attribute, size);
}

HRESULT WINAPI DwmGetColorizationColor(DWORD* colour, BOOL* opaqueBlend) {
    if (colour == nullptr || opaqueBlend == nullptr) {
        return E_POINTER;
    }
    if (SUCCEEDED(colorizationResult)) {
        *colour = colorization;
        *opaqueBlend = FALSE;
    }
    return colorizationResult;
}

void WINAPI FakeDwm_Reset() {
    callCount = 0;
    answerCount = 0;
    colorization = fake_dwm::kDefaultColorization;
    colorizationResult = S_OK;
    for (Hideable& hideableExport : hideable) {
        Hide(hideableExport, FALSE);
    }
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

BOOL WINAPI FakeDwm_HideExport(const char* name, BOOL hide) {
    for (Hideable& hideableExport : hideable) {
        if (name != nullptr && std::strcmp(hideableExport.name, name) == 0) {
            return Hide(hideableExport, hide);
        }
    }
    return FALSE;
}

void WINAPI FakeDwm_Colorization(DWORD colour, HRESULT result) {
    colorization = colour;
    colorizationResult = result;
}

} // extern "C"
