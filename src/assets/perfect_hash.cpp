/*
 * Builds and checks the two-level table described in perfect_hash.h. build_perfect_hash rejects
 * duplicate keys and spreads keys into about n/2 buckets by their seed-0 hash. Taking the fullest
 * bucket first, it then tries seeds from 1 upward until all of that bucket's keys land in distinct
 * free slots. find_collisions works out each key's slot again from the finished table, independent
 * of the builder, and reports shared slots and slots that hold the wrong index.
 */
#include "assets/perfect_hash.h"

#include <algorithm>
#include <set>

namespace velmor::assets {

namespace {

// Bounds the seed search for each bucket; a bucket with no fitting seed below it fails the whole
// build.
constexpr std::uint32_t kMaxSeed = 1u << 22;

}  // namespace

BuildResult build_perfect_hash(const std::vector<std::string>& keys) {
  std::set<std::string_view> unique(keys.begin(), keys.end());
  // The quadratic search runs only when a duplicate is known to exist, to name it in the error.
  if (unique.size() != keys.size()) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      for (std::size_t j = i + 1; j < keys.size(); ++j) {
        if (keys[i] == keys[j]) return {std::nullopt, "duplicate key " + keys[i]};
      }
    }
  }

  const std::size_t n = keys.size();
  // Example: 10 keys give 5 buckets and 10 + 2 + 1 = 13 slots; an empty list still gets one of
  // each, so the modulo never divides by zero.
  const std::size_t bucket_count = std::max<std::size_t>(1, (n + 1) / 2);
  const std::size_t slot_count = std::max<std::size_t>(1, n + n / 4 + 1);

  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) buckets[bucket_of(keys[i], bucket_count)].push_back(i);

  // Fullest buckets first while the table is emptiest; ties by bucket number keep it deterministic.
  std::vector<std::size_t> order(bucket_count);
  for (std::size_t b = 0; b < bucket_count; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  PerfectHash table;
  table.seeds.assign(bucket_count, 1);
  table.slots.assign(slot_count, -1);
  for (std::size_t b : order) {
    const auto& members = buckets[b];
    if (members.empty()) continue;
    bool placed = false;
    for (std::uint32_t seed = 1; seed < kMaxSeed && !placed; ++seed) {
      std::vector<std::size_t> taken;
      bool fits = true;
      for (std::size_t key : members) {
        std::size_t slot = slot_of(keys[key], seed, slot_count);
        // The taken list catches two keys of the same bucket that hash to one slot under this
        // seed.
        if (table.slots[slot] != -1 || std::find(taken.begin(), taken.end(), slot) != taken.end()) {
          fits = false;
          break;
        }
        taken.push_back(slot);
      }
      if (!fits) continue;
      table.seeds[b] = seed;
      for (std::size_t k = 0; k < members.size(); ++k) {
        // Slots are written only once every member fits, so a rejected seed leaves the table
        // unchanged.
        table.slots[taken[k]] = static_cast<std::int32_t>(members[k]);
      }
      placed = true;
    }
    if (!placed) return {std::nullopt, "no collision-free seed for bucket " + std::to_string(b)};
  }
  return {std::move(table), {}};
}

std::vector<std::string> find_collisions(const std::vector<std::string>& keys,
                                         const PerfectHash& table) {
  std::vector<std::string> problems;
  // The builder always produces at least one bucket and one slot, so only a table made some other
  // way reaches this branch.
  if (table.seeds.empty() || table.slots.empty()) {
    if (!keys.empty())
      problems.push_back("empty table for " + std::to_string(keys.size()) + " keys");
    return problems;
  }
  // Records which key first claimed each slot, kept apart from table.slots so the check does not
  // rely on it.
  std::vector<std::int64_t> owner(table.slots.size(), -1);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::uint32_t seed = table.seeds[bucket_of(keys[i], table.seeds.size())];
    std::size_t slot = slot_of(keys[i], seed, table.slots.size());
    if (owner[slot] != -1) {
      problems.push_back(keys[i] + " collides with " + keys[static_cast<std::size_t>(owner[slot])] +
                         " in slot " + std::to_string(slot));
      continue;
    }
    owner[slot] = static_cast<std::int64_t>(i);
    // A slot claimed by only one key can still hold another index, or -1.
    if (table.slots[slot] != static_cast<std::int32_t>(i)) {
      problems.push_back(keys[i] + " hashes to slot " + std::to_string(slot) +
                         ", which does not hold it");
    }
  }
  return problems;
}

}  // namespace velmor::assets
