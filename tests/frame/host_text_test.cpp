// The host-text helpers themselves, linked straight into the test under Wine's code page 1252.
#include "frame/host_text.h"
#include "host/standin_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace frame {
namespace {

struct BlockDeleter {
    void operator()(char* block) const { GlobalFree(block); }
};
using Block = std::unique_ptr<char, BlockDeleter>;

bool IsFixedBlockHolding(const char* block, const char* text) {
    return block != nullptr &&
           GlobalHandle(block) == static_cast<HGLOBAL>(const_cast<char*>(block)) &&
           GlobalSize(const_cast<char*>(block)) == std::strlen(text) + 1 &&
           std::strcmp(block, text) == 0;
}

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

// The plug-ins' own texts are UTF-8: each gives the block its UTF-16 form gives.
TEST(ToHostText, Utf8TextGivesTheBlockOfTheSameCharacters) {
    const struct {
        const char8_t* utf8;
        const wchar_t* utf16;
        const char* expected;
    } cases[] = {
        {u8"", L"", ""},
        {u8"Rivelle_Show", L"Rivelle_Show", "Rivelle_Show"},
        {u8"Caf\u00e9 [ScaleX]", L"Caf\u00e9 [ScaleX]", "Caf\xe9 [ScaleX]"},
        {u8"\u20ac 5", L"\u20ac 5", "\x80 5"}, // three bytes, one character
        {u8"a\u4e2d\u0416b", L"a\u4e2d\u0416b", "a??b"},
        {u8"x\U0001F600", L"x\U0001F600", nullptr}, // a surrogate pair: as the UTF-16 gives it
    };
    for (const auto& c : cases) {
        Block block(ToHostText(c.utf8));
        Block fromUtf16(ToHostText(c.utf16));
        ASSERT_NE(fromUtf16, nullptr);
        EXPECT_TRUE(IsFixedBlockHolding(block.get(), fromUtf16.get())) << fromUtf16.get();
        if (c.expected != nullptr) {
            EXPECT_STREQ(block.get(), c.expected);
        }
    }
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

// Host-block memory that records every block released and can be told to refuse blocks.
class RecordedMemory : public ::testing::Test {
protected:
    static inline bool refuse = false;
    static inline std::vector<HGLOBAL> released;
    static HGLOBAL WINAPI Allocate(UINT flags, SIZE_T bytes) {
        return refuse ? nullptr : GlobalAlloc(flags, bytes);
    }
    static HGLOBAL WINAPI Release(HGLOBAL block) {
        released.push_back(block);
        return GlobalFree(block);
    }
    void SetUp() override {
        refuse = false;
        released.clear();
        previous_ = ReplaceHostBlockMemory({&Allocate, &Release});
    }
    void TearDown() override { ReplaceHostBlockMemory(previous_); }

private:
    HostBlockMemory previous_{};
};

using WriteParamTest = RecordedMemory;

TEST_F(WriteParamTest, PutsTheNewBlockInPlaceThenReleasesTheOldOne) {
    HostText old = ToHostText(L"old");
    HostText slots[] = {old, nullptr};
    EXPECT_TRUE(WriteParam(slots, 0, L"new"));
    EXPECT_TRUE(IsFixedBlockHolding(slots[0], "new"));
    EXPECT_EQ(released, std::vector<HGLOBAL>{old});

    EXPECT_TRUE(WriteParam(slots, 1, L"filled")); // a null slot has nothing to release
    EXPECT_TRUE(IsFixedBlockHolding(slots[1], "filled"));
    EXPECT_EQ(released.size(), 1u);
    GlobalFree(slots[0]);
    GlobalFree(slots[1]);
}

TEST_F(WriteParamTest, KeepsTheOldBlockWhenNoNewBlockCanBeMade) {
    HostText old = ToHostText(L"old");
    HostText slots[] = {old, nullptr};
    refuse = true;
    EXPECT_FALSE(WriteParam(slots, 0, L"new"));
    EXPECT_FALSE(WriteParam(slots, 1, L"new"));
    EXPECT_FALSE(OverwriteParam(slots, 0, L"new"));
    EXPECT_FALSE(OverwriteParam(slots, 1, L"new"));
    EXPECT_EQ(slots[0], old);
    EXPECT_STREQ(slots[0], "old");
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_TRUE(released.empty());
    GlobalFree(old);
}

TEST_F(WriteParamTest, OverwriteLeavesTheOldBlockToTheHost) {
    HostText kept = ToHostText(L"kept");
    HostText slots[] = {kept};
    EXPECT_TRUE(OverwriteParam(slots, 0, L"newer"));
    EXPECT_TRUE(IsFixedBlockHolding(slots[0], "newer"));
    EXPECT_STREQ(kept, "kept");
    EXPECT_TRUE(released.empty());
    GlobalFree(kept);
    GlobalFree(slots[0]);
}

TEST_F(WriteParamTest, ANullArrayIsNotWritten) {
    EXPECT_FALSE(WriteParam(nullptr, 0, L"ignored"));
    EXPECT_FALSE(OverwriteParam(nullptr, 0, L"ignored"));
    EXPECT_TRUE(released.empty());
}

// What the host sees: the block it handed out is released once the new one is in place.
TEST(WriteParam, TheHostsOldBlockIsReleased) {
    standin::ParamBlock parameters{L"old", std::nullopt};
    HostText* slots = parameters.get();
    EXPECT_TRUE(WriteParam(slots, 0, L"new"));
    EXPECT_STREQ(slots[0], "new");
    EXPECT_TRUE(parameters.HandedOutReleased(0));
    EXPECT_TRUE(WriteParam(slots, 1, L"filled"));
    EXPECT_STREQ(slots[1], "filled");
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

TEST(ToLower, LowersByTheFrameRule) {
    EXPECT_EQ(ToLower(L"TopRight"), L"topright");
    EXPECT_EQ(ToLower(L"\u00c9T\u00c9"), L"\u00e9t\u00e9");
    EXPECT_EQ(ToLower(L""), L"");
}

} // namespace
} // namespace frame
