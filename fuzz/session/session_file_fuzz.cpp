// Any bytes in the session file: parsing never crashes, and whatever parses survives a
// write/read round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands.h"
#include "record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto session = velmor::session::parse_session(bytes)) {
    const auto again = velmor::session::parse_session(velmor::session::serialize_session(*session));
    if (!again || !(*again == *session)) std::abort();
  }
  const auto args = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (!args.is_discarded()) (void)velmor::session::parse_write_arguments(args);
  return 0;
}
