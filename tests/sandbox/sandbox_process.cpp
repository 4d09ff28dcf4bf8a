/*
 * Starts the sandbox server binary as a child process on port 0 with in-memory data, and reads its
 * stdout until a loopback URL announces the port it bound. The HTTP helpers then target that port.
 * call builds a raw request, defaulting the JSON content type for bodies and for POST, PUT and
 * PATCH, and parses the answer as JSON where it can. call_json serialises its body and forwards to
 * call, login posts the headless login, and auth turns its tokens into request headers. stop, also
 * run by the destructor, ends the child with SIGTERM and then SIGKILL, and closes the pipe.
 */
#include "sandbox_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <stdexcept>
#include <thread>

namespace velmor::sandbox::testing {

SandboxProcess::SandboxProcess(const std::vector<std::string>& args) {
  int fds[2];
  // Close-on-exec keeps the read end out of the server process. The write end survives execv
  // because dup2 clears that flag on the new stdout.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv_s = {VELMOR_SANDBOX_BIN, "--port", "0", "--data", ":memory:"};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  // If fork fails, pid_ is -1. The parent then closes the only write end, its read gets
  // end-of-file, and the constructor throws, with stop returning at once.
  pid_ = fork();
  if (pid_ == 0) {
    // The server must not outlive a crashed test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. The parent then sees end-of-file and throws with whatever was
    // printed.
    _exit(127);
  }
  // The parent drops its write end so that end-of-file arrives once the child's stdout closes.
  close(fds[1]);
  out_fd_ = fds[0];
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  static const std::regex ready(R"(http://127\.0\.0\.1:(\d+))");
  std::smatch m;
  // Polls in 200 ms slices until the URL appears, the 20 s deadline passes, poll fails, or a read
  // gives end-of-file or an error. POLLHUP is read too so end-of-file is noticed.
  while (!std::regex_search(output, m, ready)) {
    pollfd p{out_fd_, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline || poll(&p, 1, 200) < 0) break;
    char buf[512];
    if (p.revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(out_fd_, buf, sizeof buf);
      if (n <= 0) break;
      output.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Searching again tells a found URL apart from any loop exit; on failure the child is stopped
  // before throwing.
  if (!std::regex_search(output, m, ready)) {
    stop();
    throw std::runtime_error("sandbox did not become ready: " + output);
  }
  port_ = std::stoi(m[1]);
  base_url_ = "http://127.0.0.1:" + std::to_string(port_);
}

SandboxProcess::~SandboxProcess() { stop(); }

// With WNOHANG, waitpid returns 0 only while the child is still alive.
bool SandboxProcess::running() const {
  if (pid_ <= 0) return false;
  int status = 0;
  return waitpid(pid_, &status, WNOHANG) == 0;
}

// Returns the child's exit code after a normal exit, and -1 if it was signalled, killed or never
// running. Resetting pid_ makes a second call a no-op.
int SandboxProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  int result = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (true) {
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    // After 15 s the child is killed and waited for with blocking; result stays -1.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
  if (out_fd_ >= 0) close(out_fd_);
  out_fd_ = -1;
  return result;
}

// Each call uses a fresh client, with a 5 s connect timeout and a 10 s read timeout.
httplib::Client SandboxProcess::client() const {
  httplib::Client cli("127.0.0.1", port_);
  cli.set_connection_timeout(5);
  cli.set_read_timeout(10);
  return cli;
}

SandboxProcess::Reply SandboxProcess::call(const std::string& method, const std::string& path,
                                           const std::string& body,
                                           const httplib::Headers& headers) const {
  auto cli = client();
  httplib::Request req;
  req.method = method;
  req.path = path;
  req.headers = headers;
  // POST, PUT and PATCH always carry a body, even an empty one. A caller's own Content-Type header
  // is kept.
  if (!body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
    req.body = body;
    if (!req.has_header("Content-Type")) req.set_header("Content-Type", "application/json");
  }
  Reply reply;
  auto res = cli.send(req);
  // A failed connection returns the default-constructed Reply.
  if (!res) return reply;
  reply.status = res->status;
  reply.headers = res->headers;
  reply.text = res->body;
  // Parsing does not throw. A non-JSON or empty answer, such as a CSV file, leaves body null while
  // text keeps the raw bytes.
  reply.body = json::parse(res->body, nullptr, false);
  if (reply.body.is_discarded()) reply.body = nullptr;
  return reply;
}

SandboxProcess::Reply SandboxProcess::call_json(const std::string& method, const std::string& path,
                                                const json& body,
                                                const httplib::Headers& headers) const {
  // json::object() dumps to "{}", so call_json sends a JSON body with every method, GET included.
  return call(method, path, body.dump(), headers);
}

json SandboxProcess::login(const std::string& company, const std::string& user) const {
  auto r = call_json("POST", "/api/v1/auth/headless-login",
                     {{"companyName", company},
                      {"username", user},
                      {"password", "velmor-demo"},
                      {"productId", "vezade"}});
  // A failed login throws; in a fixture initialiser this fails the test before its body runs.
  if (r.status != 200) throw std::runtime_error("login failed: " + r.text);
  return r.body;
}

httplib::Headers SandboxProcess::auth(const json& tokens, const std::string& enterprise) {
  httplib::Headers h{{"Authorization", "Bearer " + tokens.value("access_token", "")}};
  // An explicit enterprise id takes priority over the token's org_id. A missing access_token gives
  // the header "Bearer " followed by nothing.
  h.emplace("X-Enterprise-Id", enterprise.empty() ? tokens.value("org_id", "") : enterprise);
  return h;
}

}  // namespace velmor::sandbox::testing
