// velmor-session: inspect and change the shared session from a terminal (support staff) and from
// cross-process tests. Same library, same runtime directory rules as the desktop host.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "../commands.h"
#include "../store.h"
#include "../watcher.h"

namespace {

using velmor::session::StoreError;

constexpr char kUsage[] =
    "usage: velmor-session show | write | clear | watch [--interval-ms N]\n"
    "  show   print the stored session as JSON, or \"none\"\n"
    "  write  store the session given as JSON on stdin (write_session_credential arguments)\n"
    "  clear  sign out\n"
    "  watch  print each session event as one JSON line\n";

// Every malformed invocation prints the usage to stderr and exits with 2.
int usage() {
  std::cerr << kUsage;
  return 2;
}

// Maps a store outcome to an exit code: no error gives 0; otherwise the message goes to stderr and
// the code is 1.
int finish(const StoreError& error) {
  if (!error) return 0;
  std::cerr << *error << "\n";
  return 1;
}

// With the replace handler, invalid UTF-8 in a stored string becomes U+FFFD instead of throwing;
// an indent of -1 prints everything on one line.
std::string dump(const nlohmann::ordered_json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int show() {
  const auto credential = velmor::session::read_session();
  std::cout << (credential ? dump(velmor::session::credential_to_json(*credential), 2) : "none")
            << "\n";
  return 0;
}

// Reads all of stdin. Parsing without exceptions yields a discarded value on bad JSON, so bad
// input exits with 2 and only a store failure exits with 1.
int write() {
  const std::string input{std::istreambuf_iterator<char>(std::cin), {}};
  const auto args = nlohmann::json::parse(input, nullptr, /*allow_exceptions=*/false);
  if (args.is_discarded()) {
    std::cerr << "invalid arguments: stdin is not JSON\n";
    return 2;
  }
  auto parsed = velmor::session::parse_write_arguments(args);
  if (auto* problem = std::get_if<std::string>(&parsed)) {
    std::cerr << *problem << "\n";
    return 2;
  }
  const auto& request = std::get<velmor::session::WriteRequest>(parsed);
  return finish(velmor::session::write_session(request.fields, request.guard));
}

int watch(std::chrono::milliseconds interval) {
  velmor::session::SessionWatcher watcher(
      [](const std::string& name, const nlohmann::json& payload) {
        nlohmann::ordered_json line;
        line["event"] = name;
        line["payload"] = payload;
        std::cout << dump(line, -1) << std::endl;  // flushed: readers follow line by line
      },
      interval);
  if (!watcher.start()) {
    std::cerr << "could not start the watcher thread\n";
    return 1;
  }
  // The watcher prints from its own thread; this thread only keeps the process alive until a
  // signal ends it.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes on every platform: JSON in and out, lines ending in "\n" alone.
  (void)_setmode(_fileno(stdin), _O_BINARY);
  (void)_setmode(_fileno(stdout), _O_BINARY);
  (void)_setmode(_fileno(stderr), _O_BINARY);
#endif
  // Each command takes no extra arguments except watch; anything else is a usage error.
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "show" && argc == 2) return show();
  if (command == "write" && argc == 2) return write();
  if (command == "clear" && argc == 2) return finish(velmor::session::clear_session());
  if (command == "watch") {
    auto interval = velmor::session::kWatchInterval;
    // Only the exact form "watch --interval-ms N" is accepted. stoll throws on a non-number or an
    // out-of-range value, but "250ms" still reads as 250; zero and negative intervals are refused
    // below.
    if (argc == 4 && std::string(argv[2]) == "--interval-ms") {
      try {
        interval = std::chrono::milliseconds(std::stoll(argv[3]));
      } catch (const std::exception&) {
        return usage();
      }
      if (interval.count() <= 0) return usage();
    } else if (argc != 2) {
      return usage();
    }
    return watch(interval);
  }
  return usage();
}
