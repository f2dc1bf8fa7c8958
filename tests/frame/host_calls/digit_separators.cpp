// Must fail: SetWindowPos (on a line with digit separators)
namespace sample {
void Place(HWND window) {
    SetWindowPos(window, nullptr, 1'000, 2'000, 0, 0, SWP_NOSIZE);
}
} // namespace sample
