#include "fake_dwm_library.h"

namespace kestova_test {
namespace {

template <typename Fn>
Fn Resolve(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

std::wstring SystemDwmPath() {
    wchar_t directory[MAX_PATH] = {};
    GetSystemDirectoryW(directory, MAX_PATH);
    return std::wstring(directory) + L"\\dwmapi.dll";
}

FakeDwmLibrary::FakeDwmLibrary() : module_(LoadLibraryW(SystemDwmPath().c_str())) {
    if (module_ == nullptr) {
        return;
    }
    reset_ = Resolve<fake_dwm::ResetFn>(module_, "FakeDwm_Reset");
    answer_ = Resolve<fake_dwm::AnswerFn>(module_, "FakeDwm_Answer");
    callCount_ = Resolve<fake_dwm::CallCountFn>(module_, "FakeDwm_CallCount");
    getCall_ = Resolve<fake_dwm::GetCallFn>(module_, "FakeDwm_GetCall");
    hideExport_ = Resolve<fake_dwm::HideExportFn>(module_, "FakeDwm_HideExport");
    colorization_ = Resolve<fake_dwm::ColorizationFn>(module_, "FakeDwm_Colorization");
    if (!answer_ || !callCount_ || !getCall_ || !hideExport_ || !colorization_) {
        reset_ = nullptr;
    }
    if (reset_ != nullptr) {
        reset_();
    }
}

FakeDwmLibrary::~FakeDwmLibrary() {
    Release();
}

void FakeDwmLibrary::Release() {
    if (module_ != nullptr) {
        FreeLibrary(module_);
        module_ = nullptr;
    }
}

std::vector<fake_dwm::Call> FakeDwmLibrary::Calls() const {
    std::vector<fake_dwm::Call> calls(static_cast<size_t>(callCount_()));
    for (size_t i = 0; i < calls.size(); ++i) {
        getCall_(static_cast<LONG>(i), &calls[i]);
    }
    return calls;
}

} // namespace kestova_test
