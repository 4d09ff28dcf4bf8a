#include "host/asset_server.h"

namespace velmor::host {

namespace {

AssetResponse text_answer(int status, std::string text) {
  return {status, "text/plain", std::make_shared<const std::string>(std::move(text)), {}};
}

}  // namespace

AssetResponse serve_asset(assets::AssetCache& assets, std::string_view content_policy,
                          std::string_view request_path) {
  auto path = assets::normalize_request_path(request_path);
  if (!path) return text_answer(400, "malformed path");
  const assets::EmbeddedAsset* asset = assets::resolve_asset(assets.table(), *path);
  if (asset == nullptr) return text_answer(404, "not found");
  auto bytes = assets.bytes(*asset);
  if (!bytes) return text_answer(500, "corrupt asset " + std::string(asset->path));

  AssetResponse response{200,
                         std::string(assets::mime_type_for(asset->path)),
                         std::move(bytes),
                         {{"X-Content-Type-Options", "nosniff"}}};
  if (response.mime_type == "text/html") {
    response.headers.emplace_back("Content-Security-Policy", std::string(content_policy));
  }
  return response;
}

}  // namespace velmor::host
