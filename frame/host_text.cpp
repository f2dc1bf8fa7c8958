#include "host_text.h"

#include <cstring>
#include <new>

namespace frame {
namespace {

HGLOBAL WINAPI SystemAllocate(UINT flags, SIZE_T bytes) {
    return GlobalAlloc(flags, bytes);
}
HGLOBAL WINAPI SystemRelease(HGLOBAL block) {
    return GlobalFree(block);
}

constinit HostBlockMemory hostBlockMemory{&SystemAllocate, &SystemRelease};

} // namespace

HostBlockMemory ReplaceHostBlockMemory(HostBlockMemory memory) noexcept {
    const HostBlockMemory previous = hostBlockMemory;
    hostBlockMemory = memory;
    return previous;
}

void ReleaseHostText(HostText block) noexcept {
    if (block != nullptr) {
        hostBlockMemory.release(block);
    }
}

HostText ToHostText(TextView text) noexcept {
    const int length =
        text.empty() ? 0
                     : WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    auto* block = static_cast<HostText>(
        hostBlockMemory.allocate(boundary::kHostTextBlockFlags, SIZE_T(length) + 1));
    if (block == nullptr) {
        return nullptr;
    }
    if (length > 0) {
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), block, length,
                            nullptr, nullptr);
    }
    block[length] = '\0';
    return block;
}

HostText ToHostText(const char8_t* text) noexcept {
    // The plain nothrow new, as its array form would bring the library's copy of it into the
    // DLL. The counts include the terminating zero.
    const auto* bytes = reinterpret_cast<const char*>(text);
    const int size = MultiByteToWideChar(CP_UTF8, 0, bytes, -1, nullptr, 0);
    struct FreeUnits {
        void operator()(wchar_t* units) const noexcept { ::operator delete(units); }
    };
    const std::unique_ptr<wchar_t, FreeUnits> units(static_cast<wchar_t*>(
        ::operator new(static_cast<size_t>(size > 0 ? size : 1) * sizeof(wchar_t), std::nothrow)));
    if (!units) {
        return nullptr;
    }
    const int count = MultiByteToWideChar(CP_UTF8, 0, bytes, -1, units.get(), size);
    return ToHostText(TextView(units.get(), static_cast<size_t>(count > 1 ? count - 1 : 0)));
}

Text FromHostText(const char* text) {
    const size_t bytes = std::strlen(text);
    if (bytes == 0) {
        return {};
    }
    const int units = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(bytes), nullptr, 0);
    Text out(static_cast<size_t>(units > 0 ? units : 0), L'\0');
    if (units > 0) {
        MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(bytes), out.data(), units);
    }
    return out;
}

std::optional<Text> ReadPresentParam(ParamArray parameters, int index) {
    if (parameters == nullptr || parameters[index] == nullptr) {
        return std::nullopt;
    }
    return FromHostText(parameters[index]);
}

Text ReadParam(ParamArray parameters, int index) {
    return ReadPresentParam(parameters, index).value_or(Text{});
}

bool WriteParam(ParamArray parameters, int index, TextView text) noexcept {
    if (parameters == nullptr) {
        return false;
    }
    HostText block = ToHostText(text);
    if (block == nullptr) {
        return false;
    }
    // The old block came from the host's GlobalAlloc, so it goes back the same way.
    if (parameters[index] != nullptr) {
        hostBlockMemory.release(parameters[index]);
    }
    parameters[index] = block;
    return true;
}

bool OverwriteParam(ParamArray parameters, int index, TextView text) noexcept {
    if (parameters == nullptr) {
        return false;
    }
    HostText block = ToHostText(text);
    if (block == nullptr) {
        return false;
    }
    parameters[index] = block;
    return true;
}

} // namespace frame
