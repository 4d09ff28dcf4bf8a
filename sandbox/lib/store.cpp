/*
 * Keeps every document twice: as a row in the SQLite table docs, and as an Entry in buckets_, with
 * one Bucket per (collection, scope) pair. Each write takes the unique lock, runs its statement
 * first and changes the maps only after that succeeds, so a throwing write leaves memory as it
 * was. Reads take the shared lock and use only the maps. next_seq_ is a single counter shared by
 * all buckets: by_seq orders a bucket by it, and seq_of maps an id back to its seq.
 */
#include "store.h"

#include <stdexcept>

namespace velmor::sandbox {

Store::Store(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle carrying the error text even on failure, and that handle
    // must still be closed; db_ stays null only when no handle could be allocated.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + message);
  }
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  exec(
      "CREATE TABLE IF NOT EXISTS docs (collection TEXT NOT NULL, scope TEXT NOT NULL, id TEXT NOT "
      "NULL, seq INTEGER NOT NULL, body TEXT NOT NULL, PRIMARY KEY (collection, scope, id))");
  // One INSERT OR REPLACE serves both insert and update: a row with the same (collection, scope,
  // id) key is replaced, and update passes the old seq.
  if (sqlite3_prepare_v2(db_,
                         "INSERT OR REPLACE INTO docs (collection, scope, id, seq, body) VALUES "
                         "(?1, ?2, ?3, ?4, ?5)",
                         -1, &put_stmt_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM docs WHERE collection = ?1 AND scope = ?2 AND id = ?3",
                         -1, &delete_stmt_, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  load();
}

Store::~Store() {
  sqlite3_finalize(put_stmt_);
  sqlite3_finalize(delete_stmt_);
  sqlite3_close(db_);
}

void Store::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + message);
  }
}

void Store::load() {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db_, "SELECT collection, scope, id, seq, body FROM docs", -1, &stmt, nullptr);
  auto text = [&](int col) {
    const unsigned char* p = sqlite3_column_text(stmt, col);
    return std::string(p ? reinterpret_cast<const char*>(p) : "");
  };
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    json doc = json::parse(text(4), nullptr, false);
    // A row whose body is not valid JSON is skipped entirely, so it neither appears as a document
    // nor raises next_seq_.
    if (doc.is_discarded()) continue;
    std::int64_t seq = sqlite3_column_int64(stmt, 3);
    Bucket& bucket = buckets_[{text(0), text(1)}];
    std::string id = text(2);
    bucket.seq_of[id] = seq;
    bucket.by_seq[seq] = Entry{id, std::move(doc)};
    // next_seq_ ends one past the largest seq loaded, e.g. rows with seq 3 and 9 leave it at 10,
    // so new inserts sort after them.
    if (seq >= next_seq_) next_seq_ = seq + 1;
  }
  sqlite3_finalize(stmt);
}

