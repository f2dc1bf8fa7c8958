#include "rivelle/images/picture_budget.h"

#include <algorithm>

namespace rivelle::images {

std::optional<std::vector<size_t>> ChooseDrops(std::span<const BudgetEntry> entries, uint64_t used,
                                               uint64_t needed, uint64_t now,
                                               const BudgetLimits& limits) {
    if (needed > limits.bytes) {
        return std::nullopt;
    }
    const auto idle = [&](size_t i) {
        const BudgetEntry& entry = entries[i];
        return !entry.pinned && now >= entry.lastUse &&
               now - entry.lastUse >= limits.idleMilliseconds;
    };
    // The order of dropping: least recently used first, the earlier entry of two used at once.
    const auto before = [&](size_t a, size_t b) {
        return entries[a].lastUse != entries[b].lastUse ? entries[a].lastUse < entries[b].lastUse
                                                        : a < b;
    };
    // Each next drop is the first idle entry in that order after the last one chosen: a few
    // pictures at most, so a pass per drop costs less than sorting them.
    std::vector<size_t> drops;
    while (used > limits.bytes - needed) {
        size_t next = entries.size();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (idle(i) && (drops.empty() || before(drops.back(), i)) &&
                (next == entries.size() || before(i, next))) {
                next = i;
            }
        }
        if (next == entries.size()) {
            return std::nullopt;
        }
        drops.push_back(next);
        used -= std::min(used, entries[next].bytes);
    }
    return drops;
}

} // namespace rivelle::images
