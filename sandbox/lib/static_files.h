#pragma once
// Serving a built UI from a directory with the host's fallback order.
#include <filesystem>
#include <optional>
#include <string>

namespace velmor::sandbox {

// The file answering a decoded URL path: the path itself, path + ".html", path + "/index.html",
// then "/index.html". Never a file outside `root` (no "..", no symlink escape).
std::optional<std::filesystem::path> resolve_ui_file(const std::filesystem::path& root,
                                                     const std::string& url_path);

std::string mime_type_for(const std::filesystem::path& file);

}  // namespace velmor::sandbox
