#pragma once
// The recording stand-in dwmapi.dll as the plug-in sees it, for the tests and the bench.
#include "fake_dwmapi.h"

#include <string>
#include <vector>

namespace kestova_test {

// dwmapi.dll in the system directory, where the plug-in loads it from.
std::wstring SystemDwmPath();

// The stand-in dwmapi.dll, loaded (or found loaded) from the system directory. Holds its own
// reference until Release, so that the stand-in's records outlive a plug-in's unload.
class FakeDwmLibrary {
public:
    FakeDwmLibrary();
    ~FakeDwmLibrary();
    FakeDwmLibrary(const FakeDwmLibrary&) = delete;
    FakeDwmLibrary& operator=(const FakeDwmLibrary&) = delete;

    // False when the system's dwmapi.dll is not the stand-in (not installed, or no override).
    bool IsStandIn() const { return reset_ != nullptr; }
    void Reset() const { reset_(); }
    void Answer(HWND window, DWORD attribute, HRESULT result) const {
        answer_(window, attribute, result);
    }
    std::vector<fake_dwm::Call> Calls() const;
    bool HideExport(bool hide, const char* name = "DwmSetWindowAttribute") const {
        return hideExport_(name, hide) != FALSE;
    }
    void Colorization(DWORD colour, HRESULT result) const { colorization_(colour, result); }
    HMODULE Module() const { return module_; }
    void Release();

private:
    HMODULE module_ = nullptr;
    fake_dwm::ResetFn reset_ = nullptr;
    fake_dwm::AnswerFn answer_ = nullptr;
    fake_dwm::CallCountFn callCount_ = nullptr;
    fake_dwm::GetCallFn getCall_ = nullptr;
    fake_dwm::HideExportFn hideExport_ = nullptr;
    fake_dwm::ColorizationFn colorization_ = nullptr;
};

} // namespace kestova_test
