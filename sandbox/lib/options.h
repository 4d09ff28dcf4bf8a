#pragma once
// Command-line settings of velmor-sandbox.
#include <string>
#include <variant>
#include <vector>

namespace velmor::sandbox {

// The app-private origin of the desktop host; always allowed for CORS and SSO returns.
inline const std::vector<std::string> kDefaultAppOrigins = {"velmor-app://localhost"};
inline constexpr const char* kDefaultDemoPassword = "velmor-demo";

struct Options {
  int port = 0;  // 0: any free port
  std::string dataPath = ":memory:";
  std::vector<std::string> origins;  // extra allowed origins (--origin, repeatable)
  long long tokenTtlSeconds = 3600;
  std::string demoPassword = kDefaultDemoPassword;
  bool demoPasswordGiven = false;
  std::string uiDir;
  std::string signingKeyFile;  // raw HMAC key bytes; a random key when empty
  bool help = false;

  // Allowed origins: the app's own plus --origin values.
  std::vector<std::string> allowed_origins() const;
};

// Options, or an error text for the user.
std::variant<Options, std::string> parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace velmor::sandbox
