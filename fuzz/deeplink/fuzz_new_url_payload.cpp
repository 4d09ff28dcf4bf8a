// The "deep-link://new-url" payload reader, which takes JSON from the event bridge.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "deeplink/new_url_payload.h"

using namespace velmor::deeplink;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto urls = parse_new_url_payload(input);
  if (!urls) return 0;
  // What was accepted must survive being written and read again.
  if (parse_new_url_payload(new_url_payload(*urls)) != urls) std::abort();
  return 0;
}
