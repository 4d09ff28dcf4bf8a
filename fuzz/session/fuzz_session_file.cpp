// Any bytes as the session file or as the arguments of a write: nothing crashes, whatever parses
// survives a write/read round trip unchanged, and a read answers with JSON the page can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "commands.h"
#include "record.h"

using namespace velmor::session;

namespace {

void round_trip(const Session& session) {
  const auto again = parse_session(serialize_session(session));
  if (!again || !(*again == session)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto session = parse_session(bytes)) {
    round_trip(*session);
    (void)credential_to_json(credential_from(*session))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  const auto args = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (args.is_discarded()) return 0;
  const auto request = parse_write_arguments(args);
  if (const auto* write = std::get_if<WriteRequest>(&request)) {
    // What a write would store reads back as the same record.
    round_trip(Session{.version = 1, .fields = write->fields, .updated_at = 0});
  }
  return 0;
}
