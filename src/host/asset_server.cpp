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

  std::string mime_type(assets::mime_type_for(asset->path));
  // The type also goes in the headers: with "nosniff" the web view refuses a style sheet added by a
  // script unless its Content-Type header names the type, and fetch() shows only the headers.
  AssetResponse response{200,
                         mime_type,
                         std::move(bytes),
                         {{"Content-Type", mime_type}, {"X-Content-Type-Options", "nosniff"}}};
  if (response.mime_type == "text/html") {
    response.headers.emplace_back("Content-Security-Policy", std::string(content_policy));
  }
  return response;
}

}  // namespace velmor::host
