/*
 * Parses the command line into Options or into the first error text, and lists the allowed CORS
 * origins. Each flag takes a value either as "--flag=value" or as the next argument. --help needs
 * no value. Numbers must parse completely and fall within their range. Repeating a flag overwrites
 * its earlier value, except --origin, which collects every value.
 */
#include "options.h"

#include <charconv>

namespace velmor::sandbox {

std::vector<std::string> Options::allowed_origins() const {
  // The built-in app origins come first, then the --origin values in order; duplicates are kept.
  std::vector<std::string> all = kDefaultAppOrigins;
  all.insert(all.end(), origins.begin(), origins.end());
  return all;
}

std::string usage() {
  return "usage: velmor-sandbox [--port N] [--data FILE|:memory:] [--origin ORIGIN]...\n"
         "                      [--token-ttl SECONDS] [--demo-password TEXT] [--ui-dir DIR]\n"
         "                      [--signing-key-file FILE]\n";
}

namespace {
bool parse_number(const std::string& text, long long min, long long max, long long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be a number. "80x" fails because end stops short, and "-1" fails the range
  // check for --port.
  return ec == std::errc() && end == text.data() + text.size() && out >= min && out <= max;
}
}  // namespace

std::variant<Options, std::string> parse_options(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::string value;
    bool inline_value = false;
    // Only arguments starting with "--" split at '='. "--port=" gives an empty value, which then
    // fails the number check.
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      inline_value = true;
    }
    // --help never consumes the next argument; with "--help=x" the value is ignored.
    if (flag == "--help" || flag == "-h") {
      o.help = true;
      continue;
    }
    if (!inline_value) {
      // A flag given as the last argument has no value to take, so parsing stops with an error.
      if (i + 1 >= args.size()) return flag + " needs a value";
      value = args[++i];
    }
    long long n = 0;
    if (flag == "--port") {
      if (!parse_number(value, 0, 65535, n)) return "--port must be 0..65535";
      o.port = static_cast<int>(n);
    } else if (flag == "--data") {
      if (value.empty()) return "--data needs a file or :memory:";
      o.dataPath = value;
    } else if (flag == "--origin") {
      if (value.empty() || value.find("://") == std::string::npos)
        return "--origin needs scheme://host";
      while (!value.empty() && value.back() == '/') value.pop_back();
      o.origins.push_back(value);
    } else if (flag == "--token-ttl") {
      // The upper bound is 31 days: 31 × 24 × 3600 = 2678400 seconds.
      if (!parse_number(value, 1, 31 * 24 * 3600, n))
        return "--token-ttl must be 1..2678400 seconds";
      o.tokenTtlSeconds = n;
    } else if (flag == "--demo-password") {
      if (value.empty()) return "--demo-password must not be empty";
      o.demoPassword = value;
      o.demoPasswordGiven = true;
    } else if (flag == "--ui-dir") {
      o.uiDir = value;
    } else if (flag == "--signing-key-file") {
      o.signingKeyFile = value;
    } else {
      return "unknown option " + flag;
    }
  }
  return o;
}

}  // namespace velmor::sandbox
