// Must fail: SetFocus (qualified with the global scope)
namespace sample {
void Focus(HWND window) {
    ::SetFocus(window);
}
} // namespace sample
