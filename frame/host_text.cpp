#include "host_text.h"

#include <cstring>

namespace frame {

HostText ToHostText(TextView text) noexcept {
    const int length =
        text.empty() ? 0
                     : WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    auto* block =
        static_cast<HostText>(GlobalAlloc(boundary::kHostTextBlockFlags, SIZE_T(length) + 1));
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

void WriteParam(ParamArray parameters, int index, TextView text) noexcept {
    if (parameters == nullptr) {
        return;
    }
    if (parameters[index] != nullptr) {
        GlobalFree(parameters[index]);
    }
    parameters[index] = ToHostText(text);
}

void OverwriteParam(ParamArray parameters, int index, TextView text) noexcept {
    if (parameters != nullptr) {
        parameters[index] = ToHostText(text);
    }
}

} // namespace frame
