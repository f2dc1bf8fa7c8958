// Must fail: MessageBoxA (the ANSI form, which has no wrapper)
namespace sample {
void Tell(HWND owner) {
    MessageBoxA(owner, "text", "caption", MB_OK);
}
} // namespace sample
