// One instance per user: the running instance holds an exclusive lock on "<app>.lock" and listens
// on the Unix socket "<app>.sock" beside it; a second start that cannot take the lock connects,
// sends its activation and exits. The lock (released by the kernel when a process dies) decides
// who runs, so a socket file left by a crash is simply replaced.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "single_instance.h"

namespace velmor::instance {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kAck = 'A';
constexpr auto kRetryInterval = std::chrono::milliseconds(50);

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool peer_is_same_user(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return length == sizeof credentials && credentials.uid == ::geteuid();
}

bool make_address(const fs::path& path, sockaddr_un& address) {
  const std::string& text = path.native();
  if (text.size() >= sizeof address.sun_path) return false;
  address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

// Waits until `fd` is ready for `events` or the deadline passes; a readable `stop` fd aborts.
bool wait_ready(int fd, short events, Clock::time_point deadline, int stop = -1) {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {stop, POLLIN, 0}};
    int ready = ::poll(fds, stop >= 0 ? 2 : 1, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (stop >= 0 && fds[1].revents != 0) return false;
    return fds[0].revents != 0;
  }
}

// Reads until the peer closes its side. Answers nullopt when the peer is too slow, sends more
// than a message may hold, or the listener is being stopped.
std::optional<std::string> read_message(int fd, Clock::time_point deadline, int stop) {
  std::string message;
  char buffer[4096];
  for (;;) {
    if (!wait_ready(fd, POLLIN, deadline, stop)) return std::nullopt;
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return message;
    if (message.size() + static_cast<std::size_t>(got) > deeplink::kMaxActivationMessageBytes) {
      return std::nullopt;
    }
    message.append(buffer, static_cast<std::size_t>(got));
  }
}

bool send_all(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    if (!wait_ready(fd, POLLOUT, deadline)) return false;
    ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

class PosixListener final : public InstanceListener {
 public:
  PosixListener(Fd lock, Fd socket, fs::path socket_path, std::chrono::milliseconds peer_timeout,
                SecondStartHandler handler, Fd stop_read, Fd stop_write)
      : lock_(std::move(lock)),
        socket_(std::move(socket)),
        socket_path_(std::move(socket_path)),
        peer_timeout_(peer_timeout),
        handler_(std::move(handler)),
        stop_read_(std::move(stop_read)),
        stop_write_(std::move(stop_write)) {
    thread_ = std::thread([this] { run(); });
  }

  ~PosixListener() override {
    char byte = 0;
    while (::write(stop_write_.get(), &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    socket_.reset();
    // Removed while the lock is still held, so a new instance's socket is never the victim.
    ::unlink(socket_path_.c_str());
    lock_.reset();
  }

 private:
  void run() {
    ::pthread_setname_np(::pthread_self(), "velmor-instance");
    for (;;) {
      pollfd fds[2] = {{socket_.get(), POLLIN, 0}, {stop_read_.get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      if (fds[0].revents == 0) continue;
      Fd connection(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!connection.valid()) {
        // Out of descriptors and the like: back off instead of spinning.
        if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
          std::this_thread::sleep_for(kRetryInterval);
        }
        continue;
      }
      serve(std::move(connection));
    }
  }

  void serve(Fd connection) {
    // Another user's process could hand us links and tickets; only our own user may.
    if (!peer_is_same_user(connection.get())) return;
    auto deadline = Clock::now() + peer_timeout_;
    auto message = read_message(connection.get(), deadline, stop_read_.get());
    if (!message) return;
    auto activation = deeplink::decode_activation(*message);
    if (!activation) return;
    // A second start that gave up on us (we were stopped, say) has closed its end and will try
    // again or tell its user: only an acknowledged start is acted on, so none is handled twice.
    if (!send_all(connection.get(), std::string_view(&kAck, 1), deadline)) return;
    connection.reset();
    try {
      handler_(std::move(*activation));
    } catch (...) {
      // A failing handler must not end the listener: later starts still need an answer.
    }
  }

  Fd lock_;
  Fd socket_;
  fs::path socket_path_;
  std::chrono::milliseconds peer_timeout_;
  SecondStartHandler handler_;
  Fd stop_read_;
  Fd stop_write_;
  std::thread thread_;
};

enum class LockResult { Taken, Busy, Error };

LockResult try_lock(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::Taken;
  return errno == EWOULDBLOCK ? LockResult::Busy : LockResult::Error;
}

ClaimResult failed(std::string error) {
  ClaimResult result;
  result.role = ClaimResult::Role::Failed;
  result.error = std::move(error);
  return result;
}

ClaimResult become_primary(Fd lock, const fs::path& socket_path, const sockaddr_un& address,
                           const InstanceOptions& options, SecondStartHandler handler) {
  // Holding the lock means no live instance owns a socket here: anything present is stale.
  if (::unlink(socket_path.c_str()) != 0 && errno != ENOENT) {
    return failed(system_error("cannot remove stale socket " + socket_path.string()));
  }
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.valid()) return failed(system_error("cannot create socket"));
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return failed(system_error("cannot bind " + socket_path.string()));
  }
  ::chmod(socket_path.c_str(), 0600);
  if (::listen(socket.get(), 16) != 0) {
    ::unlink(socket_path.c_str());
    return failed(system_error("cannot listen on " + socket_path.string()));
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    ::unlink(socket_path.c_str());
    return failed(system_error("cannot create pipe"));
  }
  ClaimResult result;
  result.role = ClaimResult::Role::Primary;
  result.listener = std::make_unique<PosixListener>(std::move(lock), std::move(socket), socket_path,
                                                    options.peer_timeout, std::move(handler),
                                                    Fd(pipe_fds[0]), Fd(pipe_fds[1]));
  return result;
}

enum class ForwardResult {
  Delivered,
  NotListening,  // nobody accepts connections yet (or any more): try the lock again
  NoAnswer,      // connected, but the instance did not take the message in time
  Refused,       // handing over is not possible or not safe: give up
};

ForwardResult forward(const sockaddr_un& address, std::string_view message,
                      std::chrono::milliseconds timeout, std::string& error) {
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.valid()) {
    error = system_error("cannot create socket");
    return ForwardResult::Refused;
  }
  auto deadline = Clock::now() + timeout;
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // EAGAIN: the listener's backlog is full, which passes like a start-up in progress.
    if (errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN) {
      error = "the running instance does not listen";
      return ForwardResult::NotListening;
    }
    error = system_error("cannot connect to the running instance");
    return ForwardResult::Refused;
  }
  // Our arguments may carry a hand-off ticket: never give them to another user's listener.
  if (!peer_is_same_user(socket.get())) {
    error = "the instance socket belongs to another user";
    return ForwardResult::Refused;
  }
  if (!send_all(socket.get(), message, deadline) || ::shutdown(socket.get(), SHUT_WR) != 0) {
    error = "the running instance did not take the arguments";
    return ForwardResult::NoAnswer;
  }
  char reply = 0;
  while (wait_ready(socket.get(), POLLIN, deadline)) {
    ssize_t got = ::recv(socket.get(), &reply, 1, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got == 1 && reply == kAck) return ForwardResult::Delivered;
    break;
  }
  error = "the running instance did not answer";
  return ForwardResult::NoAnswer;
}

std::vector<std::string> describe_left_out(const Activation& self,
                                           const std::vector<std::size_t>& refused) {
  std::vector<std::string> lines;
  for (std::size_t index : refused) {
    const std::string& argument = self.arguments[index];
    lines.push_back("left out argument " + std::to_string(index) + " (" +
                    std::to_string(argument.size()) + " bytes): " +
                    (argument.find('\0') != std::string::npos
                         ? std::string("it holds a NUL byte")
                         : "a hand-over to the running instance carries at most " +
                               std::to_string(deeplink::kMaxActivationMessageBytes / 1024) +
                               " KiB and " + std::to_string(deeplink::kMaxActivationArguments) +
                               " arguments"));
  }
  return lines;
}

bool is_private_dir_of(const fs::path& dir, uid_t uid, bool require_private) {
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != uid) return false;
  return !require_private || (info.st_mode & 077) == 0;
}

}  // namespace

