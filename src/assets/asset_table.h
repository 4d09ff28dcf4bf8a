// The user interface compiled into the executable: brotli-compressed files looked up by absolute
// URL path ("/index.html", "/assets/index-x.js", "/locales/zh-CN/auth.json").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor::assets {

struct EmbeddedAsset {
  std::string_view path;
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;  // decompressed
};

// Emitted by velmor-embed; see perfect_hash.h for how seeds and slots are used.
struct EmbeddedTable {
  const std::uint32_t* seeds;
  std::size_t bucket_count;
  const std::int32_t* slots;
  std::size_t slot_count;
  const EmbeddedAsset* assets;
  std::size_t asset_count;
};

// Exact lookup; nullptr when no asset has this path.
const EmbeddedAsset* find_asset(const EmbeddedTable& table, std::string_view path);

// Lookup with the page fallbacks: path, path + ".html", path + "/index.html", "/index.html".
const EmbeddedAsset* resolve_asset(const EmbeddedTable& table, std::string_view path);

// MIME type by file extension; the web view runs module scripts only with the JavaScript type.
std::string_view mime_type_for(std::string_view path);

// The path part of a request URL path: query and fragment dropped, percent-escapes decoded, a
// leading "/" guaranteed. Returns nullopt for malformed escapes or an embedded NUL.
std::optional<std::string> normalize_request_path(std::string_view raw);

// nullopt if the stored bytes do not decompress to the recorded size (a corrupt build).
std::optional<std::string> decompress(const EmbeddedAsset& asset);

}  // namespace velmor::assets
