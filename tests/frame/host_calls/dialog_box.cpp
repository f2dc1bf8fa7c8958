// Must fail: DialogBoxParamW (through the macro name DialogBoxW)
namespace sample {
INT_PTR Ask(HINSTANCE instance, HWND owner, DLGPROC procedure) {
    return DialogBoxW(instance, L"ASK", owner, procedure);
}
} // namespace sample
