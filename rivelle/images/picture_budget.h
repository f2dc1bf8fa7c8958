#pragma once
// How much of the host's address space decoded pictures may take, and which pictures make room
// for another. Pure logic: the image cache (image_cache.cpp) keeps the pictures and the clock.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rivelle::images {

struct BudgetLimits {
    // All decoded pictures of the process together. A 32-bit host has 2 GB of address space,
    // much of it its own code, heap and libraries, and every bitmap is one piece of it: an
    // eighth leaves the host room for its own large blocks, and holds sixty-four pictures of
    // 1024 by 1024 or four of the largest single picture.
    uint64_t bytes = uint64_t{256} << 20;
    // A picture that no paint has used for this long may be dropped to make room.
    uint64_t idleMilliseconds = 10'000;
};

// What the budget knows of one decoded picture.
struct BudgetEntry {
    uint64_t bytes = 0;
    uint64_t lastUse = 0; // milliseconds of the cache's clock
    bool pinned = false;  // used by a paint still going on
};

// The entries to drop, least recently used first and as few as will do, so that `needed`
// more bytes fit beside the `used` ones; nothing when they cannot be made to fit, because
// the picture alone is over the budget or too few pictures are idle. Pinned entries, and
// entries used less than `idleMilliseconds` before `now`, are never chosen. An empty list: it
// fits as things are.
std::optional<std::vector<size_t>> ChooseDrops(std::span<const BudgetEntry> entries, uint64_t used,
                                               uint64_t needed, uint64_t now,
                                               const BudgetLimits& limits);

} // namespace rivelle::images
