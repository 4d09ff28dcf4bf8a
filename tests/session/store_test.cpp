// The store's operations on a real directory: states, guard, keep rule, clear, failures,
// permissions and the in-process side of the lock.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <future>
#include <thread>

#include "platform.h"
#include "store.h"
#include "test_support.h"

namespace velmor::session {
namespace {

using testing::fixture;
using testing::read_bytes;
using testing::write_bytes;

#ifndef _WIN32
using testing::mode_of;
#endif

// What the system says when a directory stands where the store writes or deletes a file.
#ifdef _WIN32
const std::string kDirectoryInTheWay = testing::system_text(ERROR_ACCESS_DENIED);
#else
// The POSIX text for EISDIR. The failure tests compare the store's messages to it whole, so the
// store must pass the system's wording through unchanged.
const std::string kDirectoryInTheWay = "Is a directory";
#endif

// Builds fields that differ only in user key, tokens and expiry; scopes and updated_by are fixed,
// so two results from this helper compare equal when those four arguments match. A null user lets
// a test take the effective key from other fields, as the guard table does with org_id.
SessionFields make_fields(std::optional<std::string> user, std::string access, std::string refresh,
                          std::int64_t expires_at) {
  SessionFields fields;
  fields.access_token = std::move(access);
  fields.refresh_token = std::move(refresh);
  fields.expires_at = expires_at;
  fields.user_key = std::move(user);
  fields.scopes = {"launcher:vezade:read"};
  fields.updated_by = "desktop";
  return fields;
}

// A guard that matches the stored session on all four points: both tokens, the effective user key
// rather than the raw field, and the updated_at the store stamped. The guard table spoils one of
// these at a time, starting from this.
SessionWriteGuard guard_for(const Session& stored) {
  return SessionWriteGuard{stored.fields.access_token, stored.fields.refresh_token,
                           effective_user_key(stored.fields), stored.updated_at};
}

// Fixture over a fresh runtime directory; its helpers assert success and print the store's
// message. A failed ASSERT inside a helper ends only the helper, so the calling test carries on.
class StoreTest : public testing::RuntimeDirTest {
 protected:
  // An omitted guard means an unguarded write, which follows the keep rule tested below.
  void write_ok(const SessionFields& fields, std::optional<SessionWriteGuard> guard = {}) {
    const StoreError error = write_session(fields, guard);
    ASSERT_FALSE(error) << *error;
  }
  void clear_ok() {
    const StoreError error = clear_session();
    ASSERT_FALSE(error) << *error;
  }
};

// Walks one directory through four states. An empty directory gives no answer, and a lone logout
// marker gives the logged-out credential. A session beside the marker wins, and an invalid session
// falls back to the marker's answer.
TEST_F(StoreTest, ReadAnswersByDirectoryState) {
  EXPECT_FALSE(read_session()) << "neither file";

  // The fixture only names dir_ and does not create it, so it is made here before copying into it.
  std::filesystem::create_directories(dir_);
  std::filesystem::copy_file(fixture("other-product/velmor-session.logout"), paths_.marker);
  const auto logged_out = read_session();
  ASSERT_TRUE(logged_out);
  EXPECT_EQ(*logged_out, logged_out_credential());
  EXPECT_EQ(logged_out->updated_by, "logout");

  // A session beside a leftover marker wins.
  std::filesystem::copy_file(fixture("other-product/full.json"), paths_.session);
  const auto signed_in = read_session();
  ASSERT_TRUE(signed_in);
  EXPECT_FALSE(signed_in->logged_out);
  EXPECT_EQ(signed_in->user_key, "u123:42");

  // An invalid file is no session: with the marker still there, that is the logged-out answer.
  std::filesystem::copy_file(fixture("other-product/duplicate-key.json"), paths_.session,
                             std::filesystem::copy_options::overwrite_existing);
  // A record with a repeated key is rejected outright, so the marker's answer comes back.
  EXPECT_EQ(read_session(), logged_out_credential());
}

// Table of stored states against guards. An all-absent guard lands only where no session is found,
// in an empty directory or beside a truncated file that reads as none; after a clear, or beside a
// real session, it is refused. Every other guard starts from an exact match and spoils one field,
// and each spoiled field on its own refuses the write.
TEST_F(StoreTest, GuardDecidesWhetherTheWriteLands) {
  enum class Setup { empty, after_clear, with_session, corrupt_file };
  struct Case {
    const char* name;
    Setup setup;
    std::function<SessionWriteGuard(const Session&)> guard;  // given the stored session, if any
    bool lands;
  };
  const auto exact = [](const Session& s) { return guard_for(s); };
  const auto absent = [](const Session&) { return SessionWriteGuard{}; };
  const Case cases[] = {
      {"all absent, empty directory", Setup::empty, absent, true},
      {"all absent, after a clear", Setup::after_clear, absent, false},
      {"all absent, with a session", Setup::with_session, absent, false},
      {"all absent, unreadable file", Setup::corrupt_file, absent, true},
      {"exact", Setup::with_session, exact, true},
      {"stale access token", Setup::with_session,
       [&](const Session& s) {
         auto g = guard_for(s);
         g.access_token = "old";
         return g;
       },
       false},
      {"stale refresh token", Setup::with_session,
       [&](const Session& s) {
         auto g = guard_for(s);
         g.refresh_token = "old";
         return g;
       },
       false},
      {"raw instead of effective user key", Setup::with_session,
       [&](const Session& s) {
         auto g = guard_for(s);
         g.user_key = s.fields.org_id.value_or("");
         return g;
       },
       false},
      {"older updatedAt", Setup::with_session,
       [&](const Session& s) {
         auto g = guard_for(s);
         g.updated_at = s.updated_at - 1;
         return g;
       },
       false},
      {"updatedAt missing", Setup::with_session,
       [&](const Session& s) {
         auto g = guard_for(s);
         g.updated_at.reset();
         return g;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    // Stays default-constructed unless a session is written; only the with_session cases hand it
    // to a guard that reads it.
    Session stored;
    if (c.setup == Setup::after_clear) clear_ok();
    if (c.setup == Setup::with_session) {
      SessionFields fields = make_fields(std::nullopt, "a0", "r0", 100);
      fields.org_id = "42";  // effective key ":42" differs from the raw org id
      write_ok(fields);
      // Loaded back rather than built by hand, so the guard carries the updated_at the store
      // stamped.
      stored = *load_session();
    }
    if (c.setup == Setup::corrupt_file) {
      std::filesystem::create_directories(dir_);
      write_bytes(paths_.session, read_bytes(fixture("other-product/truncated.json")));
    }
    // Snapshot for the refused cases, which must leave the file byte for byte as it was.
    const std::string before = read_bytes(paths_.session);

    const SessionFields next = make_fields("u9", "a1", "r1", 50);
    // The guard is built from the stored session before the write, so it describes the state the
    // write must still find.
    const StoreError error = write_session(next, c.guard(stored));
    if (c.lands) {
      EXPECT_FALSE(error) << *error;
      ASSERT_TRUE(load_session());
      EXPECT_EQ(load_session()->fields, next);
    } else {
      ASSERT_TRUE(error);
      // A refusal is reported with this fixed text, unlike the io failures, which carry the
      // "session io: " prefix.
      EXPECT_EQ(*error, "session changed");
      EXPECT_EQ(read_bytes(paths_.session), before);
    }
  }
}

// Keep rule for unguarded writes over a stored u1 session with tokens A/RA and expiry 100. The
// file is kept when the user matches and either the expiry is earlier, or the tokens differ and
// the expiry is not later. So new tokens at 100 are kept and at 101 written; the same tokens at 99
// are kept and at 100 written; another user is written even with an earlier expiry.
TEST_F(StoreTest, UnguardedWriteKeepsANewerSameUserSession) {
  struct Case {
    const char* name;
    SessionFields next;
    bool kept;
  };
  const Case cases[] = {
      {"new tokens, same expiry", make_fields("u1", "B", "RB", 100), true},
      {"new tokens, earlier expiry", make_fields("u1", "B", "RB", 50), true},
      {"new tokens, later expiry", make_fields("u1", "B", "RB", 101), false},
      {"only refresh token new, same expiry", make_fields("u1", "A", "RB", 100), true},
      {"same tokens, earlier expiry", make_fields("u1", "A", "RA", 99), true},
      {"same tokens, same expiry", make_fields("u1", "A", "RA", 100), false},
      {"same tokens, later expiry", make_fields("u1", "A", "RA", 101), false},
      {"another user, earlier expiry", make_fields("u2", "B", "RB", 50), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    SessionFields first = make_fields("u1", "A", "RA", 100);
    // Distinct scopes make a replacing write visible even when the tokens and expiry are
    // unchanged, as in the same-tokens, same-expiry case.
    first.scopes = {"old"};
    write_ok(first);
    write_bytes(paths_.marker, "1");  // a marker must go even when the file is kept
    const std::string before = read_bytes(paths_.session);

    write_ok(c.next);
    if (c.kept) {
      EXPECT_EQ(read_bytes(paths_.session), before);
    } else {
      EXPECT_EQ(load_session()->fields, c.next);
    }
    EXPECT_FALSE(std::filesystem::exists(paths_.marker));
  }
}

// An unguarded write with new tokens and an earlier expiry would be kept out by the rule above; a
// guard that matches the stored session overrides it.
TEST_F(StoreTest, MatchingGuardAlwaysLandsEvenWithAnOlderExpiry) {
  write_ok(make_fields("u1", "A", "RA", 100));
  const Session stored = *load_session();
  // The rotated refresh token must reach the file, or every product is signed out next refresh.
  const SessionFields rotated = make_fields("u1", "B", "RB", 90);
  write_ok(rotated, guard_for(stored));
  EXPECT_EQ(load_session()->fields, rotated);
}

// Round trip through the other product's file: parsing it and writing its fields back, with the
// clock pinned to its updated_at, must give identical bytes. Any change in key order, spacing or
// number format in the store's output fails here.
TEST_F(StoreTest, WritingOtherProductFieldsBackReproducesItsBytes) {
  const std::string bytes = read_bytes(fixture("other-product/full.json"));
  const auto session = parse_session(bytes);
  ASSERT_TRUE(session);
  ASSERT_FALSE(write_session(session->fields, std::nullopt,
                             {.now = [&] { return session->updated_at; }, .before_rename = {}}));
  EXPECT_EQ(read_bytes(paths_.session), bytes);
  // A successful write leaves no temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(paths_.temp));
}

// A clear with nothing to delete still writes the marker and one audit line, and both carry the
// same millisecond time, taken during the call.
TEST_F(StoreTest, ClearWithoutSessionWritesMarkerAndAuditLine) {
  const std::int64_t before = now_epoch_ms();
  clear_ok();
  const std::int64_t after = now_epoch_ms();
  EXPECT_FALSE(std::filesystem::exists(paths_.session));

  // The marker holds the clear's epoch-millisecond time, bracketed by the readings taken before
  // and after.
  const std::int64_t marked = std::stoll(read_bytes(paths_.marker));
  EXPECT_GE(marked, before);
  EXPECT_LE(marked, after);
  // Parsing the marker and printing the number again must give the file back, so no newline,
  // padding or leading zeros are allowed.
  EXPECT_EQ(read_bytes(paths_.marker), std::to_string(marked)) << "decimal text only";

  // The log holds only one line here, so the whole file parses as a single JSON object.
  const auto line = nlohmann::json::parse(read_bytes(paths_.audit));
  EXPECT_EQ(line["at"], marked);
  EXPECT_EQ(line["event"], "explicit_logout");
  EXPECT_EQ(line["pid"], platform::process_id());
  EXPECT_EQ(line["process"], platform::executable_name().value());
  EXPECT_EQ(read_session(), logged_out_credential());
}

// Each clear appends one newline-terminated line, including the second clear, which finds no
// session to delete.
TEST_F(StoreTest, ClearAppendsOneLinePerSignOut) {
  write_ok(make_fields("u1", "A", "RA", 100));
  clear_ok();
  clear_ok();
  EXPECT_FALSE(std::filesystem::exists(paths_.session));
  const std::string log = read_bytes(paths_.audit);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
  EXPECT_EQ(log.back(), '\n');
}

// A clear works in order: it writes the marker, deletes the session file, then appends the audit
// line. A failure stops every later step, and the error text shows which step failed.
TEST_F(StoreTest, ClearFailuresFollowTheirOrder) {
  write_ok(make_fields("u1", "A", "RA", 100));
  const std::string session = read_bytes(paths_.session);

  // Marker not writable: the bare system text, nothing else touched.
  std::filesystem::create_directory(paths_.marker);
  StoreError error = clear_session();
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, kDirectoryInTheWay);
  EXPECT_EQ(read_bytes(paths_.session), session);
  EXPECT_FALSE(std::filesystem::exists(paths_.audit));
  // Removed so that the next step gets past the marker write.
  std::filesystem::remove(paths_.marker);

  // Session file not deletable: prefixed text, the marker stays, no audit line.
  std::filesystem::remove(paths_.session);
  // A directory with a child in it cannot be removed as a file, so the deletion fails after the
  // marker has already been written.
  std::filesystem::create_directories(paths_.session / "child");
  error = clear_session();
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "session io: " + kDirectoryInTheWay);
  EXPECT_TRUE(std::filesystem::is_regular_file(paths_.marker));
  EXPECT_FALSE(std::filesystem::exists(paths_.audit));
}

// A failed write, at the temporary file or at the rename, leaves the earlier session file
// untouched and reports a "session io: " error.
TEST_F(StoreTest, WriteFailuresLeaveThePreviousSession) {
  write_ok(make_fields("u1", "A", "RA", 100));
  const std::string previous = read_bytes(paths_.session);

  std::filesystem::create_directory(paths_.temp);  // temporary file can't be written
  StoreError error = write_session(make_fields("u2", "B", "RB", 200), std::nullopt);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "session io: " + kDirectoryInTheWay);
  EXPECT_EQ(read_bytes(paths_.session), previous);
  std::filesystem::remove(paths_.temp);

  std::filesystem::remove(paths_.session);  // rename onto a non-empty directory fails
  std::filesystem::create_directories(paths_.session / "child");
  error = write_session(make_fields("u2", "B", "RB", 200), std::nullopt);
  ASSERT_TRUE(error);
  // Only the prefix is checked here; the rest is whatever the system says about renaming onto a
  // directory.
  EXPECT_TRUE(error->starts_with("session io: ")) << *error;
  EXPECT_FALSE(std::filesystem::exists(paths_.temp)) << "a failed rename removes its temp file";
}

// Only a regular file no larger than kMaxSessionFileBytes counts as a session, for both
// load_session and read_session. A link to a valid record and a directory count as none.
TEST_F(StoreTest, ReadsOnlyARegularSessionFileUpToTheCap) {
  const std::string record = read_bytes(fixture("other-product/full.json"));
  // Trailing white space keeps the record valid JSON, so only the size can refuse it.
  const auto padded = [&](std::size_t size) {
    return record + std::string(size - record.size(), ' ');
  };
  // A valid record outside the directory, so the link case can fail only because the path is a
  // link.
  const std::filesystem::path outside = root_ / "elsewhere.json";
  write_bytes(outside, record);
  struct Case {
    const char* name;
    std::function<void()> make;
    bool session;
  };
  const Case cases[] = {
      {"regular file at the cap",
       [&] { write_bytes(paths_.session, padded(kMaxSessionFileBytes)); }, true},
      {"one byte over the cap",
       [&] { write_bytes(paths_.session, padded(kMaxSessionFileBytes + 1)); }, false},
#ifndef _WIN32
      {"link to a valid record", [&] { std::filesystem::create_symlink(outside, paths_.session); },
       false},
#endif
      {"directory", [&] { std::filesystem::create_directory(paths_.session); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rebuilds an empty directory, so only its own entry stands at the session path.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    c.make();
    EXPECT_EQ(load_session().has_value(), c.session);
    EXPECT_EQ(read_session().has_value(), c.session);
  }
}

#ifndef _WIN32
// Links planted at the store's other paths are never written through, and the file they point to
// stays "untouched". A link at the temp path does not stop the write, one at the marker fails the
// clear with the ELOOP text, and one at the audit log lets the clear succeed.
TEST_F(StoreTest, WritesNeverFollowALink) {
  const std::filesystem::path outside = root_ / "outside.txt";
  struct Case {
    const char* name;
    // Pointer to the StorePaths member that is replaced with a link, so one loop covers all three
    // paths.
    std::filesystem::path StorePaths::*link;
    bool clear;  // else a write
    StoreError error;
  };
  const Case cases[] = {
      // The temporary file's name is the writer's own: a link there is replaced, not written.
      {"temporary file", &StorePaths::temp, false, std::nullopt},
      {"logout marker", &StorePaths::marker, true, "Too many levels of symbolic links"},
      {"audit log", &StorePaths::audit, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    write_bytes(outside, "untouched");
    std::filesystem::create_symlink(outside, paths_.*c.link);

    const StoreError error =
        c.clear ? clear_session() : write_session(make_fields("u1", "A", "RA", 100), std::nullopt);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(read_bytes(outside), "untouched");
    if (!c.clear) {
      // The write still landed at the real session path.
      EXPECT_EQ(load_session()->fields.access_token, "A");
    }
  }
}

// The store creates its missing folder with 0700 and its files with 0600. It leaves folders that
// already exist as they are and does not rely on the process umask.
TEST_F(StoreTest, FilesArePrivateToTheUser) {
  ::setenv(kRuntimeDirVariable, (root_ / "a" / "b").c_str(), 1);
  // Two levels down: a is an existing folder with 0755, and b is left for the store to create.
  const StorePaths paths = store_paths(root_ / "a" / "b");
  std::filesystem::create_directory(root_ / "a");
  ::chmod((root_ / "a").c_str(), 0755);
  const mode_t old_mask = ::umask(0);  // permissions must not depend on the caller's umask

  ASSERT_FALSE(write_session(make_fields("u1", "A", "RA", 100), std::nullopt));
  ASSERT_FALSE(clear_session());
  ::umask(old_mask);

  EXPECT_EQ(mode_of(root_ / "a"), 0755u) << "existing folders are left alone";
  EXPECT_EQ(mode_of(root_ / "a" / "b"), 0700u);
  EXPECT_EQ(mode_of(paths.lock), 0600u);
  EXPECT_EQ(mode_of(paths.marker), 0600u);
  EXPECT_EQ(mode_of(paths.audit), 0600u);
  // The clear deleted the session file, so it is written again to check its mode.
  ASSERT_FALSE(write_session(make_fields("u1", "A", "RA", 100), std::nullopt));
  EXPECT_EQ(mode_of(paths.session), 0600u);

  // A marker left with looser permissions by someone else is tightened when rewritten.
  write_bytes(paths.marker, "1");
  ::chmod(paths.marker.c_str(), 0644);
  ASSERT_FALSE(clear_session());
  EXPECT_EQ(mode_of(paths.marker), 0600u);
}
#endif

// Resolution order: the variable when set, otherwise a .velmor/runtime folder under the user's
// home; an empty variable means the current directory.
TEST_F(StoreTest, RuntimeDirectoryResolution) {
  EXPECT_EQ(runtime_dir(), dir_);
#ifdef _WIN32
  // The profile known folder, which Windows also publishes as %USERPROFILE%.
  testing::unset_env(kRuntimeDirVariable);
  const auto profile = platform::environment_path("USERPROFILE");
  ASSERT_TRUE(profile);
  EXPECT_EQ(runtime_dir(), *profile / ".velmor" / "runtime");
#else

  // Kept to restore HOME afterwards; an unset HOME comes back as an empty one.
  const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::unsetenv(kRuntimeDirVariable);
  ::setenv("HOME", root_.c_str(), 1);
  EXPECT_EQ(runtime_dir(), root_ / ".velmor" / "runtime");
  ::unsetenv("HOME");  // falls back to the password database
  // The password database entry is not known here, so only the shape of the path is checked.
  EXPECT_TRUE(runtime_dir().is_absolute());
  EXPECT_TRUE(runtime_dir().string().ends_with("/.velmor/runtime"));
  ::setenv("HOME", old_home.c_str(), 1);
#endif

  // An empty value means the current directory.
  const auto old_cwd = std::filesystem::current_path();
  // The working directory is switched only around the write and restored before any check.
  std::filesystem::current_path(root_);
  testing::set_env(kRuntimeDirVariable, "");
  const StoreError error = write_session(make_fields("u1", "A", "RA", 100), std::nullopt);
  std::filesystem::current_path(old_cwd);
  EXPECT_FALSE(error);
  // With the current directory as the runtime directory, the session file lands directly in root_.
  EXPECT_TRUE(std::filesystem::exists(root_ / "velmor-session.json"));
}

#ifdef _WIN32
// Another product's reader that opened the session file without sharing deletion holds up the
// rename and the delete; the writer waits it out within the lock's deadline instead of failing.
TEST_F(StoreTest, WritersWaitOutAReaderThatDoesNotShareDeletion) {
  // Runs once through write_session and once through clear_session; both must wait for the reader.
  for (const bool by_clear : {false, true}) {
    SCOPED_TRACE(by_clear ? "clear" : "write");
    write_ok(make_fields("u1", "A", "RA", 100));
    HANDLE reader =
        ::CreateFileW(paths_.session.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    auto writer = std::async(std::launch::async, [by_clear] {
      return by_clear ? clear_session()
                      : write_session(make_fields("u1", "B", "RB", 200), std::nullopt);
    });
    // Still pending after 300 ms shows that the writer waits rather than fails; closing the handle
    // then lets it finish.
    EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    ::CloseHandle(reader);
    const StoreError error = writer.get();
    EXPECT_FALSE(error) << *error;
    if (by_clear) {
      EXPECT_EQ(read_session(), logged_out_credential());
    } else {
      EXPECT_EQ(load_session()->fields.access_token, "B");
    }
  }
}

// A reader that shares everything, as the store's own reads do, never holds up a sign-out: the
// file goes at once. (A rename onto a file that is open waits for the handle to close whatever
// it shares; the test above covers that wait.)
TEST_F(StoreTest, ReadersSharingEverythingNeverDelayASignOut) {
  write_ok(make_fields("u1", "A", "RA", 100));
  HANDLE reader = ::CreateFileW(paths_.session.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  const auto started = std::chrono::steady_clock::now();
  clear_ok();
  // Well under a second shows that the clear did not wait for the open handle.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  ::CloseHandle(reader);
  EXPECT_FALSE(std::filesystem::exists(paths_.session));
  EXPECT_EQ(read_session(), logged_out_credential());
}
#endif

// The lock is exclusive per handle, not per process: a second acquire fails while the first is
// held, whether from the same thread or from another thread.
TEST_F(StoreTest, LockExcludesOtherHandlesOfTheSameProcess) {
  std::filesystem::create_directories(dir_);
  auto held = platform::FileLock::try_acquire(paths_.lock);
  ASSERT_TRUE(held);
  EXPECT_FALSE(platform::FileLock::try_acquire(paths_.lock)) << "second handle, same process";
  EXPECT_FALSE(std::async(std::launch::async,
                          [&] { return platform::FileLock::try_acquire(paths_.lock).has_value(); })
                   .get())
      << "another thread";

  // A writer on another thread waits for the release and then lands.
  auto writer = std::async(std::launch::async, [] {
    return write_session(make_fields("u1", "A", "RA", 100), std::nullopt);
  });
  // Still blocked after 200 ms, because held owns the lock.
  EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  // Releasing lets the waiting writer take the lock and finish.
  held.reset();
  const StoreError error = writer.get();
  EXPECT_FALSE(error);
  EXPECT_TRUE(platform::FileLock::try_acquire(paths_.lock)) << "released after the write";
}

}  // namespace
}  // namespace velmor::session
