#pragma once
// Who a request acts for, taken from a verified access token.
#include <algorithm>
#include <string>
#include <vector>

namespace velmor::sandbox {

struct Principal {
  std::string userId;
  std::string orgId;
  std::string sid;  // sign-in session the token belongs to
  std::vector<std::string> scopes;

  bool has_scope(const std::string& scope) const {
    return std::find(scopes.begin(), scopes.end(), scope) != scopes.end();
  }
};

// What a path requires of the caller.
enum class Guard {
  User,        // a valid bearer token; an X-Enterprise-Id, when sent, must match it
  Enterprise,  // a valid bearer token, the product scope and a matching X-Enterprise-Id
};

}  // namespace velmor::sandbox
