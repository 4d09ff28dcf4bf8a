// A bounded random walk over the HTTP interface: malformed bodies, odd paths, stray headers and raw
// garbage on the socket. The server must answer every well-formed request with JSON and never a
// 5xx, and it must still sign users in afterwards.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Real endpoints that path() picks from and then mangles, so many requests reach actual handlers.
const std::vector<std::string> kPaths = {
    "/api/v1/auth/headless-login",
    "/api/v1/auth/refresh",
    "/api/v1/auth/logout",
    "/api/v1/auth/sso/enforce-status",
    "/api/v1/auth/sso/feishu/authorize",
    "/api/v1/auth/sso/exchange",
    "/api/v1/auth/launcher-handoff",
    "/api/v1/platform/products/vezade/access",
    "/api/v1/platform/release-train/current",
    "/api/v1/users/me",
    "/api/v1/users/me/avatar/preset",
    "/api/v1/users/me/avatar",
    "/api/v1/notifications",
    "/api/v1/notifications/unread-count",
    "/api/v1/notifications/read-all",
    "/api/v1/notifications/clear",
    "/api/v1/notifications/n-seed-2/read",
    "/api/v1/shares",
    "/api/v1/shares/team-users",
    "/api/v1/vezade/warehouse",
    "/api/v1/vezade/warehouse/list",
    "/api/v1/vezade/warehouse/listpage",
    "/api/v1/vezade/warehouse/wh-sz01",
    "/api/v1/vezade/warehouse/wh-sz01/set-default",
};
const std::vector<std::string> kMethods = {"GET",    "POST",    "PUT", "PATCH",
                                           "DELETE", "OPTIONS", "HEAD"};
// Keys for random objects, so bodies often hold field names the handlers read.
const std::vector<std::string> kFields = {
    "companyName",    "username",   "password",     "ticket",    "refreshToken",
    "organizationId", "name",       "page",         "pageSize",  "search",
    "permission",     "resourceId", "targetUserId", "expiresAt", "presetUrl",
    "warehouseType",  "id"};

// All randomness comes from one mt19937, so the request sequence depends on the seed alone; the
// test prints the seed so a failure can be reproduced.
class Fuzzer {
 public:
  explicit Fuzzer(unsigned seed) : rng_(seed) {}
  // Uniform over 0 to n − 1. n must be at least 1, which is why the byte-corrupting loop checks
  // for empty text first.
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  // percent runs from 0 to 100: pick(100) < percent holds for that many of the 100 outcomes.
  bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

  json value(int depth = 0) {
    // Past depth 3 only the five scalar cases remain, so nesting stops; each container holds 0 to
    // 3 children.
    switch (pick(depth > 3 ? 5 : 7)) {
      case 0:
        return nullptr;
      case 1:
        return chance(50);
      case 2:
        // rng_() yields 32 bits; subtracting 2^31 spreads the integers from −2^31 to 2^31 − 1.
        return static_cast<long long>(rng_()) - (1LL << 31);
      case 3:
        return std::uniform_real_distribution<double>(-1e9, 1e9)(rng_);
      case 4:
        return text();
      case 5: {
        json a = json::array();
        for (std::size_t i = pick(4); i > 0; --i) a.push_back(value(depth + 1));
        return a;
      }
      default: {
        json o = json::object();
        for (std::size_t i = pick(4); i > 0; --i)
          o[kFields[pick(kFields.size())]] = value(depth + 1);
        return o;
      }
    }
  }

  std::string text() {
    static const std::vector<std::string> pieces = {"demo",  "admin",    "velmor-demo",
                                                    "仓库",  "",         " ",
                                                    "%",     "\\u0000",  "'; DROP TABLE docs; --",
                                                    "../..", "😀",        "2024-13-45",
                                                    "sso_",  "\xff\xfe", "1001",
                                                    "u1003"};
    std::string out;
    // Joins 1 to 3 pieces, so empty, whitespace-only and mixed strings all occur.
    for (std::size_t i = pick(3) + 1; i > 0; --i) out += pieces[pick(pieces.size())];
    return out;
  }

