#pragma once
// Conversion between internal UTF-16 text and host text, and parameter slot access.
#include "boundary.h"
#include "lower.h"
#include "text.h"

#include <memory>
#include <optional>

namespace frame {

using boundary::HostText;
using boundary::ParamArray;

// Where the frame's host-text blocks come from and go back to. Only the tests replace it, to
// reach the paths that run when the system has no memory left for a block.
struct HostBlockMemory {
    HGLOBAL(WINAPI* allocate)(UINT flags, SIZE_T bytes);
    HGLOBAL(WINAPI* release)(HGLOBAL block);
};
// Installs `memory` for every later block and returns what was installed before.
HostBlockMemory ReplaceHostBlockMemory(HostBlockMemory memory) noexcept;

// A fresh host-text block in the ANSI code page, or null when it cannot be allocated.
// Characters the code page lacks become its best-fit or default character.
HostText ToHostText(TextView text) noexcept;
// The same of UTF-8 text (the plug-in's own descriptions); null also when the system has no
// memory left for the UTF-16 it passes through.
HostText ToHostText(const char8_t* text) noexcept;

// Releases a block the frame made and did not hand over; null is ignored.
void ReleaseHostText(HostText block) noexcept;

// Owns a block until it is handed over (release()) or dropped.
struct HostTextDeleter {
    void operator()(char* block) const noexcept { ReleaseHostText(block); }
};
using unique_host_text = std::unique_ptr<char, HostTextDeleter>;

// The bytes up to the first zero, converted from the ANSI code page. `text` is not null.
Text FromHostText(const char* text);

// Slot `index` as internal text; empty when the array or the slot is null.
Text ReadParam(ParamArray parameters, int index);

// Slot `index` when it is present (array and slot not null), otherwise nothing: lets an
// action give an absent parameter a default of its own that an empty text does not get.
std::optional<Text> ReadPresentParam(ParamArray parameters, int index);

// Replaces slot `index` with a fresh block, releasing the block it held before. The new
// block is made first: when it cannot be, the slot keeps its block and the result is false
// (also for a null array).
bool WriteParam(ParamArray parameters, int index, TextView text) noexcept;

// Replaces slot `index` with a fresh block and leaves the previous block to the host. When
// no block can be made the slot is left as it was and the result is false.
bool OverwriteParam(ParamArray parameters, int index, TextView text) noexcept;

// A window handle as authors write it: a signed decimal integer of which the low 32 bits
// are the handle.
inline HWND WindowFromInt(int64_t value) noexcept {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(value)));
}

// ToLower (lower.h) is the frame's one lowering rule, the system's simple case mapping.

} // namespace frame
