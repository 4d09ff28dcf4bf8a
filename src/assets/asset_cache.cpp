/*
 * Decompresses each embedded asset at most once and shares the result among threads. On the first
 * request, bytes stores a shared_future under the mutex, then decompresses outside the lock and
 * fulfils the promise; later or concurrent callers copy that future and block in get. warm_page
 * runs bytes on a page and on every table asset its markup links to, with the links found by
 * linked_paths.
 */
#include "assets/asset_cache.h"

#include <algorithm>
#include <utility>

namespace velmor::assets {

std::shared_ptr<const std::string> AssetCache::bytes(const EmbeddedAsset& asset) {
  std::promise<Bytes> promise;
  std::shared_future<Bytes> result;
  {
    std::lock_guard lock(mutex_);
    // Keyed by the asset's address, so the same path reached through a different table instance is
    // a separate entry.
    auto [entry, inserted] = entries_.try_emplace(&asset);
    if (!inserted) {
      result = entry->second;
    } else {
      entry->second = promise.get_future().share();
    }
  }
  // The wait happens after the lock is released, so a slow decompression blocks only callers of
  // that same asset.
  if (result.valid()) return result.get();

  try {
    auto decompressed = decompress(asset);
    Bytes value =
        decompressed ? std::make_shared<const std::string>(std::move(*decompressed)) : nullptr;
    // A nullptr result from a corrupt asset is cached too, so later calls return it without
    // retrying.
    promise.set_value(value);
    return value;
  } catch (...) {
    // Out of memory: whoever waits for this asset fails the same way instead of waiting forever.
    promise.set_exception(std::current_exception());
    throw;
  }
}

void AssetCache::warm_page(std::string_view page_path) {
  const EmbeddedAsset* page = find_asset(table_, page_path);
  if (page == nullptr) return;
  Bytes html = bytes(*page);
  if (!html) return;
  for (const std::string& link : linked_paths(*html)) {
    auto path = normalize_request_path(link);
    if (!path) continue;
    if (const EmbeddedAsset* asset = find_asset(table_, *path)) bytes(*asset);
  }
}

std::vector<std::string> linked_paths(std::string_view html) {
  std::vector<std::pair<std::size_t, std::string>> found;
  for (std::string_view attribute : {" src=", " href="}) {
    for (auto at = html.find(attribute); at != std::string_view::npos;
         at = html.find(attribute, at + 1)) {
      std::size_t start = at + attribute.size();
      if (start >= html.size()) break;
      const char quote = html[start];
      if (quote != '"' && quote != '\'') continue;
      const std::size_t end = html.find(quote, start + 1);
      if (end == std::string_view::npos) break;
      std::string_view value = html.substr(start + 1, end - start - 1);
      // "//host/x" names another origin.
      if (value.size() > 1 && value[0] == '/' && value[1] != '/') found.emplace_back(at, value);
    }
  }
  // Sorting by match offset merges the two scans back into document order. Example: '<script
  // src="/a.js"><link href="/b.css">' gives "/a.js" then "/b.css".
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& entry : found) paths.push_back(std::move(entry.second));
  return paths;
}

}  // namespace velmor::assets
