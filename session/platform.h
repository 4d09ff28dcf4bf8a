// The operating-system calls the session store needs, behind one small interface so that each
// platform supplies its own file (platform.posix.cpp here).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velmor::session::platform {

// Empty on success, otherwise the system's text for the failure.
using IoError = std::optional<std::string>;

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
IoError replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Deletes the file; a missing file is not an error.
IoError remove_file(const std::filesystem::path& file);

bool file_exists(const std::filesystem::path& file);

// The whole file, or nothing when it can't be read, is not a regular file (a link, FIFO, device
// or directory) or holds more than `max_bytes`. Returns at once whatever the path names: opening
// a FIFO or a device never waits for a peer.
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

  bool held() const { return handle_ >= 0; }

 private:
  explicit FileLock(int handle) : handle_(handle) {}
  int handle_ = -1;
};

std::uint32_t process_id();

// False only when no process with that id exists (one of another user still counts).
bool process_running(std::uint32_t pid);

// File name of this process's executable as raw bytes, or nothing when unknown.
std::optional<std::string> executable_name();

// Names the calling thread for debuggers and process listings (may be shortened to fit).
void name_current_thread(const std::string& name);

}  // namespace velmor::session::platform
