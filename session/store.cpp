#include "store.h"

#include <cstdint>
#include <system_error>
#include <thread>
#include <type_traits>

#include "platform.h"

namespace velmor::session {
namespace {

// The lock's deadline also bounds the retries of a rename or delete that another process's open
// handle holds up: the lock's five seconds are all a writer ever waits.
using Deadline = std::chrono::steady_clock::time_point;

std::optional<platform::FileLock> take_lock(const std::filesystem::path& dir,
                                            const std::filesystem::path& lock_file,
                                            Deadline deadline) {
  for (;;) {
    // Any failure (held elsewhere, directory or file not creatable) just means "try again".
    if (!platform::create_private_dirs(dir)) {
      if (auto lock = platform::FileLock::try_acquire(lock_file)) return lock;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kLockRetry);
  }
}

std::optional<Session> load_from(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = platform::read_file(file, kMaxSessionFileBytes);
  if (!bytes) return std::nullopt;
  return parse_session(*bytes);
}

std::string io_error(const std::string& system_text) { return kIoErrorPrefix + system_text; }

// The file name as text when it is plain ASCII, as every name the store writes is; other names
// can't always be converted to narrow text on Windows and are never ours.
std::optional<std::string> ascii_file_name(const std::filesystem::path& file) {
  using Unit = std::make_unsigned_t<std::filesystem::path::value_type>;
  const std::filesystem::path file_name = file.filename();
  std::string name;
  for (const auto c : file_name.native()) {
    const auto unit = static_cast<Unit>(c);
    if (unit == 0 || unit >= 0x80) return std::nullopt;
    name.push_back(static_cast<char>(unit));
  }
  return name;
}

// A writer killed between its temporary file and the rename leaves the file, full tokens and
// all, behind. Called under the lock, when no writer of any product is between those steps; a
// file whose writer still runs is left to it all the same.
void remove_abandoned_temp_files(const std::filesystem::path& dir, Deadline deadline) {
  std::error_code error;
  std::filesystem::directory_iterator entries(dir, error);
  if (error) return;
  const std::uint32_t self = platform::process_id();
  for (const auto& entry : entries) {
    const auto name = ascii_file_name(entry.path());
    const auto writer = name ? temp_file_writer(*name) : std::nullopt;
    if (writer && *writer != self && !platform::process_running(*writer)) {
      (void)platform::remove_file(entry.path(), deadline);
    }
  }
}

}  // namespace

std::filesystem::path runtime_dir() {
  if (auto value = platform::environment_path(kRuntimeDirVariable)) return *value;
  const std::filesystem::path relative = std::filesystem::path(".velmor") / "runtime";
  if (const auto profile = platform::profile_dir()) return *profile / relative;
  return relative;
}

StorePaths store_paths(const std::filesystem::path& dir) {
  return StorePaths{
      .session = dir / "velmor-session.json",
      .lock = dir / "velmor-session.lock",
      .marker = dir / "velmor-session.logout",
      .audit = dir / "velmor-session.audit.jsonl",
      .temp = dir / ("velmor-session.tmp." + std::to_string(platform::process_id())),
  };
}

std::optional<std::uint32_t> temp_file_writer(std::string_view file_name) {
  constexpr std::string_view prefix = "velmor-session.tmp.";
  if (!file_name.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = file_name.substr(prefix.size());
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t pid = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (pid > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(pid);
}

std::int64_t now_epoch_ms() {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return since_epoch.count() < 0 ? 0 : since_epoch.count();
}

std::optional<Session> load_session() { return load_from(store_paths(runtime_dir()).session); }

std::optional<SessionCredential> read_session() {
  const StorePaths paths = store_paths(runtime_dir());
  if (const auto stored = load_from(paths.session)) return credential_from(*stored);
  if (platform::file_exists(paths.marker)) return logged_out_credential();
  return std::nullopt;
}

bool guard_matches(const SessionWriteGuard& guard, const std::optional<Session>& stored,
                   bool marker_exists) {
  if (!stored) return guard.all_absent() && !marker_exists;
  const SessionFields& s = stored->fields;
  return guard.access_token == s.access_token && guard.refresh_token == s.refresh_token &&
         guard.user_key == effective_user_key(s) && guard.updated_at == stored->updated_at;
}

bool keeps_stored_session(const Session& stored, const Session& next) {
  const SessionFields& s = stored.fields;
  const SessionFields& n = next.fields;
  if (effective_user_key(s) != effective_user_key(n)) return false;
  const bool same_tokens = s.access_token == n.access_token && s.refresh_token == n.refresh_token;
  return same_tokens ? n.expires_at < s.expires_at : s.expires_at >= n.expires_at;
}

StoreError write_session(const SessionFields& fields, const std::optional<SessionWriteGuard>& guard,
                         const WriteHooks& hooks) {
  const Session next{
      .version = 1, .fields = fields, .updated_at = hooks.now ? hooks.now() : now_epoch_ms()};
  const std::filesystem::path dir = runtime_dir();
  const StorePaths paths = store_paths(dir);

  const Deadline deadline = std::chrono::steady_clock::now() + kLockTimeout;
  const auto lock = take_lock(dir, paths.lock, deadline);
  if (!lock) return kLockBusy;
  remove_abandoned_temp_files(dir, deadline);

  if (guard) {
    if (!guard_matches(*guard, load_from(paths.session), platform::file_exists(paths.marker))) {
      return kSessionChanged;
    }
  }
  if (auto error = platform::create_private_dirs(dir)) return io_error(*error);

  const bool keep = !guard && [&] {
    const auto stored = load_from(paths.session);
    return stored && keeps_stored_session(*stored, next);
  }();
  if (!keep) {
    // Our own name: whatever holds it now (a file of an earlier process with our id, or a link
    // someone put there) is replaced rather than written through.
    (void)platform::remove_file(paths.temp, deadline);
    if (auto error = platform::write_private_file(paths.temp, serialize_session(next))) {
      (void)platform::remove_file(paths.temp);
      return io_error(*error);
    }
    if (hooks.before_rename) hooks.before_rename();
    if (auto error = platform::replace_file(paths.temp, paths.session, deadline)) {
      (void)platform::remove_file(paths.temp);
      return io_error(*error);
    }
  }
  // Signed in again: the sign-out marker no longer applies. Failing to delete it is harmless
  // because a present session file wins over the marker.
  (void)platform::remove_file(paths.marker, deadline);
  return std::nullopt;
}

StoreError clear_session() {
  const std::filesystem::path dir = runtime_dir();
  const StorePaths paths = store_paths(dir);

  const Deadline deadline = std::chrono::steady_clock::now() + kLockTimeout;
  const auto lock = take_lock(dir, paths.lock, deadline);
  if (!lock) return kLockBusy;
  remove_abandoned_temp_files(dir, deadline);

  const std::int64_t now = now_epoch_ms();
  if (auto error = platform::write_private_file(paths.marker, std::to_string(now))) return *error;
  if (auto error = platform::remove_file(paths.session, deadline)) return io_error(*error);

  const std::string process = platform::executable_name().value_or("unknown");
  (void)platform::append_private_file(paths.audit,
                                      audit_line(now, platform::process_id(), process));
  return std::nullopt;
}

}  // namespace velmor::session
