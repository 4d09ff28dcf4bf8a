// The shared session store: one JSON file in a per-user runtime directory, shared with the
// maker's other desktop products. Writers of all products are serialised by a lock file; the
// file is replaced atomically; explicit sign-outs leave a marker and an audit line.
//
// Every operation resolves the directory afresh and keeps nothing in memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "record.h"

namespace velmor::session {

inline constexpr char kRuntimeDirVariable[] = "VELMOR_SESSION_RUNTIME_DIR";

inline constexpr char kLockBusy[] = "session lock busy";
inline constexpr char kSessionChanged[] = "session changed";
inline constexpr char kIoErrorPrefix[] = "session io: ";

// A session file larger than this counts as no session: records are a few kilobytes, and the
// watcher reads the file every 2 seconds.
inline constexpr std::size_t kMaxSessionFileBytes = 1024 * 1024;

inline constexpr std::chrono::milliseconds kLockTimeout{5000};
inline constexpr std::chrono::milliseconds kLockRetry{50};

// $VELMOR_SESSION_RUNTIME_DIR as given (empty = current directory), else ~/.velmor/runtime,
// else .velmor/runtime under the current directory.
std::filesystem::path runtime_dir();

struct StorePaths {
  std::filesystem::path session;  // velmor-session.json
  std::filesystem::path lock;     // velmor-session.lock
  std::filesystem::path marker;   // velmor-session.logout
  std::filesystem::path audit;    // velmor-session.audit.jsonl
  std::filesystem::path temp;     // velmor-session.tmp.{pid}
};
StorePaths store_paths(const std::filesystem::path& dir);

// The writer's process id in a temporary file's name ("velmor-session.tmp.{pid}"), or nothing for
// any other name.
std::optional<std::uint32_t> temp_file_writer(std::string_view file_name);

// Milliseconds since 1970, 0 if the clock reads earlier.
std::int64_t now_epoch_ms();

// Empty on success, otherwise the error text for the caller.
using StoreError = std::optional<std::string>;

// Seams for tests: a fixed clock, and a pause between writing the temporary file and renaming
// it (to prove a writer killed there leaves the previous session intact).
struct WriteHooks {
  std::function<std::int64_t()> now;
  std::function<void()> before_rename;
};

// The stored session, or nothing (missing, unreadable or invalid file, or anything but a regular
// file of at most kMaxSessionFileBytes). Takes no lock.
std::optional<Session> load_session();

// The stored session as a credential, else the logged-out record if a marker exists, else nothing.
std::optional<SessionCredential> read_session();

// Stores a new session under the lock. With a guard, fails with "session changed" unless the
// guard matches what is stored; a matching guard proves the writer saw the stored state, so the
// write always lands. Without a guard, a write that would replace a same-user session with an
// older token set is skipped (still success): see `keeps_stored_session`. Like clear, it first
// removes temporary files that writers killed mid-write left behind.
[[nodiscard]] StoreError write_session(const SessionFields& fields,
                                       const std::optional<SessionWriteGuard>& guard,
                                       const WriteHooks& hooks = {});

// Signs out: removes what killed writers left, writes the marker, deletes the session file and
// appends an audit line.
[[nodiscard]] StoreError clear_session();

// Whether the guard describes the stored state (see write_session).
bool guard_matches(const SessionWriteGuard& guard, const std::optional<Session>& stored,
                   bool marker_exists);

// The rule for unguarded writes: for the same effective user, keep the stored file when the new
// tokens differ but do not expire later, or the tokens are the same and expire earlier.
bool keeps_stored_session(const Session& stored, const Session& next);

}  // namespace velmor::session
