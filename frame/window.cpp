#include "window.h"

namespace frame {

LRESULT WindowMessage::Default() const noexcept {
    return frame::DefWindowProcW(window, message, wParam, lParam);
}

WindowClass::WindowClass(const wchar_t* name, WNDPROC procedure,
                         const WindowClassOptions& options) noexcept
    : name_(name), procedure_(procedure),
      instance_(options.instance != nullptr ? options.instance : ModuleHandle()),
      policy_(options.policy) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = options.style;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = options.windowBytes;
    windowClass.hInstance = instance_;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = options.background;
    windowClass.lpszClassName = name;
    registered_ = Register(windowClass);
    if (registered_) {
        available_ = true;
        return;
    }
    // Registered already: by an outer window of the same class, which owns it. A class of
    // that name with another procedure would send our windows to foreign code.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    available_ = GetClassInfoExW(instance_, name, &existing) && existing.lpfnWndProc == procedure &&
                 existing.cbWndExtra >= windowClass.cbWndExtra;
}

bool WindowClass::Register(const WNDCLASSEXW& windowClass) noexcept {
    if (RegisterClassExW(&windowClass) != 0) {
        return true;
    }
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    return policy_ != nullptr && GetClassInfoExW(instance_, name_, &existing) &&
           existing.lpfnWndProc != procedure_ && policy_->reclaim(*this, existing) &&
           RegisterClassExW(&windowClass) != 0;
}

WindowClass::~WindowClass() {
    // A class left behind by an unloaded plug-in would point at code that is gone.
    if (!registered_) {
        return;
    }
    if (policy_ != nullptr) {
        policy_->unregister(*this);
    } else {
        UnregisterClassW(name_, instance_);
    }
}

ModalEnd RunModalLoop(HWND dialog, const bool& done) noexcept {
    MSG message;
    while (!done) {
        // The messages of the host's windows are dispatched too: in the host's state.
        const BOOL got = frame::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The host's own loop must see it to end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return ModalEnd::Quit;
        }
        if (got == -1) {
            return ModalEnd::Failed;
        }
        if (dialog == nullptr || !IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            frame::DispatchMessageW(&message);
        }
    }
    return ModalEnd::Done;
}

Dpi ScreenDpi() noexcept {
    const unique_hdc_window screen(nullptr);
    Dpi dpi;
    if (screen) {
        const int x = GetDeviceCaps(screen.get(), LOGPIXELSX);
        const int y = GetDeviceCaps(screen.get(), LOGPIXELSY);
        dpi.x = x > 0 ? x : 96;
        dpi.y = y > 0 ? y : 96;
    }
    return dpi;
}

MessageFont::MessageFont() noexcept {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        created_.reset(CreateFontIndirectW(&metrics.lfMessageFont));
    }
    if (!created_) {
        fallback_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
}

HMODULE LoadSystemLibrary(const wchar_t* fileName) noexcept {
    try {
        const Text path = SystemPath(fileName);
        return path.empty() ? nullptr : LoadLibraryW(path.c_str());
    } catch (...) {
        return nullptr;
    }
}

} // namespace frame
