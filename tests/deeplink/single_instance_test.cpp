/*
 * Exercises the single-instance claim. The first claim_single_instance call for an app id in a
 * runtime directory becomes Primary and keeps a listener on a Unix socket. Each later claim
 * connects, sends its encoded Activation and returns Forwarded once the listener acknowledges with
 * one byte; the Primary's handler then receives the activation on the listener thread. Inbox
 * collects those handler calls so tests can wait for them, and send_raw plays a hand-made second
 * start. Further tests cover crashes, races, malformed peers, held claims, other users, the choice
 * of runtime directory and how a process describes its own activation.
 */
#include "instance/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <set>

namespace velmor::instance {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A short private directory: socket paths are limited to about a hundred bytes.
class TempDir {
 public:
  // mkdtemp replaces the six X's with a unique suffix and creates the directory, so each fixture
  // gets its own socket and lock files.
  TempDir() {
    char pattern[] = "/tmp/vv-si-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  // The error_code overload swallows failures, so cleanup does not throw from the destructor.
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Collects what second starts deliver, from the listener thread.
class Inbox {
 public:
  // The returned handler captures this, so the Inbox must outlive any listener holding it; each
  // call appends under the mutex and wakes waiters.
  SecondStartHandler handler() {
    return [this](Activation activation) {
      std::lock_guard lock(mutex_);
      received_.push_back(std::move(activation));
      changed_.notify_all();
    };
  }
  // count is 1-based: wait_for(2) waits until two activations have arrived and returns the second.
  // After five seconds without that many, it returns an empty optional, which then fails the
  // equality checks.
  std::optional<Activation> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, 5s, [&] { return received_.size() >= count; })) return {};
    return received_[count - 1];
  }
  std::size_t size() {
    std::lock_guard lock(mutex_);
    return received_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Activation> received_;
};

sockaddr_un address_of(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than sun_path, so the zeroed last byte keeps the path terminated;
  // a longer path is cut short, hence the short TempDir names.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// Sends raw bytes as a second start would and answers whether the instance acknowledged them.
bool send_raw(const fs::path& socket_path, const std::string& bytes) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = address_of(socket_path);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return false;
  }
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the instance hung up on an oversize message
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  char reply = 0;
  // Only a single byte back counts as an acknowledgement; a close without a reply reads 0 and a
  // reset reads -1.
  bool acknowledged = ::recv(fd, &reply, 1, 0) == 1;
  ::close(fd);
  return acknowledged;
}

class SingleInstance : public testing::Test {
 protected:
  TempDir dir;
  // dir is declared before options, so dir.path() is already set when options is initialised from
  // it.
  InstanceOptions options{.app_id = "test-app", .runtime_dir = dir.path()};
  Inbox inbox;
  // A full second start, with an argument list, a working directory and an activation token, which
  // must all arrive intact.
  Activation second{{"/usr/bin/app", "--handoff=0123456789abcdef0123456789abcdef01234567"},
                    "/home/user/somewhere",
                    "startup-token_TIME7"};

  fs::path socket_path() const { return dir.path() / "test-app.sock"; }
  // self defaults to an empty Activation, so a plain claim() passes nothing on; every claim shares
  // the same Inbox handler.
  ClaimResult claim(const Activation& self = {}) {
    return claim_single_instance(options, self, inbox.handler());
  }
};

