#include "rivelle/images/picture_budget.h"

#include <gtest/gtest.h>

namespace rivelle::images {
namespace {

constexpr BudgetLimits kLimits{1000, 50};

std::optional<std::vector<size_t>> Drops(const std::vector<BudgetEntry>& entries, uint64_t needed,
                                         uint64_t now) {
    uint64_t used = 0;
    for (const BudgetEntry& entry : entries) {
        used += entry.bytes;
    }
    return ChooseDrops(entries, used, needed, now, kLimits);
}

TEST(ChooseDrops, WhatFitsNeedsNoDrop) {
    EXPECT_EQ(Drops({}, 1000, 0), std::vector<size_t>{});
    EXPECT_EQ(Drops({{600, 0, false}}, 400, 0), std::vector<size_t>{});
}

TEST(ChooseDrops, APictureOverTheWholeBudgetNeverFits) {
    EXPECT_EQ(Drops({}, 1001, 0), std::nullopt);
    EXPECT_EQ(Drops({{10, 0, false}}, 1001, 1'000'000), std::nullopt);
}

TEST(ChooseDrops, TheLeastRecentlyUsedIdlePicturesGoFirstAndNoMoreThanNeeded) {
    const std::vector<BudgetEntry> entries{
        {300, 40, false}, // idle since 40
        {300, 10, false}, // idle since 10: the oldest
        {300, 20, false},
    };
    EXPECT_EQ(Drops(entries, 300, 100), (std::vector<size_t>{1}));
    EXPECT_EQ(Drops(entries, 700, 100), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(Drops(entries, 1000, 100), (std::vector<size_t>{1, 2, 0}));
    // Pictures last used at the same time go in the order they came.
    const std::vector<BudgetEntry> together{{300, 20, false}, {300, 20, false}, {300, 10, false}};
    EXPECT_EQ(Drops(together, 1000, 100), (std::vector<size_t>{2, 0, 1}));
}

TEST(ChooseDrops, PinnedAndRecentlyUsedPicturesStay) {
    // The current paint's picture (pinned, however old its last use) and one used 49 ms ago
    // stay; only the one idle for 50 ms may go, and that is not enough.
    const std::vector<BudgetEntry> entries{
        {400, 0, true},
        {400, 51, false},
        {100, 50, false},
    };
    EXPECT_EQ(Drops(entries, 200, 100), (std::vector<size_t>{2}));
    EXPECT_EQ(Drops(entries, 500, 100), std::nullopt);
    // A clock that went back does not make a picture idle.
    EXPECT_EQ(Drops({{900, 200, false}}, 200, 100), std::nullopt);
}

} // namespace
} // namespace rivelle::images
