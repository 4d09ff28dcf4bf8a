// Answers requests of the app scheme from the embedded asset table.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_cache.h"

namespace velmor::host {

struct AssetResponse {
  int status = 200;
  std::string mime_type;
  std::shared_ptr<const std::string> body;  // never null
  std::vector<std::pair<std::string, std::string>> headers;
};

// `content_policy` is sent with every page (HTML) answer.
AssetResponse serve_asset(assets::AssetCache& assets, std::string_view content_policy,
                          std::string_view request_path);

}  // namespace velmor::host
