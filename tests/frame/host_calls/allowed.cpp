// Must compile: what plug-in code may write under the host-call rule.
namespace sample {

LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    frame::ShowWindow(window, SW_HIDE); // the wrapper
    frame::SetWindowPos(window, nullptr, 1'000, 2'000, 0, 0, SWP_NOSIZE);
    const wchar_t* text = L"DestroyWindow(window)"; // a literal
    (void)text;                                     // SetWindowPos(...) in a comment
    MSG queued{};
    while (frame::PeekMessageW(&queued, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        frame::DispatchMessageW(&queued);
    }
    SetWindowLongPtrW(window, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(frame::SystemDefaultProcedure()));
    return frame::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace sample
