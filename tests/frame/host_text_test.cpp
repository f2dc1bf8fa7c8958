// The host-text helpers themselves, linked straight into the test under Wine's code page 1252.
#include "frame/host_text.h"
#include "host/standin_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace frame {
namespace {

struct BlockDeleter {
    void operator()(char* block) const { GlobalFree(block); }
};
using Block = std::unique_ptr<char, BlockDeleter>;

TEST(ToHostText, MakesFixedZeroTerminatedBlocksOfTheExactSize) {
    Block empty(ToHostText(L""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty.get()), 1u);
    EXPECT_EQ(empty.get()[0], '\0');
    EXPECT_EQ(GlobalHandle(empty.get()), static_cast<HGLOBAL>(empty.get())); // GMEM_FIXED

    Block text(ToHostText(L"Caf\u00e9 [ScaleX]"));
    EXPECT_EQ(GlobalSize(text.get()), std::strlen("Caf\xe9 [ScaleX]") + 1);
    EXPECT_STREQ(text.get(), "Caf\xe9 [ScaleX]");
}

TEST(ToHostText, CharactersOutsideTheCodePageBecomeTheDefaultCharacter) {
    Block text(ToHostText(L"a\u4e2d\u0416b"));
    EXPECT_STREQ(text.get(), "a??b");
}

TEST(FromHostText, ConvertsUpToTheFirstZero) {
    EXPECT_EQ(FromHostText("Caf\xe9"), L"Caf\u00e9");
    EXPECT_EQ(FromHostText(""), L"");
    const char embedded[] = {'a', 'b', '\0', 'c', '\0'};
    EXPECT_EQ(FromHostText(embedded), L"ab");
    EXPECT_EQ(FromHostText("\x80"), L"\u20ac"); // euro sign in 1252
}

TEST(ReadParam, AbsentAndEmptyParametersReadAsEmptyText) {
    char empty[] = "";
    char value[] = "42";
    HostText slots[] = {value, nullptr, empty};
    EXPECT_EQ(ReadParam(nullptr, 3), L"");
    EXPECT_EQ(ReadParam(slots, 0), L"42");
    EXPECT_EQ(ReadParam(slots, 1), L"");
    EXPECT_EQ(ReadParam(slots, 2), L"");
    EXPECT_FALSE(ReadPresentParam(nullptr, 0).has_value());
    EXPECT_FALSE(ReadPresentParam(slots, 1).has_value());
    EXPECT_EQ(ReadPresentParam(slots, 2), std::optional<Text>(L""));
}

TEST(WriteParam, ReleasesTheOldBlockWhileOverwriteLeavesIt) {
    standin::ParamBlock parameters{L"old", std::nullopt};
    HostText* slots = parameters.get();
    WriteParam(slots, 0, L"new");
    EXPECT_STREQ(slots[0], "new");
    EXPECT_TRUE(parameters.HandedOutReleased(0));

    WriteParam(slots, 1, L"filled");
    EXPECT_STREQ(slots[1], "filled");

    HostText kept = slots[0];
    OverwriteParam(slots, 0, L"newer");
    EXPECT_STREQ(slots[0], "newer");
    EXPECT_STREQ(kept, "new"); // still the host's to release
    GlobalFree(kept);

    WriteParam(nullptr, 0, L"ignored");
    OverwriteParam(nullptr, 0, L"ignored");
}

// The stand-in host's parameter arrays: exactly the slots given, then a page that faults.
TEST(ParamBlock, EndsWhereAnInaccessiblePageStarts) {
    for (size_t count : {0u, 1u, 3u, 1025u}) {
        standin::ParamBlock parameters(standin::Slots(count, L"x"));
        HostText* slots = parameters.get();
        ASSERT_NE(slots, nullptr);
        MEMORY_BASIC_INFORMATION after{};
        ASSERT_NE(VirtualQuery(slots + count, &after, sizeof after), 0u);
        EXPECT_EQ(after.Protect, static_cast<DWORD>(PAGE_NOACCESS)) << count;
        if (count > 0) {
            MEMORY_BASIC_INFORMATION last{};
            ASSERT_NE(VirtualQuery(slots + count - 1, &last, sizeof last), 0u);
            EXPECT_EQ(last.Protect, static_cast<DWORD>(PAGE_READWRITE)) << count;
            EXPECT_STREQ(slots[count - 1], "x");
        }
    }
    standin::ParamBlock withNull{L"a", std::nullopt};
    EXPECT_EQ(withNull.get()[1], nullptr);
    EXPECT_EQ(standin::ParamBlock::Null().get(), nullptr);
}

TEST(ToLower, LowersThroughTheSystemTable) {
    EXPECT_EQ(ToLower(L"TopRight"), L"topright");
    EXPECT_EQ(ToLower(L"\u00c9T\u00c9"), L"\u00e9t\u00e9");
    EXPECT_EQ(ToLower(L""), L"");
}

} // namespace
} // namespace frame
