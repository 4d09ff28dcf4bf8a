// The interface actually compiled into the executable.
#include <gtest/gtest.h>

#include <regex>

#include "assets/embedded_ui.h"
#include "test_files.h"

namespace velmor::assets {
namespace {

TEST(EmbeddedUi, EveryBuiltFileIsServedWithItsType) {
  // Lists the files the interface build wrote under VELMOR_UI_ASSET_DIR, each paired with the URL
  // used to look it up.
  const auto files = testing::list_files(VELMOR_UI_ASSET_DIR);
  ASSERT_FALSE(files.empty());
  // The counts must match as well as every lookup succeeding, so an embedded entry with no built
  // file is also caught.
  EXPECT_EQ(files.size(), embedded_ui().asset_count);
  for (const auto& [url, file] : files) {
    SCOPED_TRACE(url);
    const EmbeddedAsset* asset = find_asset(embedded_ui(), url);
    ASSERT_NE(asset, nullptr);
    auto bytes = decompress(*asset);
    ASSERT_TRUE(bytes.has_value());
    // The decompressed bytes must equal the file on disk byte for byte.
    EXPECT_EQ(*bytes, testing::read_bytes(file));
    const std::pair<std::string_view, std::string_view> types[] = {
        {".js", "text/javascript"}, {".css", "text/css"},   {".json", "application/json"},
        {".png", "image/png"},      {".html", "text/html"},
    };
    // Only these suffixes have their type checked; other files are still looked up and compared.
    for (const auto& [suffix, type] : types) {
      if (url.ends_with(suffix)) {
        EXPECT_EQ(mime_type_for(url), type);
      }
    }
  }
}

TEST(EmbeddedUi, InterfacePathsAnswerThePageAndItsModulesAreScripts) {
  // `/login` is not a built file, yet `resolve_asset` answers it with the `/index.html` entry.
  const EmbeddedAsset* login = resolve_asset(embedded_ui(), "/login");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->path, "/index.html");

  auto page = decompress(*login);
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(page->find("<title>Velmor Vezade — 供应链管理</title>"), std::string::npos);
  // The page's start script, which then loads the interface's module.
  std::smatch start;
  // Captures the `src` and `data-entry` attribute values, and both must name embedded scripts.
  ASSERT_TRUE(std::regex_search(*page, start,
                                std::regex(R"re(<script src="([^"]+)" data-entry="([^"]+)")re")));
  for (const std::string& path : {start[1].str(), start[2].str()}) {
    const EmbeddedAsset* script = find_asset(embedded_ui(), path);
    ASSERT_NE(script, nullptr) << path;
    EXPECT_EQ(mime_type_for(script->path), "text/javascript");
  }
}

}  // namespace
}  // namespace velmor::assets
