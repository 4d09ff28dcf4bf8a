// Warehouse and inventory: warehouses, shelves, stock movements and inventory views.
#include <initializer_list>
#include <optional>
#include "domains/domains.h"
#include "domains/inventory_ledger.h"

#include "store.h"

namespace velmor::sandbox {

namespace {

// Clears the default flag on every other warehouse and sets it on this one.
void make_only_default(const json& record, const HookContext& ctx) {
  // The default flag is cleared on the others first and set on this record last, so the record
  // whose write triggered this call ends up as the default.
  const std::string id = record.value("id", "");
  std::vector<std::string> others;
  // The ids are collected during the scan and updated only after it, so the store is not modified
  // while it is being scanned. The record's own id is skipped, so it is never cleared here.
  ctx.store.scan("warehouses", ctx.scope, [&](const json& doc) {
    if (doc.value("isDefault", false) && doc.value("id", "") != id) {
      others.push_back(doc.value("id", ""));
    }
    return true;
  });
  for (const auto& other : others) {
    ctx.store.update("warehouses", ctx.scope, other, [](json& d) { d["isDefault"] = false; });
  }
  // This runs even when the flag is already true, which also makes the set-default action work on
  // a warehouse that was not flagged before.
  ctx.store.update("warehouses", ctx.scope, id, [](json& d) { d["isDefault"] = true; });
}

// Warehouses (master data of the warehouse pages). One default per enterprise.
CollectionDecl warehouses() {
  CollectionDecl decl;
  decl.name = "warehouses";
  decl.path = "/vezade/warehouse";
  decl.idPrefix = "wh-";
  decl.lists = {{"GET", "/list", ListShape::Array, false},
                {"POST", "/listpage", ListShape::PagedRows, true}};
  decl.filters = {{"search", {"name", "warehouseCode", "city"}, Match::Contains},
                  {"warehouseType", {}, Match::Exact},
                  {"isActive", {}, Match::Exact}};
  decl.required = {"name"};
  // The fields are checked only when present, so an update that leaves out name passes. A present
  // name must be non-empty text, and null is allowed for the text fields.
  decl.validate = [](const json& body, const json*, const HookContext&) {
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
  // The defaults are filled only when the key is absent, so a stored explicit false for isActive
  // or isDefault is kept.
  decl.compute = [](json& record, const HookContext&) {
    if (!record.contains("isActive")) record["isActive"] = true;
    if (!record.contains("isDefault")) record["isDefault"] = false;
  };
  // One default per enterprise: marking one (create, update or set-default) clears the others.
  decl.afterWrite = [](const json& record, const HookContext& ctx) {
    // Only a record saved with isDefault true triggers the clearing. Saving one with false never
    // promotes another warehouse, so a collection can end up with no default.
    if (record.value("isDefault", false)) make_only_default(record, ctx);
  };
  Action set_default;
  set_default.name = "set-default";
  // Unlike afterWrite, the action calls make_only_default without checking the flag, so the chosen
  // warehouse becomes the default whatever it held before.
  set_default.after = [](const json& record, const json&, const HookContext& ctx) {
    make_only_default(record, ctx);
  };
  // A warehouse that still holds stock, or the default one, stays: its stock rows would be
  // orphaned, and every page that preselects the default would lose it.
  decl.beforeDelete = [](const json& record, const HookContext& ctx) {
    // The name is used in the messages, and the id stands in for it when the record has no name.
    const std::string name = record.value("name", record.value("id", ""));
    if (record.value("isDefault", false)) {
      throw ApiError(409, "仓库「" + name + "」是默认仓库，请先将其他仓库设为默认后再删除");
    }
    double held = 0;
    // Every ledger row of this warehouse adds its numeric onHand, inboundQuantity,
    // transferInTransit and planned values. For example, onHand 3 plus planned 2 gives 5, and the
    // delete is refused with 5 in the message. Keys that are missing or not numbers add nothing.
    ctx.store.scan(kLedgerCollection, ctx.scope, [&](const json& row) {
      if (row.value("warehouseId", "") != record.value("id", "")) return true;
      for (const char* key : {"onHand", "inboundQuantity", "transferInTransit", "planned"}) {
        auto it = row.find(key);
        if (it != row.end() && it->is_number()) held += it->get<double>();
      }
      return true;
    });
    // Only a positive total blocks the delete, so a warehouse whose rows sum to zero or less can
    // be removed.
    if (held > 0) {
      throw ApiError(409, "仓库「" + name + "」仍有库存（" + scalar_text(json(held)) +
                              " 件），不能删除；请先出库或调拨");
    }
  };
  decl.actions = {set_default};
  return decl;
}

// Refuses a body field that is present but not text (clients send texts or leave them out).
void require_texts(const json& body, std::initializer_list<const char*> keys) {
  // Null counts as absent, so a client may clear a text field by sending null.
  for (const char* key : keys) {
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
}

// This has the same rule as require_texts for numbers: a present value must be a number or null.
void require_number(const json& body, const char* key) {
  if (body.contains(key) && !body[key].is_null() && !body[key].is_number()) {
    throw ApiError(400, std::string("字段 ") + key + " 必须是数字");
  }
}

// The body's text, else the stored one (an update leaves out what it does not change).
std::string text_or(const json& body, const json* existing, const char* key) {
  // A null or non-text value in the body falls through to the stored value. On a create (existing
  // is null) the result is an empty string.
  if (body.contains(key) && body[key].is_string()) return body[key].get<std::string>();
  return existing ? existing->value(key, "") : "";
}

// A create needs the referenced warehouse; an update may move the record to another one.
void require_warehouse(const json& body, const json* existing, const HookContext& ctx) {
  // A body without warehouseId is accepted here. A create still needs it through the collection's
  // required list.
  if (!body.contains("warehouseId")) return;
  if (!body["warehouseId"].is_string()) throw ApiError(400, "字段 warehouseId 必须是文本");
  const std::string id = body["warehouseId"].get<std::string>();
  // An update that keeps the same warehouse id skips the lookup, so only a new or changed id is
  // checked against the warehouses.
  if (existing && existing->value("warehouseId", "") == id) return;
  if (!ctx.store.get("warehouses", ctx.scope, id)) throw ApiError(400, "仓库不存在：" + id);
}

// Answers carry the warehouse's current name (stored rows keep only the id).
void present_warehouse_name(json& record, const HookContext& ctx) {
  const std::string id = record.value("warehouseId", "");
  // Rows without a warehouse id, or whose warehouse is not found, are returned without a
  // warehouseName.
  if (id.empty()) return;
  if (auto warehouse = ctx.store.get("warehouses", ctx.scope, id)) {
    record["warehouseName"] = warehouse->value("name", "");
  }
}

// Ship-from, ship-to and return addresses of the warehouses.
CollectionDecl addresses() {
  CollectionDecl decl;
  decl.name = "warehouse-addresses";
  decl.path = "/vezade/warehouse/addresses";
  decl.idPrefix = "wa-";
  decl.shape = ListShape::Array;
  decl.filters = {{"warehouseId", {}, Match::Exact}, {"addressKind", {}, Match::Exact}};
  decl.required = {"warehouseId"};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"addressKind", "contactName", "contactPhone", "countryCode", "province",
                         "city", "district", "addressLine", "postalCode"});
    require_warehouse(body, existing, ctx);
  };
  decl.compute = [](json& record, const HookContext&) {
    // warehouseName is added on output by present_warehouse_name. It is dropped here so that an
    // echoed copy from a client is never stored.
    record.erase("warehouseName");
    // A new address with no kind is saved as ship_from.
    if (!record.contains("addressKind")) record["addressKind"] = "ship_from";
    if (!record.contains("isDefault")) record["isDefault"] = false;
  };
  decl.present = present_warehouse_name;
  return decl;
}

// The lookup list of warehouse types; a type's code is fixed once created.
CollectionDecl types() {
  CollectionDecl decl;
  decl.name = "warehouse-types";
  decl.path = "/vezade/warehouse/types";
  decl.idPrefix = "wt-";
  decl.lists = {{"GET", "/list", ListShape::Array, false}};
  decl.required = {"typeCode", "typeName"};
  // On an update, the code comes from the body when it is text, else from the stored record. Any
  // different code is refused. For example, stored A and sent B gives 400, while sent A or an
  // omitted code passes. A non-text typeCode on an update is refused with the same message.
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"typeCode", "typeName", "description"});
    require_number(body, "sortOrder");
    const std::string code = text_or(body, existing, "typeCode");
    if (existing) {
      if (body.contains("typeCode") && !body["typeCode"].is_string()) {
        throw ApiError(400, "类型编码创建后不可修改");
      }
      if (existing->value("typeCode", "") != code) throw ApiError(400, "类型编码创建后不可修改");
      return;
    }
    bool taken = false;
    // On a create, the first record whose code equals the new one sets taken. Returning false asks
    // the scan to stop, so a later row cannot reset taken to false.
    ctx.store.scan("warehouse-types", ctx.scope, [&](const json& doc) {
      taken = doc.value("typeCode", "") == code;
      return !taken;
    });
    if (taken) throw ApiError(409, "类型编码已存在：" + code);
  };
  decl.compute = [](json& record, const HookContext&) {
    // A type without sortOrder is saved with 0, and one without isActive is saved as active.
    if (!record.contains("sortOrder")) record["sortOrder"] = 0;
    if (!record.contains("isActive")) record["isActive"] = true;
  };
  return decl;
}

