// Runs orvisa in a program for which Wine's overrides disable GDI+, lets GDI+ appear half
// way, and writes what each action did to the file named by its argument.
#include "host/standin_host.h"
#include "tests/orvisa/gdiplus_override.h"
#include "tests/orvisa/window_probe.h"

#include <fstream>
#include <string>

namespace {

using orvisa_test::HandleText;
using standin::Host;
using standin::ParamBlock;

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

bool GdiplusLoads() {
    wchar_t directory[MAX_PATH] = {};
    GetSystemDirectoryW(directory, MAX_PATH);
    HMODULE module = LoadLibraryW((std::wstring(directory) + L"\\gdiplus.dll").c_str());
    if (module == nullptr) {
        return false;
    }
    FreeLibrary(module);
    return true;
}

class Probe {
public:
    Probe(Host& host, HWND object, std::ofstream& log) : host_(host), object_(object), log_(log) {
        procedure_ = orvisa_test::Procedure(object);
    }

    void Run(const char* name, int32_t id, ParamBlock parameters) {
        host_.ClearLog();
        const int32_t result = host_.Exec(id, parameters);
        log_ << name << ' ' << result << ' '
             << Narrow(host_.Variable(L"[Orvisa.LastError]").value_or(L"-"));
        log_ << " region=" << (orvisa_test::WindowRegion(object_) ? "yes" : "no");
        log_ << " procedure="
             << (orvisa_test::Procedure(object_) == procedure_ ? "kept" : "replaced");
        if (id == 2 && result == 1) {
            const COLORREF pixel = orvisa_test::PaintedPixel(object_, 100, 2);
            log_ << " pixel=" << int(GetRValue(pixel)) << ',' << int(GetGValue(pixel)) << ','
                 << int(GetBValue(pixel));
        }
        log_ << '\n';
    }

private:
    Host& host_;
    HWND object_;
    std::ofstream& log_;
    LONG_PTR procedure_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    std::ofstream log(argv[1]);
    Host host;
    if (!host.Load(L"orvisa.dll")) {
        log << "orvisa.dll does not load\n";
        return 1;
    }
    host.Init();
    host.Register();
    HWND object = host.CreateChild(20, 20, 200, 100);
    const std::wstring handle = HandleText(object);
    Probe probe(host, object, log);

    log << "gdiplus " << (GdiplusLoads() ? "present" : "absent") << '\n';
    probe.Run("smooth", 1, ParamBlock{handle, L"20"});
    probe.Run("border", 2, ParamBlock{handle, L"20", L"10", L"255,0,0"});
    probe.Run("smooth", 1, ParamBlock{handle, L"20"});
    probe.Run("undo", 3, ParamBlock{handle});
    log << "gdiplus " << (orvisa_test::EnableGdiplusForProbe() ? "enabled" : "still disabled")
        << '\n';
    probe.Run("smooth", 1, ParamBlock{handle, L"20"});
    probe.Run("border", 2, ParamBlock{handle, L"20", L"10", L"255,0,0"});
    probe.Run("undo", 3, ParamBlock{handle});
    return 0;
}
