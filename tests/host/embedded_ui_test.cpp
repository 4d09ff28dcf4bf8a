// The interface actually compiled into the executable.
#include <gtest/gtest.h>

#include <regex>

#include "assets/embedded_ui.h"
#include "test_files.h"

namespace velmor::assets {
namespace {

TEST(EmbeddedUi, EveryBuiltFileIsServedWithItsType) {
  const auto files = testing::list_files(VELMOR_UI_ASSET_DIR);
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files.size(), embedded_ui().asset_count);
  for (const auto& [url, file] : files) {
    SCOPED_TRACE(url);
    const EmbeddedAsset* asset = find_asset(embedded_ui(), url);
    ASSERT_NE(asset, nullptr);
    auto bytes = decompress(*asset);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, testing::read_bytes(file));
    std::string_view type = mime_type_for(url);
    if (url.ends_with(".js")) EXPECT_EQ(type, "text/javascript");
    if (url.ends_with(".css")) EXPECT_EQ(type, "text/css");
    if (url.ends_with(".json")) EXPECT_EQ(type, "application/json");
    if (url.ends_with(".png")) EXPECT_EQ(type, "image/png");
    if (url.ends_with(".html")) EXPECT_EQ(type, "text/html");
  }
}

TEST(EmbeddedUi, InterfacePathsAnswerThePageAndItsModulesAreScripts) {
  const EmbeddedAsset* login = resolve_asset(embedded_ui(), "/login");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->path, "/index.html");

  auto page = decompress(*login);
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(page->find("<title>Velmor Vezade — 供应链管理</title>"), std::string::npos);
  std::smatch module;
  ASSERT_TRUE(
      std::regex_search(*page, module, std::regex(R"re(type="module"[^>]*src="([^"]+)")re")));
  const EmbeddedAsset* script = find_asset(embedded_ui(), module[1].str());
  ASSERT_NE(script, nullptr) << module[1];
  EXPECT_EQ(mime_type_for(script->path), "text/javascript");
}

}  // namespace
}  // namespace velmor::assets