// Storage locations of a warehouse. Shelf codes are unique within their warehouse.
CollectionDecl shelves() {
  CollectionDecl decl;
  decl.name = "shelves";
  decl.path = "/vezade/warehouse/shelves";
  decl.idPrefix = "sh-";
  decl.lists = {{"POST", "/list", ListShape::Array, true},
                {"GET", "/by-warehouse/{warehouseId}", ListShape::Array, false}};
  decl.filters = {{"warehouseId", {}, Match::Exact},
                  {"search", {"shelfCode", "shelfName", "zone"}, Match::Contains}};
  decl.required = {"warehouseId", "shelfCode"};
  // Uniqueness is per warehouse. A1 may exist in two warehouses, but not twice in one. On an
  // update, the record's own id is excluded, and the warehouse and code fall back to the stored
  // ones when the body leaves them out.
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"shelfCode", "shelfName", "shelfKind", "zone", "remark"});
    require_number(body, "capacity");
    require_warehouse(body, existing, ctx);
    const std::string warehouse = text_or(body, existing, "warehouseId");
    const std::string code = text_or(body, existing, "shelfCode");
    const std::string self = existing ? existing->value("id", "") : "";
    bool taken = false;
    // As in types(), returning false after the first match keeps taken true.
    ctx.store.scan("shelves", ctx.scope, [&](const json& doc) {
      taken = doc.value("id", "") != self && doc.value("warehouseId", "") == warehouse &&
              doc.value("shelfCode", "") == code;
      return !taken;
    });
    if (taken) throw ApiError(409, "库位编码已存在：" + code);
  };
  decl.compute = [](json& record, const HookContext&) {
    // warehouseName is an output-only field, as in addresses.
    record.erase("warehouseName");
    if (!record.contains("shelfKind")) record["shelfKind"] = "storage";
    if (!record.contains("isActive")) record["isActive"] = true;
  };
  decl.present = present_warehouse_name;
  return decl;
}

