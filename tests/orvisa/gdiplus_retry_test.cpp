// GDI+ missing when orvisa first needs it, and appearing later in the same process.
#include "frame/handles.h"
#include "host/standin_host.h"
#include "tests/orvisa/gdiplus_override.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadLines(const std::wstring& path) {
    std::ifstream in(std::string(path.begin(), path.end()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Runs the probe program and returns its exit code, or -1 when it did not finish.
DWORD RunProbe(const std::wstring& logPath) {
    const std::wstring program = standin::Host::BesideExecutable(orvisa_test::kGdiplusProbeExe);
    std::wstring commandLine = L"\"" + program + L"\" \"" + logPath + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return static_cast<DWORD>(-1);
    }
    CloseHandle(process.hThread);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60'000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 3);
    }
    CloseHandle(process.hProcess);
    return code;
}

TEST(OrvisaGdiplus, MissingGdiplusIsReportedAndLoadedOnTheFirstCallAfterItAppears) {
    orvisa_test::RemoveProbeOverrides();
    ASSERT_TRUE(orvisa_test::DisableGdiplusForProbe());
    const frame::scope_exit removeOverrides([] { orvisa_test::RemoveProbeOverrides(); });
    wchar_t directory[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, directory), 0u);
    const std::wstring logPath = std::wstring(directory) + L"orvisa_gdiplus_probe_" +
                                 std::to_wstring(GetCurrentProcessId()) + L".log";
    const frame::scope_exit removeLog([&] { DeleteFileW(logPath.c_str()); });

    ASSERT_EQ(RunProbe(logPath), 0u);
    const std::vector<std::string> expected{
        "gdiplus absent",
        "smooth 0 Failed to initialize GDI+ region=no procedure=kept",
        "border 0 Failed to initialize GDI+ region=no procedure=kept",
        "smooth 0 Failed to initialize GDI+ region=no procedure=kept",
        "undo 1 OK region=no procedure=kept",
        "gdiplus enabled",
        "smooth 1 OK region=yes procedure=replaced", // it follows the size
        "border 1 OK region=yes procedure=replaced pixel=255,0,0",
        "undo 1 OK region=no procedure=kept",
    };
    EXPECT_EQ(ReadLines(logPath), expected);
}

} // namespace
