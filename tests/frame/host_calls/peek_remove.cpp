// Must fail: PeekMessageW (PM_REMOVE delivers the messages other threads sent)
namespace sample {
bool Take(MSG& message) {
    return PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) != 0;
}
} // namespace sample
