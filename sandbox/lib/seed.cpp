/*
 * Parses the embedded seed files and writes their rows into the store. seed_document finds one
 * file by name and parses it. apply_seed walks every file except accounts inside one store batch.
 * It dates rows for collections whose shape asks for timestamps, and inserts each partition's rows
 * in reverse.
 */
#include "seed.h"

#include <stdexcept>

#include "store.h"

namespace velmor::sandbox {

json seed_document(std::string_view name) {
  for (const auto& file : seed_files()) {
    if (file.name != name) continue;
    // Parsing without exceptions yields a discarded value on bad text, which then fails the object
    // check.
    json doc = json::parse(file.text, nullptr, false);
    if (!doc.is_object()) throw std::runtime_error("seed file " + std::string(name) + " is broken");
    return doc;
  }
  throw std::runtime_error("seed file " + std::string(name) + " is missing");
}

namespace {

std::string iso_time(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

void date_rows(json& rows, std::time_t now) {
  long days_back = 0;
  for (auto& row : rows) {
    if (row.is_object() && !row.contains("createdAt")) {
      // days_back advances for every element, dated or not, so a row's date follows its position:
      // the third row gets now minus 2 × 86400 seconds.
      const std::string when = iso_time(now - days_back * 86400L);
      row["createdAt"] = when;
      if (!row.contains("updatedAt")) row["updatedAt"] = when;
    }
    ++days_back;
  }
}

}  // namespace

void apply_seed(Store& store, const std::function<SeedShape(const std::string&)>& shape_of,
                std::time_t now) {
  store.batch([&] {
    for (const auto& file : seed_files()) {
      if (file.name == "accounts") continue;
      const std::string collection(file.name);
      const SeedShape shape = shape_of(collection);
      const std::string& key = shape.idField;
      json doc = seed_document(file.name);
      for (auto& [scope, rows] : doc.items()) {
        if (!rows.is_array()) throw std::runtime_error("seed " + collection + ": rows not a list");
        if (shape.timestamps) date_rows(rows, now);
        // Lists show the newest first, so the first row of the file is inserted last.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
          // A row without the id field gets an empty id; insert also receives the prefix
          // collection + "-".
          std::string id = row->contains(key) ? scalar_text((*row)[key]) : std::string();
          store.insert(collection, scope, id, collection + "-", *row, key);
        }
      }
    }
  });
}

}  // namespace velmor::sandbox
