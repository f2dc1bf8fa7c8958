// The frame's pure lowering rule is the system's: every code unit, one by one and in one
// buffer, lowers as CharLowerBuffW lowers it.
#include "frame/lower.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Lowering, AgreesWithTheSystemForEveryCodeUnit) {
    std::wstring all;
    for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
        all.push_back(static_cast<wchar_t>(unit));
    }
    std::wstring system = all;
    CharLowerBuffW(system.data(), static_cast<DWORD>(system.size()));
    const std::wstring ours = frame::ToLower(all);
    ASSERT_EQ(ours.size(), system.size());
    int differences = 0;
    for (size_t k = 0; k < all.size(); ++k) {
        wchar_t one = all[k];
        CharLowerBuffW(&one, 1);
        EXPECT_EQ(one, system[k]) << std::hex << static_cast<unsigned>(all[k]);
        if (ours[k] != system[k] && ++differences <= 20) {
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(all[k]) << " system U+"
                          << static_cast<unsigned>(system[k]) << " ours U+"
                          << static_cast<unsigned>(ours[k]);
        }
    }
    EXPECT_EQ(differences, 0);
}

} // namespace
