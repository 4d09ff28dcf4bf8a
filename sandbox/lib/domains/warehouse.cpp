// Warehouse and inventory: warehouses, shelves, stock movements and inventory views.
#include "domains/domains.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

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

}  // namespace

std::vector<CollectionSpec> warehouse_collections() { return {warehouses()}; }

}  // namespace velmor::sandbox
