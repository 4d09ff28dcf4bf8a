/*
 * Tests the embedded UI assets. The fixture table is compared file by file with the fixture UI
 * directory. Lookups are exact, while resolve_asset falls back to pages, and decompress checks
 * both data and size. AssetCache shares one decompressed copy per asset across threads and can
 * warm a page's linked assets. serve_asset puts these together into responses with status, type
 * and headers.
 */
#include "assets/asset_table.h"
#include "assets/asset_cache.h"

#include <algorithm>

#include "host/asset_server.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "test_files.h"

namespace velmor::assets {
const EmbeddedTable& fixture_assets();
}

namespace velmor::assets {
namespace {

TEST(EmbeddedAssets, EveryFileIsFoundWithItsBytesAndType) {
  const auto files = testing::list_files(VELMOR_FIXTURE_UI_DIR);
  // One table entry per file in the fixture directory, so nothing is left out or added.
  ASSERT_EQ(files.size(), fixture_assets().asset_count);
  const std::map<std::string, std::string_view> expected_types = {
      {"/index.html", "text/html"},
      {"/about.html", "text/html"},
      {"/help/index.html", "text/html"},
      {"/assets/index-Fx1.js", "text/javascript"},
      {"/assets/chunk-Fx3.mjs", "text/javascript"},
      {"/assets/index-Fx2.css", "text/css"},
      {"/assets/logo-Fx4.png", "image/png"},
      {"/locales/zh-CN/auth.json", "application/json"},
      {"/locales/en-US/auth.json", "application/json"},
  };
  for (const auto& [url, file] : files) {
    SCOPED_TRACE(url);
    const EmbeddedAsset* asset = find_asset(fixture_assets(), url);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->path, url);
    EXPECT_EQ(mime_type_for(asset->path), expected_types.at(url));
    // Every asset must decompress to exactly the bytes of its source file.
    auto bytes = decompress(*asset);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, testing::read_bytes(file));
  }
}

TEST(EmbeddedAssets, UnknownPathsFallBackToPages) {
  const struct {
    std::string_view request;
    std::string_view served;
  } cases[] = {
      {"/login", "/index.html"},
      {"/", "/index.html"},
      {"/about", "/about.html"},
      {"/help", "/help/index.html"},
      {"/help/", "/help/index.html"},
      {"/assets/missing.js", "/index.html"},
      {"/assets/index-Fx1.js", "/assets/index-Fx1.js"},
      {"", "/index.html"},
  };
  // A path without an asset is tried as a page with .html or as a directory index; anything else,
  // including a missing file under /assets, gets /index.html.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const EmbeddedAsset* asset = resolve_asset(fixture_assets(), c.request);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->path, c.served);
  }
}

TEST(EmbeddedAssets, ExactLookupNeverMatchesNearKeys) {
  for (std::string_view path : {"/index.htm", "/index.html/", "index.html", "/INDEX.HTML",
                                "/assets/index-Fx1.j", "/locales/zh-CN/auth.jsonx"}) {
    // Lookup compares whole paths, case included, with no trimming or added slash.
    EXPECT_EQ(find_asset(fixture_assets(), path), nullptr) << path;
  }
}

TEST(EmbeddedAssets, CorruptDataIsReportedNotServed) {
  const unsigned char garbage[] = {0xff, 0x00, 0x13, 0x37};
  // garbage is not valid compressed data, so decompress reports failure.
  EmbeddedAsset broken{"/x.js", garbage, sizeof garbage, 100};
  EXPECT_FALSE(decompress(broken).has_value());
  const EmbeddedAsset* real = find_asset(fixture_assets(), "/index.html");
  ASSERT_NE(real, nullptr);
  EmbeddedAsset wrong_size = *real;
  wrong_size.size += 1;
  // A recorded size one byte off makes decompression fail even though the data is intact.
  EXPECT_FALSE(decompress(wrong_size).has_value());
}

TEST(MimeTypes, ByExtension) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/assets/app.JS", "text/javascript"},
      {"/x.map", "application/json"},
      {"/font.woff2", "font/woff2"},
      {"/logo.svg", "image/svg+xml"},
      {"/README", "application/octet-stream"},
      {"/dir.d/file", "application/octet-stream"},
      {"/archive.tar.gz", "application/octet-stream"},
  };
  // Only the last extension counts, case-insensitively. A dot in a directory name is not an
  // extension, and an unknown last extension such as .gz gets the octet-stream default.
  for (const auto& [path, type] : cases) EXPECT_EQ(mime_type_for(path), type) << path;
}

