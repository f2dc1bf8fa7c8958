// Must fail: DefDlgProcW (a dialog's default procedure)
namespace sample {
LRESULT Default(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(dialog, message, wParam, lParam);
}
} // namespace sample
