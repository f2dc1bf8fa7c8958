// Must fail: GetWindowTextW (through the UNICODE macro name GetWindowText)
namespace sample {
int Text(HWND window, wchar_t* into, int size) {
    return GetWindowText(window, into, size);
}
} // namespace sample