// What lies on which shelf; read-only here (stock moves through warehouse documents).
CollectionDecl shelf_inventory() {
  CollectionDecl decl;
  decl.name = "shelf-inventory";
  decl.path = "/vezade/warehouse/shelf-inventory";
  decl.idPrefix = "si-";
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.filters = {{"warehouseId", {}, Match::Exact},
                  {"shelfId", {}, Match::Exact},
                  {"skuId", {}, Match::Exact},
                  {"search", {"sku", "skuName"}, Match::Contains}};
  // All writes are closed on this collection, so it only serves lists and presentation.
  decl.canCreate = decl.canUpdate = decl.canDelete = false;
  decl.present = [](json& record, const HookContext& ctx) {
    present_warehouse_name(record, ctx);
    const std::string shelf = record.value("shelfId", "");
    // A row without shelfId skips the lookup, and a missing shelf leaves shelfCode unset.
    if (auto found = shelf.empty() ? std::nullopt : ctx.store.get("shelves", ctx.scope, shelf)) {
      record["shelfCode"] = found->value("shelfCode", "");
    }
  };
  return decl;
}

}  // namespace

std::vector<CollectionDecl> warehouse_collections() {
  // The collections are built fresh on each call, in this order.
  return {warehouses(), addresses(), types(), shelves(), shelf_inventory()};
}

}  // namespace velmor::sandbox
