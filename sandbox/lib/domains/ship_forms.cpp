// Shipment plans, shipment forms (head and workflow; lines and ship-out are in
// ship_form_routes.cpp), pick orders, handling records and label print templates.
#include "domains/ship_forms.h"

#include <cmath>
#include <set>

#include "domains/domains.h"
#include "store.h"

namespace velmor::sandbox {

// Returns "" when the key is missing or holds a non-string, so callers treat an absent field and a
// non-text field alike.
std::string ship_text(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The numeric counterpart of ship_text: returns 0.0 for a missing or non-numeric field.
double ship_number(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

namespace {

std::optional<json> record_of(const HookContext& ctx, const char* collection,
                              const std::string& id) {
  // An empty id returns nullopt without a store lookup.
  if (id.empty()) return std::nullopt;
  return ctx.store.get(collection, ctx.scope, id);
}

// The name is set only when the warehouse is found. Otherwise nameKey keeps whatever it held.
void name_warehouse(json& record, const HookContext& ctx, const char* idKey, const char* nameKey) {
  if (auto wh = record_of(ctx, "warehouses", ship_text(record, idKey))) {
    record[nameKey] = ship_text(*wh, "name");
  }
}

void check_texts(const json& body, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    // null is allowed. Only a present value that is neither null nor a string fails.
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
}

void check_warehouse(const json& body, const HookContext& ctx, const char* key) {
  const std::string id = ship_text(body, key);
  // An absent or empty id passes. Only a non-empty id that names no warehouse fails.
  if (!id.empty() && !record_of(ctx, "warehouses", id)) throw ApiError(400, "仓库不存在: " + id);
}

// A number field that must hold a number ≥ 0 when given.
void check_count(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return;
  // A value of 0 passes. Values such as -1 or "5" fail, as does any non-finite number.
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
    throw ApiError(400, std::string(key) + " 必须是不小于 0 的数字");
  }
}

// Fills a blank number from the record id. For example, a plan with id spl-3 and no planNo gets
// "SP-spl-3".
void number_if_empty(json& record, const char* key, const std::string& prefix) {
  if (ship_text(record, key).empty()) record[key] = prefix + ship_text(record, "id");
}

// ---- plans ----

CollectionDecl plans() {
  CollectionDecl decl;
  decl.name = "ship_plans";
  decl.path = "/vezade/ship/plans";
  decl.idPrefix = "spl-";
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.filters = {{"search", {"planNo", "skuCode", "skuName"}, Match::Contains},
                  {"status", {}, Match::Exact}};
  decl.required = {"skuId"};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    check_texts(body, {"planNo", "skuId", "destinationWarehouseId", "expectedDate", "remark"});
    if (body.contains("skuId") && !record_of(ctx, "materials", ship_text(body, "skuId"))) {
      throw ApiError(400, "SKU 不存在: " + ship_text(body, "skuId"));
    }
    // plannedQty is required and must be > 0 on create (existing is null). On update it is checked
    // again only when the body sets it.
    if (!existing || body.contains("plannedQty")) {
      auto it = body.find("plannedQty");
      if (it == body.end() || !it->is_number() || it->get<double>() <= 0) {
        throw ApiError(400, "计划数量必须大于 0");
      }
    }
    check_warehouse(body, ctx, "destinationWarehouseId");
  };
  // The status follows the shipped units; only a cancelled plan keeps its status.
  decl.compute = [](json& plan, const HookContext&) {
    number_if_empty(plan, "planNo", "SP-");
    if (!plan.contains("shippedQty")) plan["shippedQty"] = 0;
    if (ship_text(plan, "status") == "cancelled") return;
    const double shipped = ship_number(plan, "shippedQty"),
                 planned = ship_number(plan, "plannedQty");
    // For example, with 100 units planned: 0 shipped gives open, 40 gives partial, and 100 or 120
    // gives fulfilled.
    plan["status"] = shipped <= 0 ? "open" : shipped < planned ? "partial" : "fulfilled";
  };
  decl.present = [](json& plan, const HookContext& ctx) {
    if (auto m = record_of(ctx, "materials", ship_text(plan, "skuId"))) {
      plan["skuCode"] = ship_text(*m, "skuCode");
      plan["skuName"] = ship_text(*m, "skuName");
    }
    name_warehouse(plan, ctx, "destinationWarehouseId", "destinationWarehouseName");
  };
  return decl;
}

// ---- forms ----

const std::set<std::string>& form_kinds() {
  // The only form kinds that validate accepts. A form with no kind becomes "fba" in compute.
  static const std::set<std::string> kinds = {"fba", "fbm", "overseas_warehouse", "returnable"};
  return kinds;
}

CollectionDecl forms() {
  CollectionDecl decl;
  decl.name = kShipForms;
  decl.path = kShipFormsPath;
  decl.idPrefix = "sf-";
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.filters = {{"search", {"formNo"}, Match::Contains},
                  {"kind", {}, Match::Exact},
                  {"status", {"state"}, Match::Exact}};
  decl.statusField = "state";
  decl.initialStatus = "draft";
  // Whole-form updates are off. Lines change only through the entry routes of
  // ship_form_routes.cpp, which keep the editable-state check.
  decl.canUpdate = false;
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    check_texts(body, {"formNo", "kind", "warehouseId", "carrierId", "expectedShipDate", "remark"});
    const std::string kind = ship_text(body, "kind");
    if (!kind.empty() && !form_kinds().count(kind)) throw ApiError(400, "未知的发货类型: " + kind);
    check_warehouse(body, ctx, "warehouseId");
  };
  // Restates totalQty and totalBoxes the same way recount does, but without stamping updatedAt.
  decl.compute = [](json& form, const HookContext&) {
    number_if_empty(form, "formNo", "SF-");
    if (ship_text(form, "kind").empty()) form["kind"] = "fba";
    if (!form.contains("entries") || !form["entries"].is_array()) form["entries"] = json::array();
    double qty = 0, boxes = 0;
    for (const auto& line : form["entries"]) {
      qty += ship_number(line, "quantity");
      boxes += ship_number(line, "boxCount");
    }
    form["totalQty"] = qty;
    form["totalBoxes"] = boxes;
  };
  decl.present = present_ship_form;
  // submit moves draft to submitted and needs at least one line. approve moves submitted to
  // approved.
  decl.actions = {{"submit",
                   {"draft"},
                   "submitted",
                   nullptr,
                   [](const json& form, const json&, const HookContext&) {
                     if (form.value("entries", json::array()).empty())
                       throw ApiError(409, "发货单没有明细，不能提交");
                   }},
                  {"approve", {"submitted"}, "approved"}};
  decl.beforeDelete = [](const json& form, const HookContext&) {
    // Only drafts may be deleted, so no form whose lines were approved or shipped disappears.
    if (ship_text(form, "state") != "draft") throw ApiError(409, "只有草稿发货单可以删除");
  };
  return decl;
}

// ---- pick orders ----

CollectionDecl pick_orders() {
  CollectionDecl decl;
  decl.name = kPickOrders;
  decl.path = "/vezade/ship/pick-order";
  decl.idPrefix = "pk-";
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.filters = {{"search", {"pickNo", "shipFormNo"}, Match::Contains},
                  {"status", {}, Match::Exact}};
  decl.initialStatus = "pending";
  decl.canUpdate = false;
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    check_texts(body, {"pickNo", "shipFormNo", "warehouseId", "picker", "remark"});
    check_warehouse(body, ctx, "warehouseId");
  };
  decl.compute = [](json& pick, const HookContext&) {
    number_if_empty(pick, "pickNo", "PK-");
    if (!pick.contains("totalQty")) pick["totalQty"] = 0;
    if (!pick.contains("pickedQty")) pick["pickedQty"] = 0;
  };
  decl.onAction = [](json& pick, const std::string& action, const json&, const HookContext&) {
    // finish marks every unit as picked by copying totalQty into pickedQty.
    if (action == "finish") pick["pickedQty"] = pick.value("totalQty", json(0));
  };
  // The units to pick are those of the linked shipment form.
  decl.afterWrite = [](const json& pick, const HookContext& ctx) {
    const std::string formNo = ship_text(pick, "shipFormNo");
    if (formNo.empty()) return;
    double total = -1;
    // Returning false stops the scan at the first form with a matching formNo. When none matches,
    // total stays -1 and the pick keeps its own totalQty.
    ctx.store.scan(kShipForms, ctx.scope, [&](const json& form) {
      if (ship_text(form, "formNo") != formNo) return true;
      total = ship_number(form, "totalQty");
      return false;
    });
    if (total < 0) return;
    // The form's totalQty is written onto the pick through a separate store update.
    ctx.store.update(kPickOrders, ctx.scope, ship_text(pick, "id"),
                     [&](json& doc) { doc["totalQty"] = total; });
  };
  decl.present = [](json& pick, const HookContext& ctx) {
    name_warehouse(pick, ctx, "warehouseId", "warehouseName");
  };
  decl.actions = {{"start", {"pending"}, "picking"}, {"finish", {"picking"}, "picked"}};
  decl.beforeDelete = [](const json& pick, const HookContext&) {
    if (ship_text(pick, "status") != "pending") throw ApiError(409, "只有待拣货的拣货单可以删除");
  };
  return decl;
}

