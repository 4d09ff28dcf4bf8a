// Decompressed assets, each decompressed once. The page asks for its scripts more than once and
// the first page's files can be prepared on another thread while the web view is still starting.
#pragma once

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/asset_table.h"

namespace velmor::assets {

class AssetCache {
 public:
  explicit AssetCache(const EmbeddedTable& table) : table_(table) {}

  const EmbeddedTable& table() const { return table_; }

  // The bytes of `asset` (which belongs to the table), or nullptr if they do not decompress.
  // Safe from any thread; a caller asking while another thread decompresses waits for it.
  std::shared_ptr<const std::string> bytes(const EmbeddedAsset& asset);

  // Decompresses the page at `page_path` and the files its markup links to.
  void warm_page(std::string_view page_path);

 private:
  using Bytes = std::shared_ptr<const std::string>;
  const EmbeddedTable& table_;
  std::mutex mutex_;
  std::unordered_map<const EmbeddedAsset*, std::shared_future<Bytes>> entries_;
};

// The absolute paths ("/assets/index-x.js") a page's markup loads through src and href
// attributes, in order; other origins and relative references are left out.
std::vector<std::string> linked_paths(std::string_view html);

}  // namespace velmor::assets
