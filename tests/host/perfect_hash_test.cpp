/*
 * Tests the perfect hash. `build_perfect_hash` picks one seed per bucket so that every key lands
 * in a slot of its own, and `find_collisions` re-checks a finished table against its keys. A
 * lookup takes two steps: `bucket_of` picks the bucket, and that bucket's seed goes to `slot_of`.
 * The slot holds the key's index in the input list.
 */
#include "assets/perfect_hash.h"

#include <gtest/gtest.h>

namespace velmor::assets {
namespace {

// Alternates two locale folders with numbered names, giving many distinct keys that share long
// prefixes.
std::vector<std::string> many_keys(std::size_t count) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) {
    keys.push_back("/locales/" + std::string(i % 2 ? "en-US" : "zh-CN") + "/ns-" +
                   std::to_string(i) + ".json");
  }
  return keys;
}

TEST(PerfectHash, PlacesEveryKeyInItsOwnSlot) {
  for (std::size_t count : {1u, 2u, 28u, 500u}) {
    SCOPED_TRACE(count);
    auto keys = many_keys(count);
    auto built = build_perfect_hash(keys);
    ASSERT_TRUE(built.table.has_value()) << built.error;
    EXPECT_TRUE(find_collisions(keys, *built.table).empty());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Follows the lookup path: the key's bucket gives its seed, and the seed and key give a
      // slot, which must hold the key's index i.
      std::uint32_t seed = built.table->seeds[bucket_of(keys[i], built.table->seeds.size())];
      EXPECT_EQ(built.table->slots[slot_of(keys[i], seed, built.table->slots.size())],
                static_cast<std::int32_t>(i));
    }
  }
}

TEST(PerfectHash, IsDeterministic) {
  auto keys = many_keys(100);
  // Two builds from the same keys must produce identical seeds and slots.
  auto first = build_perfect_hash(keys);
  auto second = build_perfect_hash(keys);
  ASSERT_TRUE(first.table && second.table);
  EXPECT_EQ(first.table->seeds, second.table->seeds);
  EXPECT_EQ(first.table->slots, second.table->slots);
}

TEST(PerfectHash, DuplicateKeysCannotBeHashed) {
  // A repeated key cannot have a slot of its own, so the build fails and names that key.
  auto built = build_perfect_hash({"/a.js", "/index.html", "/a.js"});
  EXPECT_FALSE(built.table.has_value());
  EXPECT_EQ(built.error, "duplicate key /a.js");
}

TEST(PerfectHash, CollisionCheckRejectsAForcedCollision) {
  // One bucket, one slot: two keys must share it.
  PerfectHash forced{{7}, {0}};
  auto problems = find_collisions({"/index.html", "/assets/a.js"}, forced);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "/assets/a.js collides with /index.html in slot 0");
}

TEST(PerfectHash, CollisionCheckRejectsASeedThatMovesAKey) {
  std::vector<std::string> keys = many_keys(28);
  auto built = build_perfect_hash(keys);
  ASSERT_TRUE(built.table.has_value());
  PerfectHash tampered = *built.table;
  // Changing one bucket's seed either moves its keys onto others or away from their slots.
  tampered.seeds[bucket_of(keys[0], tampered.seeds.size())] += 1;
  EXPECT_FALSE(find_collisions(keys, tampered).empty());
}

}  // namespace
}  // namespace velmor::assets
