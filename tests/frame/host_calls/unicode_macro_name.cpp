// Must fail: DispatchMessageW (through the UNICODE macro name DispatchMessage)
namespace sample {
void Dispatch(const MSG& message) {
    DispatchMessage(&message);
}
} // namespace sample
