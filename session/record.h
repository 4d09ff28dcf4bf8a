// The shared session record, its file format and the answers built from it. The file format is
// shared with the maker's other desktop products and fixed byte for byte.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::session {

// What a writer supplies; the store adds `version` and `updatedAt`.
struct SessionFields {
  std::string access_token;
  std::string refresh_token;
  std::optional<std::string> id_token;
  std::int64_t expires_at = 0;
  std::optional<std::string> org_id;
  std::optional<std::string> user_key;
  std::vector<std::string> scopes;
  std::string updated_by;

  bool operator==(const SessionFields&) const = default;
};

// The record stored in "velmor-session.json".
struct Session {
  std::uint32_t version = 1;
  SessionFields fields;
  std::int64_t updated_at = 0;

  bool operator==(const Session&) const = default;
};

// What a writer believes is stored; every key may be absent.
struct SessionWriteGuard {
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;
  std::optional<std::string> user_key;
  std::optional<std::int64_t> updated_at;

  bool all_absent() const { return !access_token && !refresh_token && !user_key && !updated_at; }
};

// The answer of a read: a stored session with its effective user key, or the logged-out record.
struct SessionCredential {
  bool logged_out = false;
  std::string access_token;
  std::string refresh_token;
  std::optional<std::string> id_token;
  std::int64_t expires_at = 0;
  std::optional<std::string> org_id;
  std::string user_key;
  std::vector<std::string> scopes;
  std::string updated_by;
  std::int64_t updated_at = 0;

  bool operator==(const SessionCredential&) const = default;
};

// `userKey` if non-empty, else ":" + `orgId` if non-empty, else "__legacy__".
std::string effective_user_key(const SessionFields& fields);

// Nothing when the bytes are not a valid record: bad JSON, a missing or mistyped required key,
// or any key given twice.
std::optional<Session> parse_session(std::string_view bytes);

// Two-space indented, keys in record order, absent optional keys omitted, no trailing newline.
std::string serialize_session(const Session& session);

SessionCredential credential_from(const Session& session);
SessionCredential logged_out_credential();
nlohmann::ordered_json credential_to_json(const SessionCredential& credential);

// One line of the sign-out audit log: alphabetical keys, ending in "\n". Invalid UTF-8 in the
// process name is replaced.
std::string audit_line(std::int64_t at, std::uint32_t pid, const std::string& process);

}  // namespace velmor::session
