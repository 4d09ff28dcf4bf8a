// The declared collections. A page's endpoints are mostly one entry here plus seed rows in
// sandbox/seed/<name>.json (see sandbox/README.md).
#include <regex>

#include "app.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

bool is_date(const std::string& text) {
  static const std::regex pattern(R"(\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]))");
  return std::regex_match(text, pattern);
}

std::string id_text(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) throw ApiError(400, std::string("缺少字段 ") + key);
  if (it->is_string() && !it->get_ref<const std::string&>().empty()) return it->get<std::string>();
  if (it->is_number_integer()) return it->dump();
  throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
}

// Warehouses (master data of the warehouse pages). One default per enterprise.
CollectionSpec warehouses() {
  CollectionSpec spec;
  spec.name = "warehouses";
  spec.path = "/vezade/warehouse";
  spec.idPrefix = "wh-";
  spec.lists = {{"GET", "/list", ListShape::Array, false},
                {"POST", "/listpage", ListShape::PagedRows, true}};
  spec.filters = {{"search", {"name", "warehouseCode", "city"}, Match::Contains},
                  {"warehouseType", {}, Match::Exact},
                  {"isActive", {}, Match::Exact}};
  spec.required = {"name"};
  spec.validate = [](const json& body, const json*, const HookContext&) {
    for (const char* key : {"name", "warehouseCode", "warehouseType", "countryCode", "remark"}) {
      if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
        throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
      }
    }
    if (body.contains("name") && body["name"].is_string() &&
        body["name"].get<std::string>().empty()) {
      throw ApiError(400, "仓库名称不能为空");
    }
  };
  spec.compute = [](json& record, const HookContext&) {
    if (!record.contains("isActive")) record["isActive"] = true;
    if (!record.contains("isDefault")) record["isDefault"] = false;
  };
  Action set_default;
  set_default.name = "set-default";
  set_default.after = [](const json& record, const json&, const HookContext& ctx) {
    const std::string id = record.value("id", "");
    std::vector<std::string> others;
    ctx.store.scan("warehouses", ctx.scope, [&](const json& doc) {
      if (doc.value("isDefault", false) && doc.value("id", "") != id) {
        others.push_back(doc.value("id", ""));
      }
      return true;
    });
    for (const auto& other : others) {
      ctx.store.update("warehouses", ctx.scope, other, [](json& d) { d["isDefault"] = false; });
    }
    ctx.store.update("warehouses", ctx.scope, id, [](json& d) { d["isDefault"] = true; });
  };
  spec.actions = {set_default};
  return spec;
}

// Sharing of records with colleagues (purchase orders and others).
CollectionSpec shares() {
  CollectionSpec spec;
  spec.name = "shares";
  spec.path = "/shares";
  spec.guard = Guard::User;
  spec.idPrefix = "sh-";
  spec.shape = ListShape::Array;
  spec.filters = {{"resourceType", {}, Match::Exact}, {"resourceId", {}, Match::Exact}};
  spec.canUpdate = false;
  spec.validate = [](const json& body, const json*, const HookContext& ctx) {
    id_text(body, "resourceType");
    id_text(body, "resourceId");
    const std::string target = id_text(body, "targetUserId");
    const std::string permission = require_string(body, "permission");
    if (permission != "read" && permission != "write" && permission != "admin") {
      throw ApiError(400, "permission 必须是 read、write 或 admin");
    }
    auto expires = optional_string(body, "expiresAt");
    if (expires && !is_date(*expires)) throw ApiError(400, "expiresAt 必须是 YYYY-MM-DD 或 null");
    if (target == ctx.principal.userId) throw ApiError(400, "不能分享给自己");
    const User* colleague = ctx.accounts.user_by_id(target);
    if (!colleague || colleague->orgId != ctx.principal.orgId) {
      throw ApiError(400, "targetUserId 不是本企业的同事");
    }
  };
  spec.compute = [](json& record, const HookContext& ctx) {
    if (record.contains("targetUserId")) {
      record["targetId"] = scalar_text(record["targetUserId"]);
      record.erase("targetUserId");
    }
    record["resourceId"] = scalar_text(record["resourceId"]);
    if (!record.contains("expiresAt")) record["expiresAt"] = nullptr;
    record["createdBy"] = ctx.principal.userId;
  };
  return spec;
}

}  // namespace

std::vector<CollectionSpec> declared_collections() { return {warehouses(), shares()}; }

}  // namespace velmor::sandbox
