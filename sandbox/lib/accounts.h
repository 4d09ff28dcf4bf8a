#pragma once
// Enterprises and their users, read from the seed file "accounts". Fixed for the life of the
// process.
#include <string>
#include <vector>

#include "json_util.h"

namespace velmor::sandbox {

struct Company {
  std::string id;
  std::string name;  // what users type at sign-in ("demo")
  std::string displayName;
  bool enabled = true;
  bool ssoEnforced = false;
  std::string ssoProvider;                // the provider shown when enforced
  std::vector<std::string> ssoProviders;  // providers this enterprise signs in with
  std::string ssoUser;                    // user name the simulated provider returns
};

struct User {
  std::string id;
  std::string orgId;
  std::string username;
  std::string displayName;
  std::string email;
  std::string status = "active";  // "active" or "left"
  std::vector<std::string> scopes;
};

class Accounts {
 public:
  // Throws std::runtime_error on a malformed accounts document.
  static Accounts from_json(const json& doc);

  // Company names and user names compare without regard to ASCII case.
  const Company* company_by_name(const std::string& name) const;
  const Company* company(const std::string& id) const;
  const User* user(const std::string& org_id, const std::string& username) const;
  const User* user_by_id(const std::string& id) const;
  const User* user_by_email(const std::string& email) const;
  std::vector<const User*> users_of(const std::string& org_id) const;

 private:
  std::vector<Company> companies_;
  std::vector<User> users_;
};

bool equals_ignoring_case(const std::string& a, const std::string& b);

}  // namespace velmor::sandbox
