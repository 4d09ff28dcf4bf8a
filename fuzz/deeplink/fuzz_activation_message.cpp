// The message a second start sends to the running instance, and what intake does with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "deeplink/activation_message.h"
#include "deeplink/intake.h"
#include "deeplink/url.h"

using namespace velmor::deeplink;

namespace {

class DiscardingSink : public IntakeSink {
 public:
  void push_sso_result(std::string) override {}
  void set_current_links(std::vector<std::string> links) override {
    // The page gets a link it can parse.
    if (links.size() != 1 || !parse_url(links.front())) std::abort();
  }
  void push_handoff_ticket(std::string ticket) override {
    if (!is_ticket(ticket)) std::abort();
  }
  void emit(std::string_view, std::string payload) override {
    if (payload.empty()) std::abort();
  }
  void raise_main_window(std::string_view token) override {
    if (!is_valid_activation_token(token)) std::abort();
  }
  void log(std::string message) override {
    // A refused link is logged without its query or fragment, where codes and tickets travel.
    if (message.find_first_of("?#") != std::string::npos) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto activation = decode_activation(input);
  if (!activation) return 0;
  // The wire form is canonical: an accepted message is exactly what its content encodes to.
  if (encode_activation(*activation) != input) std::abort();
  DiscardingSink sink;
  DeepLinkIntake intake(sink);
  intake.on_second_start(*activation);
  return 0;
}
