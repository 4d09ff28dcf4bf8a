// A helper process for the cross-process tests: it works on the runtime directory named by
// VELMOR_SESSION_RUNTIME_DIR, like any other product would.
//
//   counter N        N guarded increments of a counter held in the access token (retrying lost
//                    races); prints "<successes> <lost races>"
//   mixed N SEED     N random guarded/unguarded writes, clears and reads; prints counts
//   hold-lock MS     locks the lock file as another product would (a classic record lock; on
//                    Windows LockFileEx over the whole range), prints "locked", holds it MS
//   hang-in-write    writes a session but stops between the temporary file and the rename
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "platform.h"
#include "store.h"

namespace {

using namespace velmor::session;

SessionFields counter_fields(long value) {
  SessionFields fields;
  fields.access_token = "c" + std::to_string(value);
  fields.refresh_token = "r" + std::to_string(value);
  fields.expires_at = 1000;  // constant: the rule for unguarded writes would drop these
  fields.user_key = "counter";
  fields.updated_by = "worker";
  return fields;
}

std::optional<SessionWriteGuard> guard_from(const std::optional<Session>& stored) {
  if (!stored) return SessionWriteGuard{};
  return SessionWriteGuard{stored->fields.access_token, stored->fields.refresh_token,
                           effective_user_key(stored->fields), stored->updated_at};
}

int fail(const std::string& text) {
  std::cerr << "unexpected: " << text << "\n";
  return 1;
}

int counter(long count) {
  long successes = 0, lost = 0;
  while (successes < count) {
    const auto stored = load_session();
    if (!stored) return fail("counter session missing");
    const long value = std::stol(stored->fields.access_token.substr(1));
    const StoreError error = write_session(counter_fields(value + 1), guard_from(stored));
    if (!error) {
      ++successes;
    } else if (*error == kSessionChanged) {
      ++lost;
    } else {
      return fail(*error);
    }
  }
  std::cout << successes << " " << lost << "\n";
  return 0;
}

int mixed(long count, unsigned seed) {
  std::mt19937 random(seed);
  long writes = 0, guarded_ok = 0, guarded_lost = 0, clears = 0;
  for (long i = 0; i < count; ++i) {
    const int op = static_cast<int>(random() % 10);
    SessionFields fields;
    fields.access_token = "a" + std::to_string(seed) + "-" + std::to_string(i);
    fields.refresh_token = "r" + std::to_string(random());
    fields.expires_at = static_cast<std::int64_t>(random() % 1000);
    fields.user_key = "u" + std::to_string(random() % 3);
    fields.scopes = {"s" + std::to_string(i)};
    fields.updated_by = "worker-" + std::to_string(seed);
    if (op < 3) {
      if (auto error = write_session(fields, std::nullopt)) return fail(*error);
      ++writes;
    } else if (op < 6) {
      if (auto error = write_session(fields, guard_from(load_session()))) {
        if (*error != kSessionChanged) return fail(*error);
        ++guarded_lost;
      } else {
        ++guarded_ok;
      }
    } else if (op < 7) {
      if (auto error = clear_session()) return fail(*error);
      ++clears;
    } else {
      (void)read_session();
    }
  }
  std::cout << writes << " " << guarded_ok << " " << guarded_lost << " " << clears << "\n";
  return 0;
}

int hold_lock(long millis) {
  const StorePaths paths = store_paths(runtime_dir());
  (void)velmor::session::platform::create_private_dirs(runtime_dir());
#ifdef _WIN32
  const HANDLE file = ::CreateFileW(paths.lock.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  OVERLAPPED from_start{};
  if (file == INVALID_HANDLE_VALUE ||
      !::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &from_start)) {
    return fail("could not lock");
  }
#else
  const int fd = ::open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fd < 0 || ::fcntl(fd, F_SETLK, &whole) != 0) return fail("could not lock");
#endif
  std::cout << "locked" << std::endl;
  std::this_thread::sleep_for(std::chrono::milliseconds(millis));
  return 0;
}

int hang_in_write() {
  SessionFields fields;
  fields.access_token = "never-renamed";
  fields.refresh_token = "r";
  fields.expires_at = INT64_MAX;  // later than anything stored, so it is never skipped
  fields.updated_by = "worker";
  const WriteHooks hooks{.now = {}, .before_rename = [] {
                           std::cout << "paused" << std::endl;
#ifdef _WIN32
                           for (;;) ::Sleep(INFINITE);
#else
                           for (;;) ::pause();
#endif
                         }};
  if (auto error = write_session(fields, std::nullopt, hooks)) return fail(*error);
  return fail("the write was not interrupted");
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Lines end in "\n" alone, as the tests read them.
  (void)_setmode(_fileno(stdout), _O_BINARY);
#endif
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "counter" && argc == 3) return counter(std::stol(argv[2]));
  if (mode == "mixed" && argc == 4) {
    return mixed(std::stol(argv[2]), static_cast<unsigned>(std::stoul(argv[3])));
  }
  if (mode == "hold-lock" && argc == 3) return hold_lock(std::stol(argv[2]));
  if (mode == "hang-in-write" && argc == 2) return hang_in_write();
  std::cerr << "usage: see the top of worker.cpp\n";
  return 2;
}
