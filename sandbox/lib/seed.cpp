#include "seed.h"

#include <stdexcept>

#include "store.h"

namespace velmor::sandbox {

json seed_document(std::string_view name) {
  for (const auto& file : seed_files()) {
    if (file.name != name) continue;
    json doc = json::parse(file.text, nullptr, false);
    if (!doc.is_object()) throw std::runtime_error("seed file " + std::string(name) + " is broken");
    return doc;
  }
  throw std::runtime_error("seed file " + std::string(name) + " is missing");
}

void apply_seed(Store& store, const std::function<std::string(const std::string&)>& id_field) {
  store.batch([&] {
    for (const auto& file : seed_files()) {
      if (file.name == "accounts") continue;
      const std::string collection(file.name);
      const std::string key = id_field(collection);
      json doc = seed_document(file.name);
      for (auto& [scope, rows] : doc.items()) {
        if (!rows.is_array()) throw std::runtime_error("seed " + collection + ": rows not a list");
        // Lists show the newest first, so the first row of the file is inserted last.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
          std::string id = row->contains(key) ? scalar_text((*row)[key]) : std::string();
          store.insert(collection, scope, id, collection + "-", *row, key);
        }
      }
    }
  });
}

}  // namespace velmor::sandbox
