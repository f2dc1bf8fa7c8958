#include "rivelle/images/picture_budget.h"

#include <algorithm>

namespace rivelle::images {

std::optional<std::vector<size_t>> ChooseDrops(std::span<const BudgetEntry> entries, uint64_t used,
                                               uint64_t needed, uint64_t now,
                                               const BudgetLimits& limits) {
    if (needed > limits.bytes) {
        return std::nullopt;
    }
    std::vector<size_t> drops;
    if (used <= limits.bytes - needed) {
        return drops;
    }
    std::vector<size_t> idle;
    for (size_t i = 0; i < entries.size(); ++i) {
        const BudgetEntry& entry = entries[i];
        if (!entry.pinned && now >= entry.lastUse &&
            now - entry.lastUse >= limits.idleMilliseconds) {
            idle.push_back(i);
        }
    }
    std::stable_sort(idle.begin(), idle.end(),
                     [&](size_t a, size_t b) { return entries[a].lastUse < entries[b].lastUse; });
    for (const size_t i : idle) {
        drops.push_back(i);
        used -= std::min(used, entries[i].bytes);
        if (used <= limits.bytes - needed) {
            return drops;
        }
    }
    return std::nullopt;
}

} // namespace rivelle::images