fs::path resolve_runtime_dir(const char* xdg_runtime_dir, const fs::path& fallback_parent,
                             std::string& error) {
  uid_t uid = ::geteuid();
  if (xdg_runtime_dir != nullptr && *xdg_runtime_dir == '/') {
    fs::path dir(xdg_runtime_dir);
    // The session manager makes it ours and private; anything else is not to be trusted.
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid) return dir;
  }
  fs::path dir = fallback_parent / ("velmor-" + std::to_string(uid));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = system_error("cannot create " + dir.string());
    return {};
  }
  if (!is_private_dir_of(dir, uid, false)) {
    error = dir.string() + " is not a directory of this user";
    return {};
  }
  if (!is_private_dir_of(dir, uid, true) && ::chmod(dir.c_str(), 0700) != 0) {
    error = system_error("cannot make " + dir.string() + " private");
    return {};
  }
  return dir;
}

fs::path default_runtime_dir(std::string& error) {
  return resolve_runtime_dir(std::getenv("XDG_RUNTIME_DIR"), "/tmp", error);
}

Activation current_process_activation(int argc, const char* const* argv) {
  Activation activation;
  for (int i = 0; i < argc; ++i) activation.arguments.emplace_back(argv[i] ? argv[i] : "");
  std::error_code ignored;
  activation.working_directory = fs::current_path(ignored).string();
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* token = std::getenv(name);
    if (token != nullptr && *token != '\0' && deeplink::is_valid_activation_token(token)) {
      activation.activation_token = token;
      break;
    }
  }
  return activation;
}

