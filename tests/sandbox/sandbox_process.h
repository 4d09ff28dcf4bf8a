#pragma once
// Runs velmor-sandbox as a child process for a test and always stops it again.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmor::sandbox::testing {

using json = nlohmann::json;

class SandboxProcess {
 public:
  // Starts the binary with --port 0 --data :memory: plus `args`; waits for the ready line.
  explicit SandboxProcess(const std::vector<std::string>& args = {});
  ~SandboxProcess();
  SandboxProcess(const SandboxProcess&) = delete;
  SandboxProcess& operator=(const SandboxProcess&) = delete;

  // SIGTERM and wait; answers the exit status (-1 if it had to be killed).
  int stop();
  bool running() const;

  int port() const { return port_; }
  const std::string& base_url() const { return base_url_; }
  httplib::Client client() const;

  // Convenience calls; every answer body is parsed as JSON (null when it is not JSON).
  struct Reply {
    int status = 0;  // 0: no answer (connection error)
    json body;
    httplib::Headers headers;
    std::string text;
  };
  Reply call(const std::string& method, const std::string& path, const std::string& body = "",
             const httplib::Headers& headers = {}) const;
  Reply call_json(const std::string& method, const std::string& path, const json& body,
                  const httplib::Headers& headers = {}) const;

  // Signs in and answers the token answer of /auth/headless-login.
  json login(const std::string& company = "demo", const std::string& user = "admin") const;
  static httplib::Headers auth(const json& tokens, const std::string& enterprise = "");

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int port_ = 0;
  std::string base_url_;
};

// A test with a sandbox of its own, signed in as the demo administrator, whose `call` paths are
// relative to `base` (e.g. "/api/v1/vezade/warehouse").
class SignedInApiTest : public ::testing::Test {
 protected:
  explicit SignedInApiTest(std::string base) : base_(std::move(base)) {}

  SandboxProcess::Reply call(const std::string& method, const std::string& path,
                             const json& body = nullptr) const {
    if (body.is_null()) return sb.call(method, base_ + path, "", h);
    return sb.call_json(method, base_ + path, body, h);
  }

  SandboxProcess sb;
  httplib::Headers h = SandboxProcess::auth(sb.login());

 private:
  std::string base_;
};

}  // namespace velmor::sandbox::testing
