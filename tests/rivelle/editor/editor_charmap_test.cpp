// "Char Map" starts the system directory's charmap.exe by its full path, without waiting for
// it and without keeping its handles; a charmap.exe planted in the current directory is not
// the one that runs.
#include "editor_support.h"

#include <vector>

namespace {

using namespace editor_test;
using standin::ParamBlock;

const auto* const desktop =
    ::testing::AddGlobalTestEnvironment(new standin::PrivateDesktopEnvironment);

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

std::wstring CurrentFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

std::wstring MarkerPath() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"rivelle-fake-charmap.txt";
}

// The paths the fake wrote, one a line.
std::wstring MarkerText() {
    HANDLE file = CreateFileW(MarkerPath().c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return L"";
    }
    wchar_t buffer[1024] = {};
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer - sizeof(wchar_t), &read, nullptr);
    CloseHandle(file);
    return std::wstring(buffer, read / sizeof(wchar_t));
}

DWORD HandleCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

TEST_F(EditorTest, CharMapRunsTheSystemCopyWithoutWaitingOrKeepingHandles) {
    const std::wstring fake = standin::Host::BesideExecutable(L"rivelle_fake_charmap.exe");
    const std::wstring systemCopy = SystemFolder() + L"\\charmap.exe";
    const std::wstring plantedCopy = CurrentFolder() + L"\\charmap.exe";
    ASSERT_EQ(GetFileAttributesW(systemCopy.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the prefix has a charmap.exe of its own";
    ASSERT_TRUE(CopyFileW(fake.c_str(), systemCopy.c_str(), TRUE));
    ASSERT_TRUE(CopyFileW(fake.c_str(), plantedCopy.c_str(), FALSE));
    DeleteFileW(MarkerPath().c_str());
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, L"rivelle-fake-charmap-go");
    ASSERT_NE(go, nullptr);

    DWORD handlesBefore = 0, handlesAfter = 0;
    bool ranBeforeReturn = true;
    ParamBlock parameters = NineSlots({});
    Edit(parameters, [&](Dialog dialog) {
        handlesBefore = HandleCount();
        dialog.Press(layout::kCharMapButton);
        handlesAfter = HandleCount();
        ranBeforeReturn = !MarkerText().empty(); // the fake is still waiting for `go`
        dialog.Press(layout::kCancelButton);
    });
    SetEvent(go);
    std::wstring ran;
    for (int i = 0; i < 100 && ran.empty(); ++i) { // up to ten seconds for the process
        Sleep(100);
        ran = MarkerText();
    }
    CloseHandle(go);
    DeleteFileW(plantedCopy.c_str());
    DeleteFileW(systemCopy.c_str());
    DeleteFileW(MarkerPath().c_str());

    EXPECT_FALSE(ranBeforeReturn) << "the editor waited for Character Map";
    EXPECT_EQ(handlesAfter, handlesBefore) << "process or thread handle kept";
    // A 32-bit process on 64-bit Windows sees its system folder redirected to SysWOW64.
    wchar_t wow64[MAX_PATH] = {};
    const UINT wow64Length = GetSystemWow64DirectoryW(wow64, MAX_PATH);
    std::vector<std::wstring> expected = {systemCopy + L"\n"};
    if (wow64Length != 0) {
        expected.push_back(std::wstring(wow64) + L"\\charmap.exe\n");
    }
    for (std::wstring* text : {&ran, &expected[0], &expected.back()}) {
        CharLowerBuffW(text->data(), static_cast<DWORD>(text->size()));
    }
    EXPECT_TRUE(ran == expected[0] || ran == expected.back()) << ran;
}

} // namespace
