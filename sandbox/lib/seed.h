#pragma once
// Seed data compiled from sandbox/seed/*.json. A file "<collection>.json" holds an object mapping a
// scope (an enterprise id such as "1001", or "user:<id>") to the rows of that partition, in the
// order lists show them. "accounts.json" is special: enterprises and users (see Accounts).
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "json_util.h"

namespace velmor::sandbox {

class Store;

struct SeedFile {
  std::string_view name;  // file name without ".json"
  std::string_view text;
};

const std::vector<SeedFile>& seed_files();

// The parsed document of one seed file; throws std::runtime_error if it is missing or malformed.
json seed_document(std::string_view name);

// How a collection's seed rows are stored.
struct SeedShape {
  std::string idField = "id";
  bool timestamps = false;  // rows without createdAt are dated relative to `now` (see apply_seed)
};

// Writes every seed collection (all files but "accounts") into the store. In a collection with
// timestamps, a row without "createdAt" is dated `now` minus its position in days (the first row is
// today's), so lists, "this month" figures and 30-day trends find recent rows whenever it runs.
void apply_seed(Store& store, const std::function<SeedShape(const std::string&)>& shape_of,
                std::time_t now);

}  // namespace velmor::sandbox