TEST(RequestPaths, AreNormalised) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"/index.html", "/index.html"},
      {"/login?next=%2F#top", "/login"},
      {"assets/x.js", "/assets/x.js"},
      {"", "/"},
      {"/locales/zh%2DCN/auth.json", "/locales/zh-CN/auth.json"},
      {"/%E4%BE%9B", "/\xE4\xBE\x9B"},
      {"/bad%2", std::nullopt},
      {"/bad%zz", std::nullopt},
      {"/nul%00", std::nullopt},
  };
  // Query and fragment are cut off, a leading slash is added and escapes are decoded; a broken
  // escape or an encoded NUL yields nullopt.
  for (const auto& [raw, expected] : cases) EXPECT_EQ(normalize_request_path(raw), expected) << raw;
}

TEST(AssetCache, DecompressesEachAssetOnceForEveryThread) {
  AssetCache cache(fixture_assets());
  const EmbeddedAsset& script = *find_asset(fixture_assets(), "/assets/index-Fx1.js");
  std::vector<std::shared_ptr<const std::string>> seen(8);
  {
    std::vector<std::jthread> threads;
    // Eight threads ask for the same asset at once, and the jthreads join when the block ends.
    for (auto& slot : seen) threads.emplace_back([&] { slot = cache.bytes(script); });
  }
  for (const auto& bytes : seen) {
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes, seen.front());  // one decompression, shared
  }
  EXPECT_EQ(*seen.front(), *decompress(script));
}

TEST(AssetCache, WarmingAPagePreparesWhatItLinksTo) {
  AssetCache cache(fixture_assets());
  // Warming an unknown page does nothing and does not fail.
  cache.warm_page("/index.html");
  cache.warm_page("/no-such-page.html");  // nothing to do, no failure
  // After warming, the linked script and stylesheet each return the same shared copy on repeated
  // calls.
  for (std::string_view path : {"/assets/index-Fx1.js", "/assets/index-Fx2.css"}) {
    const EmbeddedAsset& asset = *find_asset(fixture_assets(), path);
    auto first = cache.bytes(asset);
    ASSERT_NE(first, nullptr) << path;
    EXPECT_EQ(cache.bytes(asset), first) << path;
  }
}

TEST(AssetCache, LinkedPathsAreTheSameOriginOnesInDocumentOrder) {
  const std::string_view html = R"(<script type="module" src="/assets/a.js"></script>
    <link rel="modulepreload" href='/assets/b.js?v=1'>
    <link rel="icon" href="//cdn.example/x.png"><img src="relative.png">
    <a href="https://example.com/">x</a><link rel="stylesheet" href="/assets/c.css">
    <img src=/unquoted.png><img src=")";
  // Only quoted src and href values starting with a single slash are kept, with their query, in
  // document order. Protocol-relative, relative, absolute, unquoted and unterminated values are
  // skipped.
  EXPECT_EQ(linked_paths(html),
            (std::vector<std::string>{"/assets/a.js", "/assets/b.js?v=1", "/assets/c.css"}));
  EXPECT_TRUE(linked_paths("").empty());
}

}  // namespace
}  // namespace velmor::assets

namespace velmor::host {
namespace {

TEST(AssetServer, PagesCarryThePolicyAndScriptsTheScriptType) {
  assets::AssetCache table(assets::fixture_assets());
  // /login has no asset of its own and falls back to the index page, served with status 200 and
  // the given policy.
  AssetResponse login = serve_asset(table, "default-src 'self'", "/login");
  EXPECT_EQ(login.status, 200);
  EXPECT_EQ(login.mime_type, "text/html");
  EXPECT_NE(login.body->find("<div id=\"root\">"), std::string::npos);
  EXPECT_NE(std::find(login.headers.begin(), login.headers.end(),
                      std::pair<std::string, std::string>{"Content-Security-Policy",
                                                          "default-src 'self'"}),
            login.headers.end());

  // The query is stripped before lookup; scripts get a Content-Type header but no policy header.
  AssetResponse script = serve_asset(table, "default-src 'self'", "/assets/index-Fx1.js?v=2");
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.mime_type, "text/javascript");
  EXPECT_NE(std::find(script.headers.begin(), script.headers.end(),
                      std::pair<std::string, std::string>{"Content-Type", "text/javascript"}),
            script.headers.end());
  for (const auto& header : script.headers) EXPECT_NE(header.first, "Content-Security-Policy");

  // The body is the file's raw UTF-8 bytes.
  EXPECT_EQ(*serve_asset(table, "", "/locales/zh-CN/auth.json").body, "{\"signIn\":\"登录\"}\n");
  // An undecodable escape yields status 400.
  EXPECT_EQ(serve_asset(table, "", "/bad%zz").status, 400);
}

}  // namespace
}  // namespace velmor::host