ClaimResult claim_single_instance(const InstanceOptions& options, const Activation& self,
                                  SecondStartHandler on_second_start) {
  std::string error;
  fs::path dir = options.runtime_dir.empty() ? default_runtime_dir(error) : options.runtime_dir;
  if (dir.empty()) return failed(error);
  fs::path socket_path = dir / (options.app_id + ".sock");
  fs::path lock_path = dir / (options.app_id + ".lock");
  sockaddr_un address{};
  if (!make_address(socket_path, address))
    return failed("socket path too long: " + socket_path.string());

  Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.valid()) return failed(system_error("cannot open " + lock_path.string()));

  std::optional<std::string> message;
  std::vector<std::string> left_out;
  const auto deadline = Clock::now() + options.handoff_timeout;
  for (;;) {
    switch (try_lock(lock.get())) {
      case LockResult::Taken:
        return become_primary(std::move(lock), socket_path, address, options,
                              std::move(on_second_start));
      case LockResult::Error:
        return failed(system_error("cannot lock " + lock_path.string()));
      case LockResult::Busy:
        break;
    }
    if (!message) {
      // What cannot be sent (an oversize link, say) is left out; the rest still goes.
      deeplink::FittedActivation fitted = deeplink::fit_activation(self);
      left_out = describe_left_out(self, fitted.refused);
      message = deeplink::encode_activation(fitted.activation);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const ForwardResult forwarded =
        !message
            ? ForwardResult::Refused
            : forward(address, *message,
                      std::max(std::chrono::milliseconds(1), std::min(left, options.peer_timeout)),
                      error);
    if (forwarded == ForwardResult::Delivered) {
      ClaimResult result;
      result.role = ClaimResult::Role::Forwarded;
      result.left_out = std::move(left_out);
      return result;
    }
    // NotListening: the instance holding the lock is starting up or just ended; NoAnswer: it is
    // busy or stopped. Either may change, so both are tried again until the deadline.
    if (forwarded == ForwardResult::Refused || Clock::now() >= deadline) {
      ClaimResult result;
      result.role = ClaimResult::Role::NotTaken;
      result.error = message ? error : "the arguments cannot be encoded";
      result.left_out = std::move(left_out);
      return result;
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

}  // namespace velmor::instance
