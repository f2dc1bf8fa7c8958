// Must fail: SendMessageW (to the host's window)
namespace sample {
void Tell(HWND window) {
    SendMessageW(GetParent(window), WM_COMMAND, 0, 0);
}
} // namespace sample