TEST_F(SingleInstance, SecondStartHandsItsActivationToTheRunningInstance) {
  auto primary = claim();
  ASSERT_EQ(primary.role, ClaimResult::Role::Primary) << primary.error;
  ASSERT_TRUE(primary.listener);

  auto result = claim(second);
  EXPECT_EQ(result.role, ClaimResult::Role::Forwarded) << result.error;
  EXPECT_EQ(inbox.wait_for(1), second);

  // A single argument, the root directory and an empty token: minimal fields must round-trip as
  // well.
  Activation third{{"/usr/bin/app"}, "/", ""};
  EXPECT_EQ(claim(third).role, ClaimResult::Role::Forwarded);
  EXPECT_EQ(inbox.wait_for(2), third);

  struct stat info {};
  ASSERT_EQ(::stat(socket_path().c_str(), &info), 0);
  // Only the owner may read and write the socket.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SingleInstance, EndingTheInstanceFreesTheSlot) {
  auto primary = claim();
  ASSERT_EQ(primary.role, ClaimResult::Role::Primary);
  // Dropping the listener must remove the socket file, so that a fresh claim becomes Primary
  // again.
  primary.listener.reset();
  EXPECT_FALSE(fs::exists(socket_path()));
  EXPECT_EQ(claim().role, ClaimResult::Role::Primary);
}

TEST_F(SingleInstance, StaleSocketOfACrashedInstanceIsReplaced) {
  // What a crash leaves: a bound socket file nobody listens on, and an unlocked lock file.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = address_of(socket_path());
  // Binding creates the socket file; closing without listen leaves the file in place with nothing
  // accepting on it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  { std::ofstream(dir.path() / "test-app.lock") << "x"; }
  ASSERT_TRUE(fs::exists(socket_path()));

  auto primary = claim();
  ASSERT_EQ(primary.role, ClaimResult::Role::Primary) << primary.error;
  EXPECT_EQ(claim(second).role, ClaimResult::Role::Forwarded);
  EXPECT_EQ(inbox.wait_for(1), second);
}

TEST_F(SingleInstance, SimultaneousStartsElectExactlyOneInstance) {
  // Both threads claim at once with the same options and handler; exactly one must win and the
  // other must hand its activation to the winner.
  auto first = std::async(std::launch::async, [&] { return claim(second); });
  auto other = std::async(std::launch::async, [&] { return claim(second); });
  auto a = first.get();
  auto b = other.get();
  std::multiset<ClaimResult::Role> roles{a.role, b.role};
  EXPECT_EQ(roles, (std::multiset{ClaimResult::Role::Primary, ClaimResult::Role::Forwarded}))
      << a.error << b.error;
  EXPECT_EQ(inbox.wait_for(1), second);
}

TEST_F(SingleInstance, MalformedOversizeOrSilentPeersAreRejectedAndTheInstanceKeepsServing) {
  // A short peer timeout for the primary, so the silent connection below is dropped quickly.
  options.peer_timeout = 200ms;
  auto primary = claim();
  ASSERT_EQ(primary.role, ClaimResult::Role::Primary);

  // Empty, garbage, truncated, extended and oversize messages each get no acknowledgement; the
  // truncated and extended copies show that the length must match exactly.
  EXPECT_FALSE(send_raw(socket_path(), ""));
  EXPECT_FALSE(send_raw(socket_path(), "not a message"));
  std::string valid = *deeplink::encode_activation(second);
  EXPECT_FALSE(send_raw(socket_path(), valid.substr(0, valid.size() - 1)));
  EXPECT_FALSE(send_raw(socket_path(), valid + "x"));
  // The header bytes followed by the maximum message size in payload exceed the limit, so the
  // instance may hang up mid-send, which send_raw tolerates.
  EXPECT_FALSE(
      send_raw(socket_path(), "VVA1" + std::string(deeplink::kMaxActivationMessageBytes, 'a')));

  // Connected but silent: given up after the peer timeout instead of blocking later starts.
  int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = address_of(socket_path());
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  options.peer_timeout = 3s;
  EXPECT_EQ(claim(second).role, ClaimResult::Role::Forwarded);
  EXPECT_EQ(inbox.wait_for(1), second);
  // Exactly one delivery: none of the rejected messages reached the handler.
  EXPECT_EQ(inbox.size(), 1u);
  ::close(silent);
}

