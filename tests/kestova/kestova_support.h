#pragma once
// What the kestova tests share: the recording stand-in dwmapi.dll as the plug-in sees it,
// and the dialog support every plug-in's tests use.
#include "fake_dwm_library.h"
#include "tests/host/dialog_support.h"

namespace kestova_test {

using standin::DialogAnswerer;
using standin::FindChild;
using standin::HandleText;
using standin::Press;
using standin::PrivateDesktopEnvironment;
using standin::UsePrivateDesktop;

} // namespace kestova_test
