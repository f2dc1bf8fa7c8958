// Must fail: ShowWindow (a bare call)
namespace sample {
void Show(HWND window) {
    ShowWindow(window, SW_SHOW);
}
} // namespace sample
