// The declared collections: the platform-level ones here, each business domain in
// domains/<domain>.cpp (see sandbox/README.md).
#include <regex>

#include "app.h"
#include "domains/domains.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// Accepts YYYY-MM-DD with month 01-12 and day 01-31 across the whole string; month lengths are not
// checked, so "2024-02-31" passes. The regex is compiled once because it is static.
bool is_date(const std::string& text) {
  static const std::regex pattern(R"(\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]))");
  return std::regex_match(text, pattern);
}

// Accepts a non-empty string, or an integer rendered with dump, so 42 becomes "42". Missing or
// null gives the missing-field error, while an empty string, a float, a bool or an object gives
// the must-be-text error.
std::string id_text(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) throw ApiError(400, std::string("缺少字段 ") + key);
  if (it->is_string() && !it->get_ref<const std::string&>().empty()) return it->get<std::string>();
  if (it->is_number_integer()) return it->dump();
  throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
}

// Sharing of records with colleagues (purchase orders and others).
CollectionDecl shares() {
  CollectionDecl decl;
  decl.name = "shares";
  decl.path = "/shares";
  // Guard::User lets any signed-in user use the route; the colleague check below keeps targets
  // inside the caller's organisation.
  decl.guard = Guard::User;
  decl.idPrefix = "sh-";
  decl.shape = ListShape::Array;
  // Both filters compare exactly; compute stores resourceId as text, so a filter by text finds
  // records created with an integer id.
  decl.filters = {{"resourceType", {}, Match::Exact}, {"resourceId", {}, Match::Exact}};
  // Shares cannot be edited, so validate never sees an existing record and ignores that argument.
  decl.canUpdate = false;
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    id_text(body, "resourceType");
    id_text(body, "resourceId");
    const std::string target = id_text(body, "targetUserId");
    const std::string permission = require_string(body, "permission");
    if (permission != "read" && permission != "write" && permission != "admin") {
      throw ApiError(400, "permission 必须是 read、write 或 admin");
    }
    auto expires = optional_string(body, "expiresAt");
    // Only a present string is checked against the date form.
    if (expires && !is_date(*expires)) throw ApiError(400, "expiresAt 必须是 YYYY-MM-DD 或 null");
    // The target is id_text output, so an integer 7 still matches the user id "7".
    if (target == ctx.principal.userId) throw ApiError(400, "不能分享给自己");
    const User* colleague = ctx.accounts.user_by_id(target);
    // An unknown user and a user of another organisation get the same error.
    if (!colleague || colleague->orgId != ctx.principal.orgId) {
      throw ApiError(400, "targetUserId 不是本企业的同事");
    }
  };
  // Renames targetUserId to targetId, and createdBy always comes from the caller, replacing any
  // value in the body.
  decl.compute = [](json& record, const HookContext& ctx) {
    if (record.contains("targetUserId")) {
      record["targetId"] = scalar_text(record["targetUserId"]);
      record.erase("targetUserId");
    }
    record["resourceId"] = scalar_text(record["resourceId"]);
    // An absent expiry is stored as an explicit null so that every record has the field.
    if (!record.contains("expiresAt")) record["expiresAt"] = nullptr;
    record["createdBy"] = ctx.principal.userId;
  };
  return decl;
}

}  // namespace

// Collections appear in the result in the order they are gathered here, with shares first; each
// declaration is moved out of the vector its domain function returns.
std::vector<CollectionDecl> declared_collections() {
  std::vector<CollectionDecl> all = {shares()};
  // The braces build a list of function pointers with the same signature, and each one is called
  // once.
  for (auto domain :
       {products_collections, material_attribute_collections, assembly_collections,
        suppliers_collections, purchasing_collections, sourcing_collections, warehouse_collections,
        warehouse_order_collections, shipping_collections, dashboard_collections}) {
    for (auto& decl : domain()) all.push_back(std::move(decl));
  }
  for (auto& decl : inventory_collections()) all.push_back(std::move(decl));
  for (auto& decl : fba_inventory_collections()) all.push_back(std::move(decl));
  for (auto& decl : product_record_collections()) all.push_back(std::move(decl));
  for (auto& decl : customer_collections()) all.push_back(std::move(decl));
  for (auto domain : {fba_inbound_collections, freight_collections, thirdparty_collections}) {
    for (auto& decl : domain()) all.push_back(std::move(decl));
  }
  for (auto& decl : purchase_document_collections()) all.push_back(std::move(decl));
  for (auto& decl : purchase_report_collections()) all.push_back(std::move(decl));
  for (auto& decl : rfq_collections()) all.push_back(std::move(decl));
  for (auto domain :
       {purchase_plan_collections, replenishment_collections, order_plan_collections}) {
    for (auto& decl : domain()) all.push_back(std::move(decl));
  }
  for (auto& decl : ship_form_collections()) all.push_back(std::move(decl));
  for (auto& decl : transport_collections()) all.push_back(std::move(decl));
  for (auto& decl : dispatch_oversea_collections()) all.push_back(std::move(decl));
  for (auto domain : {settlement_collections, stock_work_collections}) {
    for (auto& decl : domain()) all.push_back(std::move(decl));
  }
  return all;
}

}  // namespace velmor::sandbox
