/*
 * Looks up, serves and decodes the assets of an embedded table. find_asset hashes a path to its
 * bucket's seed, then to a slot, and confirms the hit by comparing the stored path, so an unknown
 * path that lands on an occupied slot still misses; resolve_asset adds page fallbacks on top.
 * normalize_request_path turns a request URL into the key form find_asset expects, mime_type_for
 * chooses the response type from the extension, and decompress inflates an asset's brotli bytes
 * into a buffer of its recorded size.
 */
#include "assets/asset_table.h"

#include <brotli/decode.h>

#include <array>
#include <utility>

#include "assets/perfect_hash.h"

namespace velmor::assets {

const EmbeddedAsset* find_asset(const EmbeddedTable& table, std::string_view path) {
  // An empty table would make the modulo in bucket_of or slot_of divide by zero.
  if (table.bucket_count == 0 || table.slot_count == 0) return nullptr;
  std::uint32_t seed = table.seeds[bucket_of(path, table.bucket_count)];
  std::int32_t index = table.slots[slot_of(path, seed, table.slot_count)];
  // -1 marks an empty slot; the upper bound also rejects a slot index that the assets array does
  // not cover.
  if (index < 0 || static_cast<std::size_t>(index) >= table.asset_count) return nullptr;
  const EmbeddedAsset& asset = table.assets[index];
  return asset.path == path ? &asset : nullptr;
}

const EmbeddedAsset* resolve_asset(const EmbeddedTable& table, std::string_view path) {
  if (const EmbeddedAsset* exact = find_asset(table, path)) return exact;
  std::string base(path);
  // Example: "/login" tries "/login", "/login.html", "/login/index.html" and finally
  // "/index.html".
  if (const EmbeddedAsset* page = find_asset(table, base + ".html")) return page;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // Trailing slashes are trimmed, and a bare "/" is cleared so that "/" and "///" both try
  // "/index.html" instead of "//index.html".
  if (base == "/") base.clear();
  if (const EmbeddedAsset* index = find_asset(table, base + "/index.html")) return index;
  // Any path unmatched so far gets the root page; the result is nullptr only when the table has no
  // "/index.html".
  return find_asset(table, "/index.html");
}

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes{{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain"},
  }};
  std::size_t slash = path.rfind('/');
  // Only the last segment is searched for a dot, so "/v1.2/readme" has no extension and gets the
  // default type.
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  // The extension keeps its dot and is lower-cased, so "LOGO.PNG" matches ".png".
  std::string ext(name.substr(dot));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& [suffix, type] : kTypes) {
    if (ext == suffix) return type;
  }
  return "application/octet-stream";
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> normalize_request_path(std::string_view raw) {
  // Query and fragment are cut before decoding, so an escaped "%3F" stays part of the path.
  std::size_t end = raw.find_first_of("?#");
  if (end != std::string_view::npos) raw = raw.substr(0, end);
  std::string path;
  path.reserve(raw.size() + 1);
  // Example: "a%2Fb?x" loses its query, gains a leading slash and decodes to "/a/b".
  if (raw.empty() || raw.front() != '/') path.push_back('/');
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '%') {
      // An escape needs two more characters, so a trailing "%4" is rejected.
      if (i + 2 >= raw.size()) return std::nullopt;
      int hi = hex_value(raw[i + 1]);
      int lo = hex_value(raw[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // Decoded bytes are not scanned again, so "%2541" yields "%41" and not "A".
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // A decoded "%00" is rejected just like a literal NUL.
    if (c == '\0') return std::nullopt;
    path.push_back(c);
  }
  return path;
}

std::optional<std::string> decompress(const EmbeddedAsset& asset) {
  // written goes in as the buffer's capacity and comes back as the number of bytes produced.
  std::string out(asset.size, '\0');
  std::size_t written = asset.size;
  BrotliDecoderResult result =
      BrotliDecoderDecompress(asset.compressed_size, asset.compressed, &written,
                              reinterpret_cast<std::uint8_t*>(out.data()));
  // Output shorter than recorded fails here, and a stream that would overflow the buffer makes the
  // decoder fail.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || written != asset.size) return std::nullopt;
  return out;
}

}  // namespace velmor::assets
