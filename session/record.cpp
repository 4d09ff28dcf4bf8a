/*
 * Parses, validates and writes the shared session record, and builds the answers that reads
 * return. parse_session first rejects malformed text or repeated keys. It then reads each key
 * through get_string and get_int64, which share one `bad` flag that is set when a present key has
 * the wrong type. The record is judged only after every key has been read. serialize_session
 * writes the keys in a fixed order, while credential_from and credential_to_json resolve the
 * effective user key and give absent optionals as explicit nulls.
 */
#include "record.h"

#include <limits>
#include <set>

namespace velmor::session {
namespace {

using json = nlohmann::json;

// When dumping, invalid UTF-8 in strings is replaced instead of making the dump throw.
constexpr auto kReplaceInvalid = json::error_handler_t::replace;

// JSON null counts as absent, like a missing key.
const json* find_present(const json& object, const char* key) {
  const auto it = object.find(key);
  // The pointer points into `object`, so it is valid only while that object lives.
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// An absent key gives nothing and leaves `bad` alone. A present non-string also gives nothing but
// sets `bad`. The flag is never cleared, so it gathers failures across calls.
std::optional<std::string> get_string(const json& object, const char* key, bool& bad) {
  const json* value = find_present(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) {
    bad = true;
    return std::nullopt;
  }
  return value->get<std::string>();
}

// Integers only (no fractions), within the signed 64-bit range.
std::optional<std::int64_t> get_int64(const json& object, const char* key, bool& bad) {
  const json* value = find_present(object, key);
  if (value == nullptr) return std::nullopt;
  // nlohmann parses non-negative literals as unsigned, so 5 takes the second branch. For example,
  // 9223372036854775808 or 1.5 sets `bad`.
  if (value->is_number_integer() && !value->is_number_unsigned()) {
    return value->get<std::int64_t>();
  }
  if (value->is_number_unsigned() &&
      value->get<std::uint64_t>() <=
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value->get<std::uint64_t>());
  }
  bad = true;
  return std::nullopt;
}

// Parses and reports whether any object in the text names a key twice (the DOM keeps only one).
std::optional<json> parse_without_duplicates(std::string_view bytes) {
  // This keeps one key set per open object, used as a stack. For example, {"a":{"a":1}} passes,
  // but {"a":1,"a":2} fails.
  std::vector<std::set<std::string>> open_objects;
  bool duplicate = false;
  const json::parser_callback_t watch_keys = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        open_objects.emplace_back();
        break;
      case json::parse_event_t::key:
        if (!open_objects.empty() &&
            !open_objects.back().insert(parsed.get<std::string>()).second) {
          duplicate = true;
        }
        break;
      case json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      default:
        break;
    }
    // Returning true keeps every value, so the callback only watches keys.
    return true;
  };
  // Without exceptions, malformed text yields a discarded value that is tested below.
  json parsed = json::parse(bytes.begin(), bytes.end(), watch_keys, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || duplicate) return std::nullopt;
  return parsed;
}

}  // namespace

// For example, userKey "" with orgId "o1" gives ":o1". The result is never empty.
std::string effective_user_key(const SessionFields& fields) {
  if (fields.user_key && !fields.user_key->empty()) return *fields.user_key;
  if (fields.org_id && !fields.org_id->empty()) return ":" + *fields.org_id;
  return "__legacy__";
}

