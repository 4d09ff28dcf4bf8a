#pragma once
// Seed data compiled from sandbox/seed/*.json. A file "<collection>.json" holds an object mapping a
// scope (an enterprise id such as "1001", or "user:<id>") to the rows of that partition, in the
// order lists show them. "accounts.json" is special: enterprises and users (see Accounts).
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

// Writes every seed collection (all files but "accounts") into the store. `id_field` names the id
// key of a collection's rows.
void apply_seed(Store& store, const std::function<std::string(const std::string&)>& id_field);

}  // namespace velmor::sandbox
