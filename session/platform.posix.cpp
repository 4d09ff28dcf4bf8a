#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

#include "platform.h"

namespace velmor::session::platform {
namespace {

std::string last_error_text() { return std::system_category().message(errno); }

IoError write_all(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error_text();
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting a failure (a write the file system could not complete shows here).
  IoError close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return last_error_text();
    return std::nullopt;
  }

 private:
  int fd_;
};

// Opens without following a link and without waiting: a FIFO opened with O_NONBLOCK needs no
// peer, so something planted at a store path can never stall the caller.
int open_no_wait(const std::filesystem::path& file, int flags) {
  return ::open(file.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
}

bool is_regular(int fd, struct stat& info) {
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

constexpr char kNotRegular[] = "not a regular file";

IoError write_with_flags(const std::filesystem::path& file, const std::string& bytes, int flags) {
  Descriptor fd(open_no_wait(file, flags | O_WRONLY | O_CREAT));
  if (fd.get() < 0) return last_error_text();
  struct stat info {};
  if (!is_regular(fd.get(), info)) return kNotRegular;
  // The file may predate us with looser permissions; it holds bearer tokens.
  (void)::fchmod(fd.get(), 0600);
  IoError error = write_all(fd.get(), bytes);
  IoError closed = fd.close();
  return error ? error : closed;
}

}  // namespace

std::optional<std::filesystem::path> environment_path(const char* name) {
  if (const char* value = std::getenv(name)) return std::filesystem::path(value);
  return std::nullopt;
}

std::optional<std::filesystem::path> profile_dir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home);
  }
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return std::filesystem::path(found->pw_dir);
  }
  return std::nullopt;
}

IoError create_private_dirs(const std::filesystem::path& dir) {
  // The directory nearly always exists: one call settles that; parents only when missing.
  if (dir.empty() || ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return std::nullopt;
  if (errno != ENOENT) return last_error_text();
  const std::filesystem::path parent = dir.parent_path();
  if (parent != dir) {
    if (auto error = create_private_dirs(parent)) return error;
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return last_error_text();
  return std::nullopt;
}

IoError write_private_file(const std::filesystem::path& file, const std::string& bytes) {
  return write_with_flags(file, bytes, O_TRUNC);
}

IoError append_private_file(const std::filesystem::path& file, const std::string& bytes) {
  return write_with_flags(file, bytes, O_APPEND);
}

IoError replace_file(const std::filesystem::path& from, const std::filesystem::path& to,
                     RetryUntil /*retry_until*/) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error_text();
  return std::nullopt;
}

IoError remove_file(const std::filesystem::path& file, RetryUntil /*retry_until*/) {
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return last_error_text();
  return std::nullopt;
}

bool file_exists(const std::filesystem::path& file) {
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0;
}

std::optional<std::string> read_file(const std::filesystem::path& file, std::size_t max_bytes) {
  Descriptor fd(open_no_wait(file, O_RDONLY));
  if (fd.get() < 0) return std::nullopt;
  struct stat info {};
  if (!is_regular(fd.get(), info) || static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    // Grown since the size was checked: still over the cap.
    if (bytes.size() > max_bytes) return std::nullopt;
  }
  return bytes;
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) {
  other.handle_ = kNoHandle;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (held()) ::close(static_cast<int>(handle_));
    handle_ = other.handle_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

FileLock::~FileLock() {
  if (held()) ::close(static_cast<int>(handle_));
}

std::optional<FileLock> FileLock::try_acquire(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  // An open-file-description lock belongs to this handle, so threads of one process exclude
  // each other; it also conflicts with classic record locks other tools take on the file.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;
  if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return FileLock(fd);
}

std::uint32_t process_id() { return static_cast<std::uint32_t>(::getpid()); }

bool process_running(std::uint32_t pid) {
  // Ids above the kernel's range (or 0, the caller's own group) name no single process.
  if (pid == 0 || pid > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max())) {
    return false;
  }
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

std::optional<std::string> executable_name() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::nullopt;
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return std::nullopt;
  return name;
}

void name_current_thread(const std::string& name) {
  // Linux keeps at most 15 bytes of a thread name.
  (void)::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace velmor::session::platform