std::optional<Session> parse_session(std::string_view bytes) {
  const std::optional<json> parsed = parse_without_duplicates(bytes);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const json& object = *parsed;
  bool bad = false;

  Session session;
  const std::optional<std::int64_t> version = get_int64(object, "version", bad);
  // The value must fit uint32: -1 or 4294967296 rejects the record. A missing version returns
  // before any other key is read.
  if (!version || *version < 0 || *version > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  session.version = static_cast<std::uint32_t>(*version);

  SessionFields& f = session.fields;
  const auto access_token = get_string(object, "accessToken", bad);
  const auto refresh_token = get_string(object, "refreshToken", bad);
  f.id_token = get_string(object, "idToken", bad);
  const auto expires_at = get_int64(object, "expiresAt", bad);
  f.org_id = get_string(object, "orgId", bad);
  f.user_key = get_string(object, "userKey", bad);
  const auto updated_at = get_int64(object, "updatedAt", bad);
  const auto updated_by = get_string(object, "updatedBy", bad);
  // A null or absent scopes key leaves the list empty. One non-string element rejects the whole
  // record.
  if (const json* scopes = find_present(object, "scopes")) {
    if (!scopes->is_array()) return std::nullopt;
    for (const json& scope : *scopes) {
      if (!scope.is_string()) return std::nullopt;
      f.scopes.push_back(scope.get<std::string>());
    }
  }
  // Because `bad` is checked here, a wrongly typed optional key such as "idToken": 5 also rejects
  // the record.
  if (bad || !access_token || !refresh_token || !expires_at || !updated_at || !updated_by) {
    return std::nullopt;
  }
  f.access_token = *access_token;
  f.refresh_token = *refresh_token;
  f.expires_at = *expires_at;
  f.updated_by = *updated_by;
  session.updated_at = *updated_at;
  return session;
}

std::string serialize_session(const Session& session) {
  const SessionFields& f = session.fields;
  nlohmann::ordered_json out;
  out["version"] = session.version;
  out["accessToken"] = f.access_token;
  out["refreshToken"] = f.refresh_token;
  if (f.id_token) out["idToken"] = *f.id_token;
  out["expiresAt"] = f.expires_at;
  if (f.org_id) out["orgId"] = *f.org_id;
  if (f.user_key) out["userKey"] = *f.user_key;
  // Scopes are always written, even as an empty array.
  out["scopes"] = f.scopes;
  out["updatedAt"] = session.updated_at;
  out["updatedBy"] = f.updated_by;
  // The output uses two-space indent and keeps non-ASCII characters unescaped.
  return out.dump(2, ' ', false, kReplaceInvalid);
}

SessionCredential credential_from(const Session& session) {
  const SessionFields& f = session.fields;
  SessionCredential credential;
  credential.access_token = f.access_token;
  credential.refresh_token = f.refresh_token;
  credential.id_token = f.id_token;
  credential.expires_at = f.expires_at;
  credential.org_id = f.org_id;
  credential.user_key = effective_user_key(f);
  credential.scopes = f.scopes;
  credential.updated_by = f.updated_by;
  credential.updated_at = session.updated_at;
  return credential;
}

SessionCredential logged_out_credential() {
  SessionCredential credential;
  credential.logged_out = true;
  // All tokens stay empty, expiresAt and updatedAt stay 0, and userKey is empty.
  credential.updated_by = "logout";
  return credential;
}

nlohmann::ordered_json credential_to_json(const SessionCredential& c) {
  nlohmann::ordered_json out;
  out["loggedOut"] = c.logged_out;
  out["accessToken"] = c.access_token;
  out["refreshToken"] = c.refresh_token;
  // Absent optionals appear as null here, whereas serialize_session omits them.
  out["idToken"] = c.id_token ? nlohmann::ordered_json(*c.id_token) : nullptr;
  out["expiresAt"] = c.expires_at;
  out["orgId"] = c.org_id ? nlohmann::ordered_json(*c.org_id) : nullptr;
  out["userKey"] = c.user_key;
  out["scopes"] = c.scopes;
  out["updatedBy"] = c.updated_by;
  out["updatedAt"] = c.updated_at;
  return out;
}

std::string audit_line(std::int64_t at, std::uint32_t pid, const std::string& process) {
  // A sorted-key object gives the alphabetical order the log format requires.
  const json line = {{"at", at}, {"event", "explicit_logout"}, {"pid", pid}, {"process", process}};
  // Dumping with -1 gives one compact line, and the newline makes it one JSONL record.
  return line.dump(-1, ' ', false, kReplaceInvalid) + "\n";
}

}  // namespace velmor::session
