// The operating-system calls the session store needs, behind one small interface so that each
// platform supplies its own file (platform.posix.cpp, platform.win32.cpp). Paths stay
// std::filesystem::path end to end, so Windows sees UTF-16 names unchanged.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velmor::session::platform {

// Empty on success, otherwise the system's text for the failure.
using IoError = std::optional<std::string>;

// Until when a step that failed only because another process has the file open (a reader of a
// product that did not share deletion, a virus scanner) is tried again. The default, a time long
// past, means one attempt. POSIX has no such failure and ignores it.
using RetryUntil = std::chrono::steady_clock::time_point;

// The variable's value as a path (UTF-16 on Windows, bytes elsewhere), or nothing when unset.
std::optional<std::filesystem::path> environment_path(const char* name);

// The user's profile (home) folder, or nothing when it can't be determined.
std::optional<std::filesystem::path> profile_dir();

// Creates the directory and any missing parents, private to the user.
IoError create_private_dirs(const std::filesystem::path& dir);

// Creates or truncates the file (private to the user) and writes the bytes. Refuses, without
// waiting, anything at that path but a regular file: a link is not followed, and a FIFO or a
// device is never opened for good.
IoError write_private_file(const std::filesystem::path& file, const std::string& bytes);

// Appends the bytes in one write, creating the file (private to the user) if needed. Refuses
// what write_private_file refuses.
IoError append_private_file(const std::filesystem::path& file, const std::string& bytes);

// Atomically replaces `to` with `from`.
IoError replace_file(const std::filesystem::path& from, const std::filesystem::path& to,
                     RetryUntil retry_until = {});

// Deletes the file; a missing file is not an error.
IoError remove_file(const std::filesystem::path& file, RetryUntil retry_until = {});

bool file_exists(const std::filesystem::path& file);

// The whole file, or nothing when it can't be read, is not a regular file (a link, FIFO, device
// or directory) or holds more than `max_bytes`. Returns at once whatever the path names: opening
// a FIFO or a device never waits for a peer. On Windows the file is opened sharing read, write
// and delete: a deletion goes through at once, and a rename onto the file (which waits for every
// handle to close, whatever it shares) only until this short read is over.
std::optional<std::string> read_file(const std::filesystem::path& file, std::size_t max_bytes);

// An exclusive lock over a whole file, owned by this handle (not by the process), so two
// threads holding separate handles exclude each other. Closing the handle releases it.
class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // One non-blocking attempt: opens (creating if missing, never truncating) and locks.
  static std::optional<FileLock> try_acquire(const std::filesystem::path& file);

  bool held() const { return handle_ != kNoHandle; }

 private:
  // A descriptor on POSIX, a HANDLE on Windows; -1 is invalid on both.
  using Handle = std::intptr_t;
  static constexpr Handle kNoHandle = -1;

  explicit FileLock(Handle handle) : handle_(handle) {}
  Handle handle_ = kNoHandle;
};

std::uint32_t process_id();

// False only when no process with that id exists (one of another user still counts).
bool process_running(std::uint32_t pid);

// File name of this process's executable as raw bytes, or nothing when unknown.
std::optional<std::string> executable_name();

// Names the calling thread for debuggers and process listings (may be shortened to fit).
void name_current_thread(const std::string& name);

}  // namespace velmor::session::platform
