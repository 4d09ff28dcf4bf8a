// Real processes: the probe stands in for the host, so the single instance, the hand-over and the
// intake are seen end to end, including a crash that leaves its socket behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The test's environment, passed to every probe so that variables set below reach it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A valid 40-digit ticket for probe arguments.
const std::string kTicket = "0123456789abcdef0123456789ABCDEF01234567";

// Owns one spawned probe: its pipe ends, a buffer of output not yet split into lines, and its exit
// status once reaped.
class Probe {
 public:
  // With `keep_running`, the probe's input and output are pipes: it runs until close_input().
  Probe(const std::vector<std::string>& args, bool keep_running) {
    // argv[0] is also the path posix_spawn runs, so the probe sees its own program as the first
    // argument.
    std::vector<std::string> argv_storage{VELMOR_INSTANCE_PROBE};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argv_storage) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (keep_running) {
      // O_CLOEXEC keeps these ends out of probes spawned later; dup2 gives the child plain copies
      // on its standard streams. A leaked write end of `in` would keep a probe's input open after
      // close_input().
      if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::abort();
      posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
      posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    } else {
      // A probe meant as a second start hands over and exits; if it became primary instead, its
      // input is already at end of file, so it exits too.
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    // On failure pid_ stays -1, so the destructor sends no signal.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends so that read() sees end of file when the probe exits, and
    // the probe sees end of input on close_input().
    if (keep_running) {
      ::close(in[0]);
      ::close(out[1]);
      input_ = in[1];
      output_ = out[0];
    }
  }
  // Closing input ends the probe's read loop; a probe not yet reaped is killed and reaped so no
  // process outlives the test.
  ~Probe() {
    close_input();
    if (output_ >= 0) ::close(output_);
    if (pid_ > 0 && !exit_status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Returns the next complete line, keeping any partial line buffered. All waiting shares one
  // 10-second deadline, and a timeout, end of file or read error gives std::nullopt.
  std::optional<std::string> read_line() {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      if (auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd fd{output_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return {};
      char chunk[512];
      ssize_t got = ::read(output_, chunk, sizeof chunk);
      if (got <= 0) return {};
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Lines up to and including the first that starts with `last`.
  std::vector<std::string> read_until(const std::string& last) {
    std::vector<std::string> lines;
    while (auto line = read_line()) {
      lines.push_back(*line);
      if (line->starts_with(last)) break;
    }
    return lines;
  }

  // Polls every 10 ms for up to 10 seconds. A death by signal is reported as 128 plus the signal
  // number, so SIGKILL gives 137.
  std::optional<int> wait_exit() {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exit_status_;
      }
      std::this_thread::sleep_for(10ms);
    }
    return {};
  }

  void signal(int number) { ::kill(pid_, number); }

  // SIGKILL gives the probe no chance to clean up, which is what leaves its socket behind.
  void crash() {
    ::kill(pid_, SIGKILL);
    wait_exit();
  }

  void close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
  std::optional<int> exit_status_;
};

using Lines = std::vector<std::string>;

class InstanceProcesses : public testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own runtime directory, where the instance socket is made, so runs and
    // earlier crashes do not meet. Activation variables are cleared so that a probe sees a token
    // only when a test sets one.
    char pattern[] = "/tmp/vv-ip-XXXXXX";
    runtime_dir_ = ::mkdtemp(pattern);
    ::setenv("XDG_RUNTIME_DIR", runtime_dir_.c_str(), 1);
    ::unsetenv("XDG_ACTIVATION_TOKEN");
    ::unsetenv("DESKTOP_STARTUP_ID");
  }
  void TearDown() override { fs::remove_all(runtime_dir_); }

  // A second start: it must hand over and exit 0.
  void second_start(const std::vector<std::string>& args) {
    Probe second(args, false);
    EXPECT_EQ(second.wait_exit(), 0);
  }

  fs::path runtime_dir_;
};

// A link given at the first start is recorded as current and queued, then the window is raised
// with an empty token; nothing is emitted.
TEST_F(InstanceProcesses, StartLinkIsQueuedWithoutAnEvent) {
  Probe primary({"velmor-supply://sso/result?code=abc&state=x"}, true);
  EXPECT_EQ(primary.read_until("ready"),
            (Lines{"current velmor-supply://sso/result?code=abc&state=x",
                   "queue sso code=abc&state=x", "raise ", "ready"}));
  primary.close_input();
  EXPECT_EQ(primary.wait_exit(), 0);
}

TEST_F(InstanceProcesses, SecondStartHandsOverItsTicketAndToken) {
  Probe primary({}, true);
  ASSERT_EQ(primary.read_until("ready"), Lines{"ready"});

  ::setenv("XDG_ACTIVATION_TOKEN", "token-42", 1);
  // The token comes from the second start's environment and arrives with the raise.
  second_start({"--handoff=" + kTicket});
  EXPECT_EQ(primary.read_until("raise"),
            (Lines{"queue ticket " + kTicket, "emit launcher-handoff \"" + kTicket + "\"",
                   "raise token-42"}));

  ::unsetenv("XDG_ACTIVATION_TOKEN");
  second_start({kTicket.substr(1)});  // 39 characters: nothing matches, the window still rises
  EXPECT_EQ(primary.read_until("raise"), Lines{"raise "});
}

// A stopped primary cannot answer. With a 600 ms hand-over limit, and peer waits capped at half of
// it, the second start must give up with code 3 rather than become a second instance.
TEST_F(InstanceProcesses, AStoppedInstanceGetsNoSecondInstanceAndNoStartTwice) {
  const std::string abandoned = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  Probe primary({}, true);
  ASSERT_EQ(primary.read_until("ready"), Lines{"ready"});
  primary.signal(SIGSTOP);
  {
    ::setenv("VELMOR_PROBE_HANDOFF_MS", "600", 1);
    Probe second({abandoned}, false);
    ::unsetenv("VELMOR_PROBE_HANDOFF_MS");
    EXPECT_EQ(second.wait_exit(), 3) << "gave up, as neither a second instance nor a hand-over";
  }
  // After SIGCONT the expected lines hold only the new ticket, so the abandoned one never reaches
  // intake.
  primary.signal(SIGCONT);
  // The attempts it gave up on are not acted on when the instance runs again; a new start is.
  second_start({kTicket});
  EXPECT_EQ(
      primary.read_until("raise"),
      (Lines{"queue ticket " + kTicket, "emit launcher-handoff \"" + kTicket + "\"", "raise "}));
}

TEST_F(InstanceProcesses, CrashedInstanceLeavesNothingThatStopsAFreshStart) {
  {
    Probe crashed({}, true);
    ASSERT_EQ(crashed.read_until("ready"), Lines{"ready"});
    crashed.crash();
  }
  // The killed instance's socket file is still there, yet the next start must become primary.
  ASSERT_TRUE(fs::exists(runtime_dir_ / "velmor-vezade.sock"));

  // A ticket given at the first start is queued and the window raised, with no event.
  Probe primary({"--handoff=" + kTicket}, true);
  EXPECT_EQ(primary.read_until("ready"), (Lines{"queue ticket " + kTicket, "raise ", "ready"}));

  const std::string link = "velmor-supply://sso/result?code=abc";
  second_start({link});
  // A second start's link is handled twice: first through the listener of the new-url event, then
  // as an argument. This read stops at the listener's raise.
  EXPECT_EQ(primary.read_until("raise "),
            (Lines{"current " + link, "emit deep-link://new-url [\"" + link + "\"]",
                   "queue sso code=abc", "emit sso-result \"code=abc\"", "raise "}));
  // The argument pass repeats the queue and the event and raises again, with an empty token since
  // none was set.
  EXPECT_EQ(primary.read_until("raise "),
            (Lines{"queue sso code=abc", "emit sso-result \"code=abc\"", "raise "}));
}

}  // namespace
