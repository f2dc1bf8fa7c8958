// Must fail: UpdateWindow (its address handed to CallHost past the wrapper)
namespace sample {
void Update(HWND window) {
    frame::CallHost(&UpdateWindow, window);
}
} // namespace sample
