// Stands in for the system's Character Map: waits until the test lets it go, then appends
// its own path to a file in the temporary folder, so the test sees which copy ran and that
// the editor did not wait for it.
#include <windows.h>

#include <string>

int main() {
    if (HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, L"rivelle-fake-charmap-go")) {
        WaitForSingleObject(go, 10000);
        CloseHandle(go);
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring marker = std::wstring(temp) + L"rivelle-fake-charmap.txt";
    HANDLE file = CreateFileW(marker.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    const std::wstring line = std::wstring(self) + L"\n";
    DWORD written = 0;
    WriteFile(file, line.c_str(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written,
              nullptr);
    CloseHandle(file);
    return 0;
}
