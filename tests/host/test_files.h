/*
 * Filesystem helpers for tests: one reads a file whole as raw bytes, and the other lists every
 * regular file below a directory with its root-relative URL path.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmor::testing {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // Copying the stream buffer of a binary-mode stream keeps every byte as stored, line endings
  // included.
  out << in.rdbuf();
  return out.str();
}

// Every regular file under root as (URL path, file path), e.g. ("/assets/x.js", ".../assets/x.js").
inline std::vector<std::pair<std::string, std::filesystem::path>> list_files(
    const std::filesystem::path& root) {
  std::vector<std::pair<std::string, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    files.emplace_back("/" + std::filesystem::relative(entry.path(), root).generic_string(),
                       entry.path());
  }
  return files;
}

}  // namespace velmor::testing
