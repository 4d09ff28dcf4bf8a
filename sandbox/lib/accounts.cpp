/*
 * Turns the accounts seed document into two fixed vectors, companies and users, and answers
 * lookups over them by linear scan. from_json fills both vectors in document order, and each
 * lookup returns a pointer into them, so the first entry in seed order wins when several match.
 * Names, user names and emails compare through equals_ignoring_case, while ids and org ids must
 * match exactly. Lookups that find nothing return nullptr, and users_of returns an empty vector.
 */
#include "accounts.h"

#include <stdexcept>

namespace velmor::sandbox {

// Unequal lengths fail at once. Otherwise each byte is folded with std::tolower on its unsigned
// value, so under the C locale only ASCII letters fold ("Demo" equals "DEMO"), and bytes of
// multi-byte UTF-8 characters must match exactly.
bool equals_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A missing "companies", "users", id, name, orgId or username, or a value of the wrong type,
// raises json::exception. It is rethrown as runtime_error, so a bad seed fails as a whole.
// Optional keys fall back to defaults: displayName to the name or username, enabled to true,
// status to "active", ssoUser to "admin".
Accounts Accounts::from_json(const json& doc) {
  Accounts accounts;
  try {
    for (const auto& c : doc.at("companies")) {
      Company company;
      company.id = c.at("id").get<std::string>();
      company.name = c.at("name").get<std::string>();
      company.displayName = c.value("displayName", company.name);
      company.enabled = c.value("enabled", true);
      company.ssoEnforced = c.value("ssoEnforced", false);
      company.ssoProviders = c.value("ssoProviders", std::vector<std::string>{});
      // ssoProviders ["a","b"] with no ssoProvider key gives ssoProvider "a"; with no providers at
      // all it becomes empty.
      company.ssoProvider =
          c.value("ssoProvider", company.ssoProviders.empty() ? "" : company.ssoProviders.front());
      company.ssoUser = c.value("ssoUser", "admin");
      accounts.companies_.push_back(std::move(company));
    }
    for (const auto& u : doc.at("users")) {
      User user;
      user.id = u.at("id").get<std::string>();
      user.orgId = u.at("orgId").get<std::string>();
      user.username = u.at("username").get<std::string>();
      user.displayName = u.value("displayName", user.username);
      user.email = u.value("email", "");
      user.status = u.value("status", "active");
      user.scopes = u.value("scopes", std::vector<std::string>{});
      accounts.users_.push_back(std::move(user));
    }
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("accounts seed: ") + e.what());
  }
  return accounts;
}

// Case-insensitive, so a sign-in of "DEMO" finds the company named "demo".
const Company* Accounts::company_by_name(const std::string& name) const {
  for (const auto& c : companies_) {
    if (equals_ignoring_case(c.name, name)) return &c;
  }
  return nullptr;
}

const Company* Accounts::company(const std::string& id) const {
  for (const auto& c : companies_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// The org id must match exactly and only the user name ignores case, so the same user name may
// exist in several enterprises.
const User* Accounts::user(const std::string& org_id, const std::string& username) const {
  for (const auto& u : users_) {
    if (u.orgId == org_id && equals_ignoring_case(u.username, username)) return &u;
  }
  return nullptr;
}

const User* Accounts::user_by_id(const std::string& id) const {
  for (const auto& u : users_) {
    if (u.id == id) return &u;
  }
  return nullptr;
}

const User* Accounts::user_by_email(const std::string& email) const {
  for (const auto& u : users_) {
    // Users without an email are skipped, so an empty query can never match them.
    if (!u.email.empty() && equals_ignoring_case(u.email, email)) return &u;
  }
  return nullptr;
}

// Pointers come back in seed order.
std::vector<const User*> Accounts::users_of(const std::string& org_id) const {
  std::vector<const User*> out;
  for (const auto& u : users_) {
    if (u.orgId == org_id) out.push_back(&u);
  }
  return out;
}

}  // namespace velmor::sandbox
