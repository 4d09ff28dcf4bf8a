// Shared helpers for the session store tests: a private runtime directory per test and child
// processes (the command-line tool and the test worker) with captured output.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store.h"

#ifdef _WIN32
// Children end through TerminateProcess with 128 + this, the status a POSIX kill leaves.
#ifndef SIGKILL
#define SIGKILL 9
#endif
#else
// The current environment, handed to posix_spawn so that children inherit it.
extern char** environ;
#endif

namespace velmor::session::testing {

// Reads the whole file in binary mode, so no newline translation alters the bytes compared; a file
// that cannot be opened is not reported as an error.
inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Creates or truncates the file and writes in binary mode; failures are not reported.
inline void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::filesystem::path fixture(const std::string& name) {
  // VELMOR_SESSION_TEST_FIXTURES comes from the build and names the fixture folder.
  return std::filesystem::path(VELMOR_SESSION_TEST_FIXTURES) / name;
}

#ifdef _WIN32
// The system's text for an error code, as the store reports it.
inline std::string system_text(DWORD code) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call allocates the text itself, so the address of
  // buffer is passed, cast, and the text is released with LocalFree.
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // length is 0 on failure, which gives an empty text.
  std::wstring wide(buffer != nullptr ? buffer : L"", length);
  if (buffer != nullptr) ::LocalFree(buffer);
  // System messages end with a line break; it is stripped so that the text matches what the store
  // reports.
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
    wide.pop_back();
  }
  // Each UTF-16 unit needs at most three UTF-8 bytes, so three times the length always suffices;
  // the string is then cut to the count actually converted.
  std::string text(wide.size() * 3, '\0');
  text.resize(static_cast<std::size_t>(
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                            static_cast<int>(text.size()), nullptr, nullptr)));
  return text;
}

inline void set_env(const char* name, const std::filesystem::path& value) {
  // The name is widened one char at a time, so it must be ASCII.
  const std::wstring wide(name, name + std::char_traits<char>::length(name));
  ::SetEnvironmentVariableW(wide.c_str(), value.c_str());
}

inline void unset_env(const char* name) {
  const std::wstring wide(name, name + std::char_traits<char>::length(name));
  ::SetEnvironmentVariableW(wide.c_str(), nullptr);
}

inline std::filesystem::path make_temp_dir(const std::string& prefix) {
  std::random_device random;
  for (;;) {
    // create_directory returns false when the name already exists, so a clash retries with a new
    // number; other failures throw.
    auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
    if (std::filesystem::create_directory(dir)) return dir;
  }
}

