// Classification and URL parsing of arbitrary links and arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "deeplink/classify.h"
#include "deeplink/url.h"

using namespace velmor::deeplink;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string link = normalize_link(input);
  // Reading leniently changes nothing twice, and nothing in a URL the strict parser accepts.
  if (normalize_link(link) != link) std::abort();
  if (parse_url(input) && link != input) std::abort();
  auto url = parse_url(link);
  if (url && url->query) query_pairs(*url->query);
  auto value = classify(input);
  if (!value) return 0;
  if (value->kind == LinkKind::SsoResult) {
    // Only a parsed URL can be an SSO result, and its (normalised) query is passed on unchanged.
    if (!url || !url->query || value->value != *url->query) std::abort();
  } else if (!is_ticket(value->value)) {
    std::abort();
  }
  return 0;
}
