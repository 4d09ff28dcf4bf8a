#pragma once
// Document store: every record is a JSON document keyed by (collection, scope, id), persisted in
// SQLite (WAL) and mirrored in memory so reads never touch the database. `scope` partitions a
// collection, usually by enterprise id ("1001") or by user ("user:u1").
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "json_util.h"

namespace velmor::sandbox {

class Store {
 public:
  // path: an SQLite file, or ":memory:".
  explicit Store(const std::string& path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  bool empty() const;

  // Visits the documents of a partition, newest first, under a shared lock; stop by returning
  // false.
  void scan(const std::string& collection, const std::string& scope,
            const std::function<bool(const json&)>& visit) const;
  std::optional<json> get(const std::string& collection, const std::string& scope,
                          const std::string& id) const;

  // Adds a document under `id`; when id is empty, one is made from `id_prefix` and a counter.
  // Answers the id used, or nullopt if that id is taken.
  std::optional<std::string> insert(const std::string& collection, const std::string& scope,
                                    std::string id, const std::string& id_prefix, json doc,
                                    const std::string& id_field = "id");
  // Changes a document in place under the write lock; `change` may throw to abort (nothing is
  // written). Answers the new document, or nullopt when there is none.
  std::optional<json> update(const std::string& collection, const std::string& scope,
                             const std::string& id, const std::function<void(json&)>& change);
  bool remove(const std::string& collection, const std::string& scope, const std::string& id);
  // Removes every document of a partition for which `pred` holds; answers how many went.
  std::size_t remove_if(const std::string& collection, const std::string& scope,
                        const std::function<bool(const json&)>& pred);

  // Drops everything (used by reset before seeding again).
  void clear();
  // Runs `fn` inside one SQLite transaction (bulk seeding would otherwise commit row by row).
  void batch(const std::function<void()>& fn);

 private:
  struct Entry {
    std::string id;
    json doc;
  };
  struct Bucket {
    std::map<std::int64_t, Entry> by_seq;
    std::unordered_map<std::string, std::int64_t> seq_of;
  };
  using Key = std::pair<std::string, std::string>;

  void exec(const char* sql);
  void load();
  void persist_put(const std::string& collection, const std::string& scope, const std::string& id,
                   std::int64_t seq, const json& doc);
  void persist_delete(const std::string& collection, const std::string& scope,
                      const std::string& id);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_stmt_ = nullptr;
  sqlite3_stmt* delete_stmt_ = nullptr;
  mutable std::shared_mutex mutex_;
  std::map<Key, Bucket> buckets_;
  std::int64_t next_seq_ = 1;
};

}  // namespace velmor::sandbox
