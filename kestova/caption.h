#pragma once
// The title-bar operations through the Desktop Window Manager, with the status messages and
// colour variables they publish: caption, text and border colour, blur, dark mode and the
// reset. Pure logic: DWM, the host window and the host variables come in through
// CaptionEnvironment.
#include "kestova/colour.h"
#include "kestova/dwm_attributes.h"
#include "kestova/variables.h"

#include <cstdint>
#include <optional>

namespace kestova {

// A window handle as the host passes it: 32 bits, 0 meaning the host main window.
using WindowId = uint32_t;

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
    // DwmGetColorizationColor's HRESULT and colour (0xAARRGGBB), or nothing when the function
    // cannot be called; looked up again after a failure.
    virtual std::optional<int32_t> GetColorizationColour(uint32_t& colour) = 0;
    // Host variables; both may call back into the plug-in before they return.
    virtual void SetHostVariable(frame::TextView name, frame::TextView value) = 0;
    virtual void ReportStatus(frame::TextView message) = 0;
};

WindowId ResolveTargetWindow(WindowId window, WindowId hostWindow) noexcept;

// What an attribute needs of the system, as a refusal names it.
inline constexpr const wchar_t* kNeedsWindows10 = L" (Windows 10 1809+ required)";
inline constexpr const wchar_t* kNeedsWindows11 = L" (Windows 11 required)";
inline constexpr const wchar_t* kNeedsWindows11H2 = L" (Windows 11 22H2+ required)";

// The checks every operation makes before it talks to DWM: the window it acts on, or nothing
// once the reason is reported.
std::optional<WindowId> StartDwmOperation(CaptionEnvironment& env, WindowId window);
// DWM refused an attribute: "DwmSetWindowAttribute failed: " and its result as a signed number,
// then what the attribute needs.
void ReportRefusal(CaptionEnvironment& env, int32_t result, const wchar_t* needs);

// Each returns 1 on success and 0 on failure, and reports its outcome last.
int32_t SetCaptionColor(CaptionEnvironment& env, Rgb colour, WindowId window);
int32_t SetCaptionTextColor(CaptionEnvironment& env, Rgb colour, WindowId window);
int32_t SetBorderColor(CaptionEnvironment& env, Rgb colour, WindowId window);
int32_t SetCaptionBlur(CaptionEnvironment& env, bool enable, WindowId window);
int32_t SetDarkMode(CaptionEnvironment& env, bool on, WindowId window);
// Caption, text and border colour, backdrop, dark mode and corners back to the system's; only
// the two colours decide the outcome, so that older systems still reset.
int32_t ResetCaption(CaptionEnvironment& env, WindowId window);

} // namespace kestova