// ---- handling records ----

CollectionDecl handling() {
  CollectionDecl decl;
  decl.name = kShipHandling;
  decl.path = "/vezade/ship/handling";
  decl.idPrefix = "sh-";
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.filters = {{"phase", {}, Match::Exact}};
  // Handling records use phase as their status field, which the box route checks before accepting
  // boxes.
  decl.statusField = "phase";
  decl.initialStatus = "pending";
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.validate = [](const json& body, const json*, const HookContext&) {
    check_texts(body, {"formNo", "kind", "warehouseName", "operator"});
    const std::string kind = ship_text(body, "kind");
    // Only fba and fbm are accepted here, while shipment forms accept four kinds.
    if (!kind.empty() && kind != "fba" && kind != "fbm")
      throw ApiError(400, "未知的发货类型: " + kind);
    check_count(body, "totalQty");
  };
  decl.compute = [](json& record, const HookContext&) {
    number_if_empty(record, "formNo", "SH-");
    if (ship_text(record, "kind").empty()) record["kind"] = "fba";
    for (const char* key : {"totalQty", "pickedQty", "boxedQty"}) {
      if (!record.contains(key)) record[key] = 0;
    }
    if (!record.contains("boxes")) record["boxes"] = json::array();
  };
  decl.onAction = [](json& record, const std::string& action, const json&, const HookContext&) {
    // finish-pick copies totalQty into pickedQty, and deliver stamps deliveredAt.
    if (action == "finish-pick") record["pickedQty"] = record.value("totalQty", json(0));
    if (action == "deliver") record["deliveredAt"] = iso_now();
  };
  // Boxed records go on to dispatch ("start-deliver"), then are handed over ("deliver").
  decl.actions = {{"start-pick", {"pending"}, "pick"},     {"finish-pick", {"pick"}, "picked"},
                  {"start-box", {"picked"}, "box"},        {"finish-box", {"box"}, "boxed"},
                  {"start-deliver", {"boxed"}, "deliver"}, {"deliver", {"deliver"}, "delivered"}};
  return decl;
}