  std::string body() {
    // A compact dump without ASCII escaping; the replace handler keeps dump from throwing on
    // invalid UTF-8 that text() can put in strings.
    std::string text = value().dump(-1, ' ', false, json::error_handler_t::replace);
    // One case in six each truncates the body, corrupts up to 7 bytes, or sends up to 2999 '[' to
    // probe nesting limits. The other half of the bodies stay intact.
    switch (pick(6)) {
      case 0:
        return text.substr(0, pick(text.size() + 1));  // truncated
      case 1: {
        for (std::size_t i = pick(8); i > 0 && !text.empty(); --i)
          text[pick(text.size())] = static_cast<char>(rng_());
        return text;
      }
      case 2:
        return std::string(pick(3000), '[');
      default:
        return text;
    }
  }

  std::string path() {
    std::string p = kPaths[pick(kPaths.size())];
    // One case in six each adds a numeric extra segment, random paging, encoded dot-dots with
    // trailing slashes, a path of up to 1499 letters, or token-like query parameters. The rest go
    // as picked.
    switch (pick(6)) {
      case 0:
        return p + "/" + std::to_string(rng_());
      case 1:
        return p + "?page=" + text() + "&pageSize=" + std::to_string(static_cast<int>(rng_())) +
               "&company=" + text();
      case 2:
        return p + "/%2e%2e/%00%ff" + std::string(pick(3), '/');
      case 3:
        return "/api/v1/" + std::string(pick(1500), 'a');
      case 4:
        return p + "?returnTo=" + text() + "&slug=" + text() + "&access_token=" + text();
      default:
        return p;
    }
  }

 private:
  std::mt19937 rng_;
};

// Writes bytes straight to the server over loopback TCP and half-closes so the server sees the
// end. It then drains any reply, with a one-second receive timeout, before closing.
void send_raw(int port, const std::string& bytes) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    (void)!write(fd, bytes.data(), bytes.size());
    shutdown(fd, SHUT_WR);
    char buf[256];
    timeval tv{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    while (read(fd, buf, sizeof buf) > 0) {
    }
  }
  close(fd);
}

TEST(SandboxFuzzLoop, RandomRequestsNeverBreakTheServer) {
  SandboxProcess sb;
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  SCOPED_TRACE("seed " + std::to_string(seed));
  Fuzzer fuzz(seed);
  json tokens = sb.login();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int requests = 0;
  while (std::chrono::steady_clock::now() < deadline && requests < 3000) {
    // Every 50th iteration first sends raw bytes outside the HTTP client: either a request line
    // with a negative Content-Length or a fuzz body used as the header block.
    if (requests % 50 == 49) {
      std::string raw = fuzz.chance(50) ? "GET /" + fuzz.text() +
                                              " HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n"
                                        : fuzz.body() + "\r\n\r\n";
      send_raw(sb.port(), raw);
    }
    httplib::Headers headers;
    // Headers are mostly plausible, using the real token and enterprise 1001, so requests pass
    // authentication and reach deeper code.
    if (fuzz.chance(60))
      headers.emplace(
          "Authorization",
          "Bearer " + (fuzz.chance(80) ? tokens["access_token"].get<std::string>() : fuzz.text()));
    if (fuzz.chance(60)) headers.emplace("X-Enterprise-Id", fuzz.chance(70) ? "1001" : fuzz.text());
    if (fuzz.chance(10))
      headers.emplace("Origin", fuzz.chance(50) ? "velmor-app://localhost" : "https://x.test");
    const std::string method = kMethods[fuzz.pick(kMethods.size())];
    const std::string path = fuzz.path();
    auto reply =
        sb.call(method, path, method == "GET" || method == "HEAD" ? "" : fuzz.body(), headers);
    ++requests;
    // ASSERT ends the test at the first failure, with the method and path in the message.
    ASSERT_NE(reply.status, 0) << method << " " << path;
    ASSERT_LT(reply.status, 500) << method << " " << path << ": " << reply.text;
    // HEAD is exempt because its replies carry no body to check.
    if (reply.status >= 400 && method != "HEAD") {
      ASSERT_TRUE(reply.body.is_object() && reply.body.contains("message"))
          << method << " " << path << ": " << reply.text;
    }
  }
  // Guards against the loop ending almost at once.
  EXPECT_GT(requests, 100);
  // Still alive and still correct.
  EXPECT_EQ(sb.call("POST", "/__admin/reset").status, 200);
  // After the walk, a reset, a fresh login and a clean exit code show the server survived.
  EXPECT_NO_THROW(sb.login());
  EXPECT_EQ(sb.stop(), 0);
}

}  // namespace
}  // namespace velmor::sandbox::testing
