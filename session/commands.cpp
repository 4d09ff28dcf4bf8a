/*
 * Turns the JSON arguments of the session commands into store calls and wraps each outcome in a
 * CommandResult. ArgumentReader reads one object key by key, records only the first problem it
 * meets and keeps going, so each field is filled with a default and the caller checks error() once
 * at the end. parse_write_arguments reads the top-level fields and then any expectedSession guard
 * with a second reader. The command functions return a parse or store failure as rejection text
 * rather than throwing.
 */
#include "commands.h"

#include <limits>

#include "store.h"

namespace velmor::session {
namespace {

using json = nlohmann::json;

// Collects fields of an argument object, remembering the first problem it meets.
class ArgumentReader {
 public:
  // The reader keeps a reference to `object`, so the JSON must outlive it; `prefix` goes in front
  // of each key in messages, as in "expectedSession.updatedAt".
  ArgumentReader(const json& object, std::string prefix)
      : object_(object), prefix_(std::move(prefix)) {}

  // An absent key and a JSON null both give nullopt, and only a required key also records the
  // "present" problem.
  std::optional<std::string> string(const char* key, bool required) {
    const json* value = find(key, required);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) return fail(key, "a string");
    return value->get<std::string>();
  }

  // nlohmann stores non-negative integers as unsigned, so those are range-checked:
  // 9223372036854775807 passes, 9223372036854775808 fails, and a float such as 1.5 fails as "an
  // integer".
  std::optional<std::int64_t> int64(const char* key, bool required) {
    const json* value = find(key, required);
    if (value == nullptr) return std::nullopt;
    if (value->is_number_unsigned()) {
      if (value->get<std::uint64_t>() >
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return fail(key, "a signed 64-bit integer");
      }
      return static_cast<std::int64_t>(value->get<std::uint64_t>());
    }
    if (!value->is_number_integer()) return fail(key, "an integer");
    return value->get<std::int64_t>();
  }

  // One non-string item rejects the whole list; an empty array gives an empty vector.
  std::optional<std::vector<std::string>> strings(const char* key, bool required) {
    const json* value = find(key, required);
    if (value == nullptr) return std::nullopt;
    if (!value->is_array()) return fail(key, "a list of strings");
    std::vector<std::string> out;
    for (const json& item : *value) {
      if (!item.is_string()) return fail(key, "a list of strings");
      out.push_back(item.get<std::string>());
    }
    return out;
  }

  // Absent or null gives nullptr with no problem, but so does a non-object, which records one;
  // only error() tells these apart.
  const json* object(const char* key) {
    const json* value = find(key, false);
    if (value != nullptr && !value->is_object()) {
      fail(key, "an object");
      return nullptr;
    }
    return value;
  }

  const std::optional<std::string>& error() const { return error_; }

 private:
  const json* find(const char* key, bool required) {
    const auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) {
      if (required) fail(key, "present");
      return nullptr;
    }
    return &*it;
  }

  // Only the first message is kept. The return value is nullopt so that the typed readers can
  // return it directly.
  std::nullopt_t fail(const char* key, const char* expected) {
    if (!error_) error_ = "invalid argument " + prefix_ + key + ": expected " + expected;
    return std::nullopt;
  }

  const json& object_;
  std::string prefix_;
  std::optional<std::string> error_;
};

CommandResult from_store(const StoreError& error) {
  return error ? CommandResult::rejected(*error) : CommandResult::ok();
}

}  // namespace

std::variant<WriteRequest, std::string> parse_write_arguments(const json& args) {
  if (!args.is_object()) return std::string("invalid arguments: expected an object");
  ArgumentReader reader(args, "");
  WriteRequest request;
  SessionFields& f = request.fields;
  // The value_or defaults only fill the struct; whenever a required key was missing or mistyped,
  // the error check at the end returns the message instead.
  f.access_token = reader.string("accessToken", true).value_or("");
  f.refresh_token = reader.string("refreshToken", true).value_or("");
  f.id_token = reader.string("idToken", false);
  f.expires_at = reader.int64("expiresAt", true).value_or(0);
  f.org_id = reader.string("orgId", false);
  f.user_key = reader.string("userKey", false);
  f.scopes = reader.strings("scopes", true).value_or(std::vector<std::string>{});
  f.updated_by = reader.string("updatedBy", true).value_or("");
  // An empty expectedSession object still sets a guard, with every field nullopt. A guard problem
  // is returned before any top-level one: a missing accessToken together with a bad
  // expectedSession.updatedAt reports the guard.
  if (const json* expected = reader.object("expectedSession")) {
    ArgumentReader guard_reader(*expected, "expectedSession.");
    SessionWriteGuard guard;
    guard.access_token = guard_reader.string("accessToken", false);
    guard.refresh_token = guard_reader.string("refreshToken", false);
    guard.user_key = guard_reader.string("userKey", false);
    guard.updated_at = guard_reader.int64("updatedAt", false);
    if (guard_reader.error()) return *guard_reader.error();
    request.guard = guard;
  }
  if (reader.error()) return *reader.error();
  return request;
}

// Answers JSON null when no session is stored.
json read_session_credential() {
  const auto credential = read_session();
  if (!credential) return nullptr;
  return json(credential_to_json(*credential));
}

CommandResult write_session_credential(const json& args) {
  auto parsed = parse_write_arguments(args);
  if (auto* problem = std::get_if<std::string>(&parsed)) return CommandResult::rejected(*problem);
  const auto& request = std::get<WriteRequest>(parsed);
  return from_store(write_session(request.fields, request.guard));
}

CommandResult clear_session_credential() { return from_store(clear_session()); }

}  // namespace velmor::session
