// A stand-in for the desktop host around the single-instance facility and link intake: the first
// start stays up and prints what intake does, later starts hand over their arguments and exit.
// It runs until its standard input closes.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "deeplink/intake.h"
#include "instance/single_instance.h"

namespace {

using namespace velmor;

class PrintingSink : public deeplink::IntakeSink {
 public:
  deeplink::DeepLinkIntake* listener = nullptr;

  void push_sso_result(std::string query) override { print("queue sso " + query); }
  void push_handoff_ticket(std::string ticket) override { print("queue ticket " + ticket); }
  void set_current_links(std::vector<std::string> links) override {
    print("current " + (links.empty() ? std::string() : links.front()));
  }
  void emit(std::string_view event, std::string payload) override {
    print("emit " + std::string(event) + " " + payload);
    if (event == deeplink::kNewUrlEvent) listener->on_new_url_event(payload);
  }
  void raise_main_window(std::string_view token) override { print("raise " + std::string(token)); }
  void log(std::string message) override { print("log " + message); }

 private:
  static void print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  PrintingSink sink;
  deeplink::DeepLinkIntake intake(sink);
  sink.listener = &intake;
  std::mutex mutex;  // the host runs intake on one thread; so does this probe

  auto self = instance::current_process_activation(argc, argv);
  instance::InstanceOptions options;
  // Tests of an instance that does not answer give up sooner than a user's start would.
  if (const char* handoff = std::getenv("VELMOR_PROBE_HANDOFF_MS")) {
    options.handoff_timeout = std::chrono::milliseconds(std::atol(handoff));
    options.peer_timeout = std::min(options.peer_timeout, options.handoff_timeout / 2);
  }
  auto claim = instance::claim_single_instance(options, self, [&](instance::Activation activation) {
    std::lock_guard lock(mutex);
    intake.on_second_start(activation);
  });
  for (const auto& line : claim.left_out) std::fprintf(stderr, "%s\n", line.c_str());
  switch (claim.role) {
    case instance::ClaimResult::Role::Forwarded:
      return 0;
    case instance::ClaimResult::Role::NotTaken:
      std::fprintf(stderr, "not taken: %s\n", claim.error.c_str());
      return 3;
    case instance::ClaimResult::Role::Failed:
      std::fprintf(stderr, "%s\n", claim.error.c_str());
      return 2;
    case instance::ClaimResult::Role::Primary:
      break;
  }
  {
    std::lock_guard lock(mutex);
    intake.start(self.arguments);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