void Store::persist_put(const std::string& collection, const std::string& scope,
                        const std::string& id, std::int64_t seq, const json& doc) {
  std::string body = doc.dump();
  // Resetting lets the single prepared statement be reused on each call; SQLITE_TRANSIENT makes
  // SQLite copy each string, since body is local.
  sqlite3_reset(put_stmt_);
  sqlite3_bind_text(put_stmt_, 1, collection.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(put_stmt_, 2, scope.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(put_stmt_, 3, id.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(put_stmt_, 4, seq);
  sqlite3_bind_text(put_stmt_, 5, body.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(put_stmt_) != SQLITE_DONE) {
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
}

void Store::persist_delete(const std::string& collection, const std::string& scope,
                           const std::string& id) {
  sqlite3_reset(delete_stmt_);
  sqlite3_bind_text(delete_stmt_, 1, collection.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(delete_stmt_, 2, scope.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(delete_stmt_, 3, id.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(delete_stmt_) != SQLITE_DONE) {
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
}

// This counts partitions, not documents: remove leaves an emptied Bucket behind, so empty() stays
// false after every document is deleted.
bool Store::empty() const {
  std::shared_lock lock(mutex_);
  return buckets_.empty();
}

void Store::scan(const std::string& collection, const std::string& scope,
                 const std::function<bool(const json&)>& visit) const {
  std::shared_lock lock(mutex_);
  auto it = buckets_.find({collection, scope});
  if (it == buckets_.end()) return;
  // Backwards is newest first because seq only grows on insert; update keeps the old seq, so an
  // edited document keeps its place.
  for (auto e = it->second.by_seq.rbegin(); e != it->second.by_seq.rend(); ++e) {
    if (!visit(e->second.doc)) return;
  }
}

std::optional<json> Store::get(const std::string& collection, const std::string& scope,
                               const std::string& id) const {
  std::shared_lock lock(mutex_);
  auto it = buckets_.find({collection, scope});
  if (it == buckets_.end()) return std::nullopt;
  auto seq = it->second.seq_of.find(id);
  if (seq == it->second.seq_of.end()) return std::nullopt;
  return it->second.by_seq.at(seq->second).doc;
}

std::optional<std::string> Store::insert(const std::string& collection, const std::string& scope,
                                         std::string id, const std::string& id_prefix, json doc,
                                         const std::string& id_field) {
  std::unique_lock lock(mutex_);
  Bucket& bucket = buckets_[{collection, scope}];
  std::int64_t seq = next_seq_;
  if (id.empty()) {
    // Counter-based ids; skip any that a seed row or client already took.
    std::int64_t n = seq;
    // The probe starts from the global counter, so with next_seq_ at 7 and prefix "t" it tries
    // "t7", then "t8"; ids within one partition may therefore skip numbers.
    do {
      id = id_prefix + std::to_string(n++);
    } while (bucket.seq_of.count(id));
  } else if (bucket.seq_of.count(id)) {
    return std::nullopt;
  }
  if (doc.is_object()) doc[id_field] = id;
  // next_seq_ moves only after the row is written, so a throwing persist_put leaves the counter
  // and both maps untouched.
  persist_put(collection, scope, id, seq, doc);
  ++next_seq_;
  bucket.seq_of[id] = seq;
  bucket.by_seq[seq] = Entry{id, std::move(doc)};
  return id;
}

std::optional<json> Store::update(const std::string& collection, const std::string& scope,
                                  const std::string& id, const std::function<void(json&)>& change) {
  std::unique_lock lock(mutex_);
  auto it = buckets_.find({collection, scope});
  if (it == buckets_.end()) return std::nullopt;
  auto seq = it->second.seq_of.find(id);
  if (seq == it->second.seq_of.end()) return std::nullopt;
  Entry& entry = it->second.by_seq.at(seq->second);
  // change works on a copy, so a throw from change or persist_put leaves the stored entry
  // unchanged.
  json copy = entry.doc;
  change(copy);
  persist_put(collection, scope, id, seq->second, copy);
  entry.doc = std::move(copy);
  return entry.doc;
}

bool Store::remove(const std::string& collection, const std::string& scope, const std::string& id) {
  std::unique_lock lock(mutex_);
  auto it = buckets_.find({collection, scope});
  if (it == buckets_.end()) return false;
  auto seq = it->second.seq_of.find(id);
  if (seq == it->second.seq_of.end()) return false;
  persist_delete(collection, scope, id);
  it->second.by_seq.erase(seq->second);
  it->second.seq_of.erase(seq);
  return true;
}

std::size_t Store::remove_if(const std::string& collection, const std::string& scope,
                             const std::function<bool(const json&)>& pred) {
  std::unique_lock lock(mutex_);
  auto it = buckets_.find({collection, scope});
  if (it == buckets_.end()) return 0;
  std::size_t removed = 0;
  for (auto e = it->second.by_seq.begin(); e != it->second.by_seq.end();) {
    if (pred(e->second.doc)) {
      persist_delete(collection, scope, e->second.id);
      // seq_of is erased first, while e->second.id still exists; the by_seq erase returns the next
      // iterator, which keeps the loop valid.
      it->second.seq_of.erase(e->second.id);
      e = it->second.by_seq.erase(e);
      ++removed;
    } else {
      ++e;
    }
  }
  return removed;
}

void Store::clear() {
  std::unique_lock lock(mutex_);
  // next_seq_ is not reset, so ids generated after clear continue from the old count.
  exec("DELETE FROM docs");
  buckets_.clear();
}

// No lock is taken here, because the methods fn calls lock mutex_ themselves and std::shared_mutex
// is not recursive.
void Store::batch(const std::function<void()>& fn) {
  exec("BEGIN");
  try {
    fn();
  } catch (...) {
    exec("ROLLBACK");
    throw;
  }
  exec("COMMIT");
}

}  // namespace velmor::sandbox
