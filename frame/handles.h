#pragma once
// Small owners for Win32 handles in the manner of WIL: each handle has exactly one owner, so
// no early return leaks a DC, font, region, module or memory block.
#include "host_calls.h"

#include <windows.h>

#include <utility>

namespace frame {

template <typename Handle, auto Close, Handle Invalid = Handle{}>
class unique_any {
public:
    unique_any() noexcept = default;
    explicit unique_any(Handle handle) noexcept : handle_(handle) {}
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    unique_any(unique_any&& other) noexcept : handle_(other.release()) {}
    unique_any& operator=(unique_any&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    ~unique_any() { reset(); }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Invalid; }
    Handle release() noexcept { return std::exchange(handle_, Invalid); }
    void reset(Handle handle = Invalid) noexcept {
        const Handle old = std::exchange(handle_, handle);
        if (old != Invalid) {
            Close(old);
        }
    }
    // For out-parameters of creating functions; releases what was held first.
    Handle* put() noexcept {
        reset();
        return &handle_;
    }

private:
    Handle handle_ = Invalid;
};

namespace detail {
inline void DeleteGdiObject(HGDIOBJ object) noexcept {
    DeleteObject(object);
}
inline void ReleaseModule(HMODULE module) noexcept {
    FreeLibrary(module);
}
inline void Destroy(HWND window) noexcept {
    frame::DestroyWindow(window);
}
inline void DeleteMemoryDc(HDC dc) noexcept {
    DeleteDC(dc);
}
inline void CloseFile(HANDLE file) noexcept {
    CloseHandle(file);
}
} // namespace detail

using unique_hfont = unique_any<HFONT, detail::DeleteGdiObject>;
using unique_hbrush = unique_any<HBRUSH, detail::DeleteGdiObject>;
using unique_hpen = unique_any<HPEN, detail::DeleteGdiObject>;
using unique_hrgn = unique_any<HRGN, detail::DeleteGdiObject>;
using unique_hbitmap = unique_any<HBITMAP, detail::DeleteGdiObject>;
using unique_hmodule = unique_any<HMODULE, detail::ReleaseModule>;
using unique_hwnd = unique_any<HWND, detail::Destroy>;
using unique_hdc = unique_any<HDC, detail::DeleteMemoryDc>;
// Null when empty: CreateFileW's INVALID_HANDLE_VALUE is turned into null where it is opened.
using unique_file = unique_any<HANDLE, detail::CloseFile>;

// A DC from GetDC, given back with ReleaseDC to the window it came from.
class unique_hdc_window {
public:
    unique_hdc_window() noexcept = default;
    explicit unique_hdc_window(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    unique_hdc_window(const unique_hdc_window&) = delete;
    unique_hdc_window& operator=(const unique_hdc_window&) = delete;
    ~unique_hdc_window() {
        if (dc_ != nullptr) {
            ReleaseDC(window_, dc_);
        }
    }
    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// Puts the previously selected object back into a DC.
class unique_select_object {
public:
    unique_select_object(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), previous_(SelectObject(dc, object)) {}
    unique_select_object(const unique_select_object&) = delete;
    unique_select_object& operator=(const unique_select_object&) = delete;
    ~unique_select_object() {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) {
            SelectObject(dc_, previous_);
        }
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

template <typename F>
class scope_exit {
public:
    explicit scope_exit(F action) noexcept : action_(std::move(action)) {}
    scope_exit(const scope_exit&) = delete;
    scope_exit& operator=(const scope_exit&) = delete;
    ~scope_exit() {
        if (armed_) {
            action_();
        }
    }
    void release() noexcept { armed_ = false; }

private:
    F action_;
    bool armed_ = true;
};

} // namespace frame