TEST_F(SingleInstance, ASecondStartNeverBecomesAnInstanceWhileAnotherHoldsTheClaim) {
  // With handoff_timeout at 600ms the claim keeps retrying for about that long, which the
  // 500ms-to-3s window below checks.
  options.peer_timeout = 100ms;
  options.handoff_timeout = 600ms;
  // What a stopped instance looks like from outside: its lock held, its socket accepting into the
  // backlog but never answering. Then one that holds the lock but does not listen (yet).
  int lock = ::open((dir.path() / "test-app.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // The test itself holds the exclusive lock, so no claim can become Primary here.
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  int stopped = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = address_of(socket_path());
  ASSERT_EQ(::bind(stopped, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening without ever accepting: connections queue in the backlog of 16 but are never read or
  // answered.
  ASSERT_EQ(::listen(stopped, 16), 0);
  // The first pass meets the listening socket; each pass ends by closing and unlinking it, so the
  // second pass finds the lock held but no socket.
  for (const char* state : {"stopped", "not listening"}) {
    SCOPED_TRACE(state);
    const auto started = std::chrono::steady_clock::now();
    ClaimResult result = claim(second);
    // NotTaken with an error and no listener: the second start neither forwarded nor took over.
    EXPECT_EQ(result.role, ClaimResult::Role::NotTaken) << result.error;
    EXPECT_FALSE(result.listener);
    EXPECT_FALSE(result.error.empty());
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 500ms) << "tried again until the timeout";
    EXPECT_LT(waited, 3s);
    ::close(stopped);
    ::unlink(socket_path().c_str());
  }
  ::close(lock);
  // Neither state delivered anything to the handler.
  EXPECT_EQ(inbox.size(), 0u);
}

TEST_F(SingleInstance, AnOversizeArgumentIsLeftOutAndTheRestHandedOver) {
  auto primary = claim();
  ASSERT_EQ(primary.role, ClaimResult::Role::Primary);
  Activation oversize = second;
  // Inserted at index 1 is a 27-byte prefix plus kMaxActivationMessageBytes bytes; the 65563 in
  // the report below is that sum.
  oversize.arguments.insert(
      oversize.arguments.begin() + 1,
      "velmor-supply://business?x=" + std::string(deeplink::kMaxActivationMessageBytes, 'x'));
  ClaimResult result = claim(oversize);
  EXPECT_EQ(result.role, ClaimResult::Role::Forwarded) << result.error;
  // Only the oversize argument is dropped and reported, and the rest still fits, so the forwarded
  // activation equals second.
  ASSERT_EQ(result.left_out.size(), 1u);
  EXPECT_TRUE(result.left_out[0].starts_with("left out argument 1 (65563 bytes)"))
      << result.left_out[0];
  EXPECT_EQ(inbox.wait_for(1), second);
}

TEST_F(SingleInstance, AThrowingHandlerDoesNotStopTheListener) {
  int calls = 0;
  // The handler throws on its first call only; both claims are still Forwarded, and the second
  // activation is the first one to reach the inbox.
  auto primary = claim_single_instance(options, {}, [&](Activation activation) {
    if (++calls == 1) throw std::runtime_error("boom");
    inbox.handler()(std::move(activation));
  });
  ASSERT_EQ(primary.role, ClaimResult::Role::Primary);
  EXPECT_EQ(claim(second).role, ClaimResult::Role::Forwarded);
  EXPECT_EQ(claim(second).role, ClaimResult::Role::Forwarded);
  EXPECT_EQ(inbox.wait_for(1), second);
}

TEST_F(SingleInstance, ConnectionsFromAnotherUserAreRefused) {
  // Changing user needs root; otherwise the test is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  auto primary = claim();
  ASSERT_EQ(primary.role, ClaimResult::Role::Primary);
  // Open the way on purpose so that only the peer check stands between the two users.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(socket_path().c_str(), 0666), 0);

  // The message and address are built before fork, so the child only makes system calls.
  std::string message = *deeplink::encode_activation(second);
  sockaddr_un address = address_of(socket_path());
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only async-signal-safe calls here: the parent has other threads.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(11);
    ssize_t ignored = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    (void)ignored;
    ::shutdown(fd, SHUT_WR);
    char reply = 0;
    ::_exit(::recv(fd, &reply, 1, 0) == 1 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 0 means the listener refused the other user without acknowledging, and the inbox stays empty.
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: acknowledged, 10: setuid, 11: connect";
  EXPECT_EQ(inbox.size(), 0u);
}

TEST(RuntimeDir, PrefersTheUsersRuntimeDirectory) {
  TempDir runtime, temp;
  std::string error;
  // A usable XDG runtime directory is returned as it is, and the fallback under temp is not used.
  EXPECT_EQ(resolve_runtime_dir(runtime.path().c_str(), temp.path(), error), runtime.path());
}

TEST(RuntimeDir, FallsBackToAPrivateDirectoryOfOurs) {
  TempDir temp;
  // The fallback is velmor-<effective uid> under the given temp directory.
  fs::path expected = temp.path() / ("velmor-" + std::to_string(::geteuid()));
  for (const char* xdg :
       {static_cast<const char*>(nullptr), "", "relative/dir", "/nonexistent/x"}) {
    std::string error;
    EXPECT_EQ(resolve_runtime_dir(xdg, temp.path(), error), expected) << error;
  }
  struct stat info {};
  ASSERT_EQ(::stat(expected.c_str(), &info), 0);
  // The fallback is created private to its owner.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A loosened fallback is tightened back to 0700 on the next call rather than refused.
  ASSERT_EQ(::chmod(expected.c_str(), 0777), 0);
  std::string error;
  EXPECT_EQ(resolve_runtime_dir(nullptr, temp.path(), error), expected);
  ASSERT_EQ(::stat(expected.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(RuntimeDir, RefusesAFallbackDirectoryThatIsNotOurs) {
  TempDir temp, elsewhere;
  fs::path fallback = temp.path() / ("velmor-" + std::to_string(::geteuid()));
  // A symlink in place of the fallback is refused, with an empty path and an error, even though it
  // points at a real directory.
  fs::create_directory_symlink(elsewhere.path(), fallback);
  std::string error;
  EXPECT_EQ(resolve_runtime_dir(nullptr, temp.path(), error), fs::path());
  EXPECT_FALSE(error.empty());

  // As root, a real directory chowned to another uid is refused too.
  if (::geteuid() == 0) {
    fs::remove(fallback);
    fs::create_directory(fallback);
    ASSERT_EQ(::chown(fallback.c_str(), 65534, 65534), 0);
    error.clear();
    EXPECT_EQ(resolve_runtime_dir(nullptr, temp.path(), error), fs::path());
    EXPECT_FALSE(error.empty());
  }
}

TEST(CurrentProcessActivation, CarriesArgumentsDirectoryAndToken) {
  const char* argv[] = {"/usr/bin/app", "velmor-supply://x"};
  ::setenv("XDG_ACTIVATION_TOKEN", "bad token", 1);
  ::setenv("DESKTOP_STARTUP_ID", "id_TIME1", 1);
  auto activation = current_process_activation(2, argv);
  EXPECT_EQ(activation.arguments, (std::vector<std::string>{"/usr/bin/app", "velmor-supply://x"}));
  // The working directory is the process's current directory at call time.
  EXPECT_EQ(activation.working_directory, fs::current_path().string());
  EXPECT_EQ(activation.activation_token, "id_TIME1");
  ::setenv("XDG_ACTIVATION_TOKEN", "xdg-1", 1);
  // A usable XDG_ACTIVATION_TOKEN takes precedence over DESKTOP_STARTUP_ID.
  EXPECT_EQ(current_process_activation(2, argv).activation_token, "xdg-1");
  ::unsetenv("XDG_ACTIVATION_TOKEN");
  ::unsetenv("DESKTOP_STARTUP_ID");
  // With neither variable set, the token is empty.
  EXPECT_EQ(current_process_activation(2, argv).activation_token, "");
}

}  // namespace
}  // namespace velmor::instance