// The folder of this test executable, where the tool and the worker are built too.
inline std::filesystem::path own_dir() {
  // 32768 wide characters fit the longest path Windows allows; the result is cut to the length the
  // call reports.
  std::wstring buffer(32768, L'\0');
  buffer.resize(::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())));
  return std::filesystem::path(buffer).parent_path();
}
#else
// Returns the permission bits only, following links; it returns 0 when the path cannot be stat'ed.
inline unsigned mode_of(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

inline void set_env(const char* name, const std::filesystem::path& value) {
  ::setenv(name, value.c_str(), 1);
}

inline void unset_env(const char* name) { ::unsetenv(name); }

inline std::filesystem::path make_temp_dir(const std::string& prefix) {
  // mkdtemp replaces the Xs in place and creates the folder with mode 0700; on failure, the empty
  // path trips SetUp's assertion.
  std::string pattern = "/tmp/" + prefix + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}
#endif

// Each test gets a fresh runtime directory through VELMOR_SESSION_RUNTIME_DIR.
class RuntimeDirTest : public ::testing::Test {
 protected:
  // dir_ is only named, not created, so each test sees the store working on a missing directory
  // unless the test creates one itself.
  void SetUp() override {
    root_ = make_temp_dir("velmor-session-test.");
    ASSERT_FALSE(root_.empty());
    dir_ = root_ / "runtime";
    set_env(kRuntimeDirVariable, dir_);
    paths_ = store_paths(dir_);
  }

  void TearDown() override {
    // The error_code overload keeps cleanup from throwing if a removal fails.
    unset_env(kRuntimeDirVariable);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // root_ is the temporary folder; dir_, one level below it, is the runtime directory the store is
  // pointed at.
  std::filesystem::path root_;
  std::filesystem::path dir_;
  StorePaths paths_;
};

#ifdef _WIN32
// A child process with stdin text and captured stdout/stderr; environment inherited. A program
// named without a folder is the one beside this test executable.
class Child {
 public:
  // Builds a quoted command line and wires three inheritable pipes to the child's standard
  // handles. It then sends the input, closes stdin and starts one reader thread per output pipe.
  explicit Child(const std::vector<std::string>& argv, const std::string& input = "") {
    std::filesystem::path program = argv.at(0);
    // A bare program name is resolved beside the test executable, and CreateProcessW gets the full
    // path, so no search path is used.
    if (!program.has_parent_path()) program = own_dir() / program;
    std::wstring command_line = quote(program.wstring());
    for (std::size_t i = 1; i < argv.size(); ++i) {
      command_line += L" " + quote(std::filesystem::path(argv[i]).wstring());
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
    // Without the stdin pipe nothing is started; process_ stays null and started() is false.
    if (!::CreatePipe(&in_read, &in_write, &inherit, 0)) return;
    ::CreatePipe(&out_read, &out_write, &inherit, 0);
    ::CreatePipe(&err_read, &err_write, &inherit, 0);
    // The parent's ends must not be inherited: a child holding in_write would never see its stdin
    // end.
    for (HANDLE own : {in_write, out_read, err_read}) {
      ::SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_read;
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                         CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
      process_ = info.hProcess;
      pid_ = info.dwProcessId;
      ::CloseHandle(info.hThread);
    }
    // The parent drops the child's ends, so the output pipes reach their end once the child exits.
    for (HANDLE theirs : {in_read, out_write, err_write}) ::CloseHandle(theirs);
    DWORD written = 0;
    if (!input.empty()) {
      ::WriteFile(in_write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    }
    ::CloseHandle(in_write);
    // The reader threads keep both pipes emptied, so the child never blocks on a full pipe.
    readers_[0] = std::thread([this, out_read] { collect(out_read, stdout_); });
    readers_[1] = std::thread([this, err_read] { collect(err_read, stderr_); });
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // A child that is still running is terminated with the status a SIGKILL would leave, 137, and
  // then reaped; the readers are joined before the handle is closed.
  ~Child() {
    if (process_ != nullptr && !exited_) {
      kill(SIGKILL);
      wait();
    }
    for (auto& reader : readers_) {
      if (reader.joinable()) reader.join();
    }
    if (process_ != nullptr) ::CloseHandle(process_);
  }

  bool started() const { return process_ != nullptr; }
  DWORD pid() const { return pid_; }

  // Next line of stdout (without "\n"), or nothing if none arrives in time.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::size_t end = std::string::npos;
    // Woken by each chunk; it stops on a newline or once stdout has ended, so a final line without
    // a newline is never returned.
    const bool found = arrived_.wait_for(lock, timeout, [&] {
      end = stdout_.find('\n');
      return end != std::string::npos || stdout_closed_;
    });
    if (!found || end == std::string::npos) return std::nullopt;
    std::string line = stdout_.substr(0, end);
    stdout_.erase(0, end + 1);
    return line;
  }

  // Waits zero milliseconds, so it never blocks.
  bool running() const { return ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

  // Waits for the exit and the end of its output; the exit status.
  int wait() {
    if (exited_) return status_;
    ::WaitForSingleObject(process_, INFINITE);
    // Before reporting, finish joins the readers so that out() and err() hold all the output.
    return finish();
  }

  // Like wait(), or nothing if the child has not ended within the timeout.
  std::optional<int> wait_for(std::chrono::milliseconds timeout) {
    // On timeout nothing is marked as exited, so a later wait can still collect the status.
    if (!exited_ &&
        ::WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
      return std::nullopt;
    }
    return wait();
  }

  // Mimics a POSIX signal death in the exit code: kill(SIGKILL) gives 137.
  void kill(int signal) { ::TerminateProcess(process_, static_cast<UINT>(128 + signal)); }

  const std::string& out() const { return stdout_; }
  const std::string& err() const { return stderr_; }

 private:
  static std::wstring quote(const std::wstring& arg) {
    // Arguments without a space, tab or quote go through as they are; an empty one is quoted so
    // that it still counts as an argument.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
  }

  // Runs on its own thread until the pipe ends or fails, appending each chunk under the mutex and
  // waking waiters. Only the end of stdout is recorded, since read_line waits on stdout alone.
  void collect(HANDLE pipe, std::string& sink) {
    char chunk[4096];
    DWORD n = 0;
    while (::ReadFile(pipe, chunk, sizeof chunk, &n, nullptr) && n > 0) {
      std::lock_guard lock(mutex_);
      sink.append(chunk, n);
      arrived_.notify_all();
    }
    ::CloseHandle(pipe);
    std::lock_guard lock(mutex_);
    if (&sink == &stdout_) stdout_closed_ = true;
    arrived_.notify_all();
  }

  int finish() {
    for (auto& reader : readers_) {
      if (reader.joinable()) reader.join();
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    exited_ = true;
    status_ = static_cast<int>(code);
    return status_;
  }

  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  std::thread readers_[2];
  // mutex_ guards stdout_, stderr_ and stdout_closed_ between the reader threads and read_line;
  // arrived_ is signalled on every change.
  std::mutex mutex_;
  std::condition_variable arrived_;
  bool stdout_closed_ = false;
  bool exited_ = false;
  int status_ = -1;
  std::string stdout_;
  std::string stderr_;
};
#else
// A child process with stdin text and captured stdout/stderr; environment inherited.
class Child {
 public:
  // All pipe ends are close-on-exec. The dup2 actions give the child fresh copies on 0, 1 and 2,
  // which do not carry that flag, so the child holds only those.
  explicit Child(const std::vector<std::string>& argv, const std::string& input = "") {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // posix_spawn does not search PATH, so argv[0] must be a path; on failure pid_ stays -1 and
    // started() is false.
    if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The result is ignored, and the negation silences the unused-result warning. Closing the
    // write end next gives the child the end of its input.
    if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    out_ = out[0];
    err_ = err[0];
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // A child that is still running is killed and reaped, so no zombie outlives the object.
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Next line of stdout (without "\n"), or nothing if none arrives in time.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (const auto end = stdout_.find('\n'); end != std::string::npos) {
        std::string line = stdout_.substr(0, end);
        stdout_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd ready{out_, POLLIN, 0};
      // A timeout or an interrupted poll loops back to recheck the deadline.
      if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[512];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      // The end of stdout or a read error gives nothing, even with a partial line buffered.
      if (n <= 0) return std::nullopt;
      stdout_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Waits for the exit; the exit status, or 128 + signal.
  int wait() {
    if (exited_) return status_;
    // Draining first lets a child blocked on a full pipe run to its exit.
    drain(-1);
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    exited_ = true;
    // A signal death maps to 128 + signal, so SIGKILL gives 137, as a shell reports it.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status_;
  }

  // Like wait(), or nothing if the child has not closed its output within the timeout.
  std::optional<int> wait_for(std::chrono::milliseconds timeout) {
    // The timeout applies to the closing of the child's output, not to its exit; once both pipes
    // have ended, wait() blocks until the exit.
    if (!exited_ && !drain(static_cast<int>(timeout.count()))) return std::nullopt;
    return wait();
  }

  void kill(int signal) { ::kill(pid_, signal); }

  // Whether the child has yet to exit; leaves the status for wait() to collect.
  bool running() const {
    siginfo_t info{};
    // WNOWAIT leaves the child unreaped for wait(), and with WNOHANG si_pid stays 0 while no exit
    // has happened.
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }

  const std::string& out() const { return stdout_; }
  const std::string& err() const { return stderr_; }

 private:
  // Reads both pipes to their end so a chatty child never blocks on a full pipe; false if they
  // are still open after `timeout_ms` (-1: no limit).
  bool drain(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* sinks[2] = {&stdout_, &stderr_};
    int open = 2;
    // Pipes already closed by an earlier drain are not waited on again.
    for (auto& fd : fds) {
      if (fd.fd < 0) --open;
    }
    while (open > 0) {
      int wait_ms = -1;
      // Each pass recomputes the time left, so repeated wakeups never stretch past the deadline.
      if (timeout_ms >= 0) {
        wait_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       deadline - std::chrono::steady_clock::now())
                                       .count());
        if (wait_ms <= 0) return false;
      }
      if (::poll(fds, 2, wait_ms) < 0 && errno != EINTR) return true;
      for (int i = 0; i < 2; ++i) {
        // revents also reports a hang-up; read then returns 0 and the pipe is closed.
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
        if (n > 0) {
          sinks[i]->append(chunk, static_cast<std::size_t>(n));
        } else {
          ::close(fds[i].fd);
          (i == 0 ? out_ : err_) = -1;
          fds[i].fd = -1;
          --open;
        }
      }
    }
    return true;
  }

  // -1 marks a child that was not started or a pipe that is already closed.
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string stdout_;
  std::string stderr_;
};
#endif

}  // namespace velmor::session::testing
