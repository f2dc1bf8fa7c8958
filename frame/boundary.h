#pragma once
// The host boundary, defined once: what the host exports to a plug-in (callbacks) and what a
// plug-in exports to the host (entry points). The plug-ins and the stand-in host of the tests
// both include this header, so the two sides cannot drift apart.
//
// Every argument and result is 32 bits wide and every function is stdcall. Strings are host
// text: 8-bit, system ANSI code page, zero-terminated, in GlobalAlloc(GMEM_FIXED |
// GMEM_ZEROINIT) blocks when a plug-in hands them over.
#include <windows.h>

#include <cstdint>

namespace frame::boundary {

using HostText = char*;

// Pointer to consecutive 32-bit slots, one per parameter; the array and any slot may be null.
using ParamArray = HostText*;

// Callbacks that the host hands to nbRegisterPlugIn (and, in rivelle, to the two extra
// registration entry points).
using AddActionFn = int32_t(__stdcall*)(int32_t id, HostText name, HostText hint,
                                        int32_t fourthValue, int32_t fifthValue,
                                        int32_t parameterCount);
using OpaqueCallback = void*; // the second callback and InterfaceAccess: stored, never called
using GetVariableFn = void*(__stdcall*)(HostText name);
using SetVariableFn = int32_t(__stdcall*)(HostText name, HostText value);
using ScriptProcessorFn = int32_t(__stdcall*)(HostText line);

// Entry points that a plug-in exports.
using InitPlugInFn = int32_t(__stdcall*)(HWND hostWindow, HostText* titleSlot,
                                         HostText* developerSlot, HostText* hintSlot);
using RegisterPlugInFn = int32_t(__stdcall*)(AddActionFn addAction, OpaqueCallback second,
                                             GetVariableFn getVariable, SetVariableFn setVariable);
using ExecActionFn = int32_t(__stdcall*)(int32_t id, ParamArray parameters);
using EditActionFn = int32_t(__stdcall*)(int32_t id, ParamArray parameters);
using MessageFn = int32_t(__stdcall*)(int32_t code, int32_t value);
using AboutFn = int32_t(__stdcall*)();
using RegisterScriptProcessorFn = int32_t(__stdcall*)(ScriptProcessorFn scriptProcessor);
using RegisterInterfaceAccessFn = int32_t(__stdcall*)(OpaqueCallback interfaceAccess);

// Exported names, exactly as they appear in every plug-in's export directory.
inline constexpr const char* kInitPlugIn = "_nbInitPlugIn";
inline constexpr const char* kRegisterPlugIn = "_nbRegisterPlugIn";
inline constexpr const char* kExecAction = "_nbExecAction";
inline constexpr const char* kEditAction = "_nbEditAction";
inline constexpr const char* kMessage = "_nbMessage";
inline constexpr const char* kAbout = "_nbAbout";
inline constexpr const char* kRegisterScriptProcessor = "_nbRegisterScriptProcessor";
inline constexpr const char* kRegisterInterfaceAccess = "_nbRegisterInterfaceAccess";

inline constexpr UINT kHostTextBlockFlags = GMEM_FIXED | GMEM_ZEROINIT;

} // namespace frame::boundary
