#include "host/asset_server.h"

namespace velmor::host {

AssetResponse serve_asset(assets::AssetCache& assets, std::string_view content_policy,
                          std::string_view request_path) {
  auto path = assets::normalize_request_path(request_path);
  if (!path) return {400, "text/plain", "malformed path", {}};
  const assets::EmbeddedAsset* asset = assets::resolve_asset(assets.table(), *path);
  if (asset == nullptr) return {404, "text/plain", "not found", {}};
  auto bytes = assets.bytes(*asset);
  if (!bytes) return {500, "text/plain", "corrupt asset " + std::string(asset->path), {}};

  AssetResponse response{200,
                         std::string(assets::mime_type_for(asset->path)),
                         *bytes,
                         {{"X-Content-Type-Options", "nosniff"}}};
  if (response.mime_type == "text/html") {
    response.headers.emplace_back("Content-Security-Policy", std::string(content_policy));
  }
  return response;
}

}  // namespace velmor::host
