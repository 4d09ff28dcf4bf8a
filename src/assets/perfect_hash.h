// Perfect hashing of asset paths: shared by the build-time generator and the run-time lookup, so
// the hash function must stay identical on both sides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::assets {

// FNV-1a over the key, started from a seed-dependent basis and finished with a 64-bit mixer so that
// different seeds give independent-looking hashes.
constexpr std::uint64_t hash_key(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ (seed * 0x9e3779b97f4a7c15ull);
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 31;
  return h;
}

// Two-level "hash and displace" table: a key's bucket picks a seed, the seed picks its slot.
// slots[i] is the index of the key stored in slot i, or -1.
struct PerfectHash {
  std::vector<std::uint32_t> seeds;  // one per bucket
  std::vector<std::int32_t> slots;
};

constexpr std::size_t bucket_of(std::string_view key, std::size_t bucket_count) {
  return static_cast<std::size_t>(hash_key(key, 0) % bucket_count);
}

constexpr std::size_t slot_of(std::string_view key, std::uint32_t seed, std::size_t slot_count) {
  return static_cast<std::size_t>(hash_key(key, seed) % slot_count);
}

struct BuildResult {
  std::optional<PerfectHash> table;
  std::string error;
};

// Deterministic: the same key list always yields the same table.
BuildResult build_perfect_hash(const std::vector<std::string>& keys);

// Independent proof that `table` maps every key to its own slot holding that key's index. Returns
// one message per problem (two keys sharing a slot, a key outside the table); empty means sound.
std::vector<std::string> find_collisions(const std::vector<std::string>& keys,
                                         const PerfectHash& table);

}  // namespace velmor::assets
