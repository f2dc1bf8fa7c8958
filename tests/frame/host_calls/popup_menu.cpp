// Must fail: TrackPopupMenuEx (a menu's message loop)
namespace sample {
BOOL Menu(HMENU menu, HWND owner) {
    return TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, owner, nullptr);
}
} // namespace sample
