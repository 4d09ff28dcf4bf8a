/*
 * Maps URL paths onto files under a UI root directory, and picks their content types.
 * resolve_ui_file tries the path as a file, as .html and as a directory index, and falls back to
 * index.html for anything else. Every candidate is canonicalised and must stay under the canonical
 * root.
 */
#include "static_files.h"

#include <map>
#include <system_error>

#include "router.h"

namespace velmor::sandbox {

namespace fs = std::filesystem;

namespace {

// Compares path components, not characters: root /srv/ui accepts /srv/ui/app.js but not
// /srv/uix/app.js.
bool inside(const fs::path& root, const fs::path& candidate) {
  auto r = root.begin();
  auto c = candidate.begin();
  for (; r != root.end(); ++r, ++c) {
    if (c == candidate.end() || *r != *c) return false;
  }
  return true;
}

std::optional<fs::path> existing_file(const fs::path& root, const std::string& relative) {
  std::error_code ec;
  // weakly_canonical resolves dot segments and symlinks in the existing part, so the containment
  // check sees the real target.
  fs::path candidate = fs::weakly_canonical(root / relative, ec);
  if (ec || !inside(root, candidate)) return std::nullopt;
  if (!fs::is_regular_file(candidate, ec) || ec) return std::nullopt;
  return candidate;
}

}  // namespace

std::optional<fs::path> resolve_ui_file(const fs::path& root_dir, const std::string& url_path) {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(root_dir, ec);
  if (ec) return std::nullopt;
  // Build the relative path from clean segments only; anything dubious falls back to index.html.
  std::string relative;
  // NUL bytes, backslashes and dot segments mark the path unclean, which sends it straight to
  // index.html.
  bool clean = url_path.find('\0') == std::string::npos && url_path.find('\\') == std::string::npos;
  for (const auto& segment : split_path(url_path)) {
    if (segment == "." || segment == "..") clean = false;
    relative += (relative.empty() ? "" : "/") + segment;
  }
  if (clean && !relative.empty()) {
    // For "orders" this tries orders, then orders.html, then orders/index.html.
    for (const std::string& candidate : {relative, relative + ".html", relative + "/index.html"}) {
      if (auto file = existing_file(root, candidate)) return file;
    }
  }
  return existing_file(root, "index.html");
}

std::string mime_type_for(const fs::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".map", "application/json; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
  };
  std::string ext = file.extension().string();
  // Extensions are lowercased, so ".PNG" maps like ".png"; unknown ones are served as
  // application/octet-stream.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace velmor::sandbox
