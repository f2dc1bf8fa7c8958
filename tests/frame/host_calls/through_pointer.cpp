// Must fail: DefWindowProcW (its address taken, then called through it)
namespace sample {
LRESULT Default(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto procedure = &DefWindowProcW;
    return procedure(window, message, wParam, lParam);
}
} // namespace sample