// ---- label templates ----

CollectionDecl print_templates() {
  CollectionDecl decl;
  decl.name = "print_templates";
  decl.path = "/vezade/print-template";
  decl.idPrefix = "pt-";
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.required = {"templateName"};
  decl.validate = [](const json& body, const json*, const HookContext&) {
    check_texts(body, {"templateKind", "templateName", "body"});
    if (body.contains("isDefault") && !body["isDefault"].is_boolean()) {
      throw ApiError(400, "isDefault 必须是布尔值");
    }
  };
  decl.compute = [](json& t, const HookContext&) {
    // A template without a kind becomes an fnsku_label template, and isDefault defaults to false.
    if (ship_text(t, "templateKind").empty()) t["templateKind"] = "fnsku_label";
    if (!t.contains("isDefault")) t["isDefault"] = false;
  };
  // One default per kind.
  decl.afterWrite = [](const json& t, const HookContext& ctx) {
    // Nothing happens unless the saved template is the default.
    if (!t.value("isDefault", false)) return;
    std::vector<std::string> others;
    // Matching ids are collected first and updated after the scan ends, so no record is written
    // from inside the scan callback.
    ctx.store.scan("print_templates", ctx.scope, [&](const json& doc) {
      if (doc.value("isDefault", false) && ship_text(doc, "id") != ship_text(t, "id") &&
          ship_text(doc, "templateKind") == ship_text(t, "templateKind")) {
        // Other defaults of the same templateKind are collected. Defaults of other kinds are left
        // alone.
        others.push_back(ship_text(doc, "id"));
      }
      return true;
    });
    for (const auto& id : others) {
      ctx.store.update("print_templates", ctx.scope, id,
                       [](json& doc) { doc["isDefault"] = false; });
    }
  };
  return decl;
}

}  // namespace

void present_ship_form(json& form, const HookContext& ctx) {
  name_warehouse(form, ctx, "warehouseId", "warehouseName");
  // Carriers are another register's; a form names one only when it is there.
  if (auto carrier = record_of(ctx, "carriers", ship_text(form, "carrierId"))) {
    form["carrierName"] = ship_text(*carrier, "carrierName");
  }
  // A form without a lines array is returned with only its head names filled in.
  if (!form.contains("entries") || !form["entries"].is_array()) return;
  for (auto& line : form["entries"]) {
    if (auto m = record_of(ctx, "materials", ship_text(line, "skuId"))) {
      line["skuCode"] = ship_text(*m, "skuCode");
      line["skuName"] = ship_text(*m, "skuName");
    }
    const double qty = ship_number(line, "quantity"), boxes = ship_number(line, "boxCount");
    // plannedQty mirrors quantity, and shippedQty reads 0 until ship_out sets it.
    line["plannedQty"] = qty;
    if (!line.contains("shippedQty")) line["shippedQty"] = 0;
    // The per-box figure is rounded to two decimals, so 10 units in 3 boxes give 3.33. It is left
    // out when boxCount is 0.
    if (boxes > 0) line["qtyPerBox"] = std::round(qty / boxes * 100) / 100;
    // remark mirrors notes and is "" when a line has none.
    line["remark"] = ship_text(line, "notes");
  }
}

std::vector<CollectionDecl> ship_form_collections() {
  // One declaration per register: plans, forms, pick orders, handling records and label templates.
  return {plans(), forms(), pick_orders(), handling(), print_templates()};
}

}  // namespace velmor::sandbox
