// The host commands over the session store, free of any window toolkit: the desktop host
// registers these handlers with its command bridge. Write and clear may wait up to 5 s for the
// lock, so they belong off the UI thread.
//
// | Command                          | Arguments              | Answer                        |
// |----------------------------------|------------------------|-------------------------------|
// | read_session_credential          | none                   | SessionCredential or null     |
// | write_session_credential         | see table below        | null, or a rejection text     |
// | clear_session_credential         | none                   | null, or a rejection text     |
//
// Arguments of write_session_credential (JSON null is the same as an absent key everywhere
// except for the required keys):
//
// | Key             | Type                                   | Required |
// |-----------------|----------------------------------------|----------|
// | accessToken     | string                                 | yes      |
// | refreshToken    | string                                 | yes      |
// | idToken         | string or null                         | no       |
// | expiresAt       | integer (signed 64-bit epoch ms)       | yes      |
// | orgId           | string or null                         | no       |
// | userKey         | string or null                         | no       |
// | scopes          | array of strings (may be empty)        | yes      |
// | updatedBy       | string                                 | yes      |
// | expectedSession | object or null: the write guard below  | no       |
//
// expectedSession keys, each optional and nullable: accessToken (string), refreshToken
// (string), userKey (string), updatedAt (integer, epoch ms). A null or absent expectedSession
// is an unconditional write.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "record.h"

namespace velmor::session {

// The outcome of a command: an answer, or a rejection text for the page.
struct CommandResult {
  nlohmann::json answer;
  std::optional<std::string> rejection;

  static CommandResult ok(nlohmann::json value = nullptr) { return {std::move(value), {}}; }
  static CommandResult rejected(std::string text) { return {nullptr, std::move(text)}; }
};

struct WriteRequest {
  SessionFields fields;
  std::optional<SessionWriteGuard> guard;
};

// The arguments of write_session_credential, or the text explaining what is missing or mistyped.
std::variant<WriteRequest, std::string> parse_write_arguments(const nlohmann::json& args);

nlohmann::json read_session_credential();
CommandResult write_session_credential(const nlohmann::json& args);
CommandResult clear_session_credential();

}  // namespace velmor::session
