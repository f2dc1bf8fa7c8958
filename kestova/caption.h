#pragma once
// The four title-bar operations through the Desktop Window Manager, with the status messages
// and colour variables they publish. Pure logic: DWM, the host window and the host variables
// come in through CaptionEnvironment.
#include "kestova/colour.h"

#include <cstdint>

namespace kestova {

// A window handle as the host passes it: 32 bits, 0 meaning the host main window.
using WindowId = uint32_t;

enum DwmAttribute : uint32_t {
    kCaptionColour = 35,  // DWMWA_CAPTION_COLOR
    kTextColour = 36,     // DWMWA_TEXT_COLOR
    kSystemBackdrop = 38, // DWMWA_SYSTEMBACKDROP_TYPE
};

inline constexpr uint32_t kDefaultColour = 0xFFFFFFFF; // DWMWA_COLOR_DEFAULT
inline constexpr uint32_t kBackdropNone = 1;           // DWMSBT_NONE
inline constexpr uint32_t kBackdropBlur = 3;           // DWMSBT_TRANSIENTWINDOW

// What the caption operations need from the outside world.
class CaptionEnvironment {
public:
    virtual ~CaptionEnvironment() = default;
    // True when DwmSetWindowAttribute can be called; looked up again after a failure.
    virtual bool LoadDwmFunction() = 0;
    virtual WindowId HostWindow() = 0;
    // Whether the handle names a window now (a window gone may have left its handle behind).
    virtual bool IsWindow(WindowId window) = 0;
    // DwmSetWindowAttribute with the address of a 32-bit value; its HRESULT.
    virtual int32_t SetWindowAttribute(WindowId window, uint32_t attribute, uint32_t value) = 0;
    // Host variables; both may call back into the plug-in before they return.
    virtual void SetHostVariable(frame::TextView name, frame::TextView value) = 0;
    virtual void ReportStatus(frame::TextView message) = 0;
};

inline constexpr const wchar_t* kCaptionColourVariable = L"[SelectedTitlebarColor]";
inline constexpr const wchar_t* kTextColourVariable = L"[SelectedTitlebarTextColor]";

WindowId ResolveTargetWindow(WindowId window, WindowId hostWindow) noexcept;

// Each returns 1 on success and 0 on failure, and reports its outcome last.
int32_t SetCaptionColor(CaptionEnvironment& env, Rgb colour, WindowId window);
int32_t SetCaptionTextColor(CaptionEnvironment& env, Rgb colour, WindowId window);
int32_t SetCaptionBlur(CaptionEnvironment& env, bool enable, WindowId window);
int32_t ResetCaption(CaptionEnvironment& env, WindowId window);

} // namespace kestova
