// Purchase plans: SKUs and quantities the enterprise means to buy, moved through their own approval
// states up to "po_generated", with a warehouse allocation that is always replaced whole.
#include <atomic>
#include <cmath>
#include <ctime>
#include <map>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kPlans = "purchase_plans";

// Both counters start from a value taken from the clock. For example, a time modulo 10000 of 1234
// starts plan numbers after 12340. They are shared by all requests and are atomic.
std::atomic<long> next_number{static_cast<long>(std::time(nullptr) % 10000) * 10};
// Line ids and allocation ids both draw from this one counter.
std::atomic<long> next_line{static_cast<long>(std::time(nullptr) % 100000) * 10};

// Plan numbers join the UTC day and the counter, e.g. PL<yyyymmdd>-12341, so two plans on one day
// still differ.
std::string make_plan_number() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char day[16];
  std::strftime(day, sizeof day, "%Y%m%d", &tm);
  return "PL" + std::string(day) + "-" + std::to_string(++next_number);
}

double num(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Missing, non-numeric, zero and negative values are all refused, with the message led by the
// row's position.
double positive_number(const json& doc, const char* key, const std::string& where) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_number() || it->get<double>() <= 0)
    throw ApiError(400, where + key + " 必须是大于 0 的数字");
  return it->get<double>();
}

// A static empty array lets a reference be returned when the key is missing or not a list.
const json& list_field(const json& doc, const char* key) {
  static const json empty = json::array();
  auto it = doc.find(key);
  return it != doc.end() && it->is_array() ? *it : empty;
}

// Which target each status may move to; any open plan may also be cancelled.
const std::map<std::string, std::set<std::string>> kTransitions = {
    {"draft", {"submitted"}},     {"submitted", {"approved", "draft"}},
    {"approved", {"sourcing"}},   {"sourcing", {"po_generated"}},
    {"po_generated", {"closed"}},
};

// Cancelling is open from every status except closed and cancelled, unknown statuses included.
// Other moves need an entry in the table, so approved to draft is refused.
bool may_move(const std::string& from, const std::string& to) {
  if (to == "cancelled") return from != "closed" && from != "cancelled";
  auto it = kTransitions.find(from);
  return it != kTransitions.end() && it->second.count(to) > 0;
}

void check_items(const json& body, const HookContext& ctx) {
  const json& items = list_field(body, "items");
  if (items.empty()) throw ApiError(400, "请至少添加一个 SKU");
  int n = 0;
  // Rows are numbered from 1 in messages. Each must be an object whose skuId is text naming a
  // material of the scope, with totalQty above 0 and a unitPrice that is absent, null or at least
  // 0.
  for (const auto& item : items) {
    const std::string where = "第 " + std::to_string(++n) + " 行：";
    if (!item.is_object()) throw ApiError(400, where + "格式错误");
    const std::string sku =
        item.value("skuId", json()).is_string() ? item["skuId"].get<std::string>() : "";
    if (sku.empty() || !ctx.store.get("materials", ctx.scope, sku))
      throw ApiError(400, where + "产品不存在：" + sku);
    positive_number(item, "totalQty", where);
    auto price = item.find("unitPrice");
    if (price != item.end() && !price->is_null() &&
        (!price->is_number() || price->get<double>() < 0))
      throw ApiError(400, where + "unitPrice 必须是不小于 0 的数字");
  }
}

// A non-empty text id is kept, so resaved lines keep their ids; any other value is replaced by a
// fresh one.
std::string id_or_new(const json& doc, const char* prefix) {
  auto it = doc.find("id");
  if (it != doc.end() && it->is_string() && !it->get<std::string>().empty()) return *it;
  return prefix + std::to_string(++next_line);
}

// Line ids, the plan number and the totals the list shows.
void compute_plan(json& plan, const HookContext&) {
  // An existing plan number is kept; only a missing or empty one draws a new number.
  if (!plan.contains("planNo") || !plan["planNo"].is_string() ||
      plan["planNo"].get<std::string>().empty())
    plan["planNo"] = make_plan_number();
  if (!plan.contains("currency") || !plan["currency"].is_string()) plan["currency"] = "CNY";
  json items = json::array();
  double quantity = 0, amount = 0;
  // Lines are copied, given ids and rebuilt into a new array. A line without unitPrice adds its
  // quantity but no amount: 3 at 1.5 plus 2 unpriced give quantity 5 and amount 4.5.
  for (json item : list_field(plan, "items")) {
    item["id"] = id_or_new(item, "pli-");
    quantity += num(item, "totalQty");
    amount += num(item, "totalQty") * num(item, "unitPrice");
    items.push_back(std::move(item));
  }
  plan["items"] = items;
  if (!plan.contains("warehouseMaterials") || !plan["warehouseMaterials"].is_array())
    plan["warehouseMaterials"] = json::array();
  plan["itemCount"] = items.size();
  plan["totalQuantity"] = quantity;
  plan["totalAmount"] = std::round(amount * 100) / 100;
  // expectedDate mirrors expectedDeliveryDate and is null when that is absent.
  plan["expectedDate"] = plan.value("expectedDeliveryDate", json());
}

void name_sku(json& entry, const HookContext& ctx) {
  if (!entry.contains("skuId") || !entry["skuId"].is_string()) return;
  // When the material is missing, the entry is left as it was; the name prefers productName over
  // skuName.
  if (auto m = ctx.store.get("materials", ctx.scope, entry["skuId"].get<std::string>())) {
    entry["skuCode"] = m->value("skuCode", "");
    entry["skuName"] = m->value("productName", m->value("skuName", ""));
  }
}

// SKU codes and names of the lines, warehouse names of the allocations.
void present_plan(json& plan, const HookContext& ctx) {
  for (auto& item : plan["items"]) name_sku(item, ctx);
  for (auto& entry : plan["warehouseMaterials"]) {
    name_sku(entry, ctx);
    // Allocation entries keep the SKU code but drop the name that name_sku just added.
    entry.erase("skuName");
    if (auto w = ctx.store.get("warehouses", ctx.scope, entry.value("warehouseId", "")))
      entry["warehouseName"] = w->value("name", "");
  }
}

CollectionDecl plans() {
  CollectionDecl decl;
  decl.name = kPlans;
  decl.path = "/vezade/purchase/plans";
  decl.idPrefix = "pl-";
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.filters = {{"search", {"planNo", "planName"}, Match::Contains},
                  {"status", {}, Match::Exact}};
  decl.initialStatus = "draft";
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    check_items(body, ctx);
    // Only the length is checked: any text of 10 or more characters passes.
    if (auto date = optional_string(body, "expectedDeliveryDate"); date && date->size() < 10)
      throw ApiError(400, "expectedDeliveryDate 必须是日期");
  };
  decl.compute = compute_plan;
  decl.present = present_plan;
  return decl;
}

// The replacement allocation list, each entry checked against the plan's own SKUs.
json allocations_of(const json& body, const json& plan, const HookContext& ctx) {
  // The list itself is required; an empty list is accepted and clears the allocations.
  auto it = body.find("materials");
  if (it == body.end() || !it->is_array()) throw ApiError(400, "materials 必须是列表");
  std::set<std::string> skus;
  // Allowed SKUs come from the plan as stored when the request arrived.
  for (const auto& item : list_field(plan, "items")) skus.insert(item.value("skuId", ""));
  json out = json::array();
  int n = 0;
  for (const auto& entry : *it) {
    const std::string where = "第 " + std::to_string(++n) + " 条分配：";
    if (!entry.is_object()) throw ApiError(400, where + "格式错误");
    const std::string warehouse = entry.value("warehouseId", json()).is_string()
                                      ? entry["warehouseId"].get<std::string>()
                                      : "";
    if (warehouse.empty() || !ctx.store.get("warehouses", ctx.scope, warehouse))
      throw ApiError(400, where + "仓库不存在：" + warehouse);
    const std::string sku =
        entry.value("skuId", json()).is_string() ? entry["skuId"].get<std::string>() : "";
    if (!skus.count(sku)) throw ApiError(400, where + "SKU 不在该计划中：" + sku);
    // Each entry gets a new id from the shared line counter on every save, so ids do not survive a
    // replacement.
    json kept{{"id", "wm-" + std::to_string(++next_line)},
              {"warehouseId", warehouse},
              {"skuId", sku},
              {"qty", positive_number(entry, "qty", where)}};
    if (auto notes = optional_string(entry, "notes")) kept["notes"] = *notes;
    out.push_back(std::move(kept));
  }
  return out;
}

// Takes the plan by value, so presenting never changes the stored record.
json detail_of(json plan, const HookContext& hooks) {
  present_plan(plan, hooks);
  return plan;
}

}  // namespace

std::vector<CollectionDecl> purchase_plan_collections() { return {plans()}; }

void add_purchase_plan_routes(App& app) {
  const std::string item = "/vezade/purchase/plans/{id}";
  route(app, "GET", item + "/detail", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    auto plan = app.store.get(kPlans, c.scope(), c.param("id"));
    if (!plan) throw ApiError(404, "采购计划不存在");
    return detail_of(*plan, c.hooks());
  });
  route(app, "PUT", item + "/warehouse-materials", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          auto plan = app.store.get(kPlans, c.scope(), c.param("id"));
          if (!plan) throw ApiError(404, "采购计划不存在");
          // Validation runs before the update, so an error leaves the stored allocations
          // untouched.
          const json materials = allocations_of(c.body, *plan, c.hooks());
          auto updated = app.store.update(kPlans, c.scope(), c.param("id"), [&](json& p) {
            p["warehouseMaterials"] = materials;
            p["updatedAt"] = iso_now();
          });
          // The plan can vanish between the read and the update; that also answers 404.
          if (!updated) throw ApiError(404, "采购计划不存在");
          return detail_of(*updated, c.hooks());
        });
  route(app, "POST", item + "/status", Access::Enterprise, Body::Object, [&app](Call& c) -> Reply {
    const std::string target = require_string(c.body, "target");
    const std::string comment = optional_string(c.body, "comment").value_or("");
    const std::string by = c.operator_name();
    // The move is checked against the status read inside the update. Each accepted move appends a
    // log entry with both statuses, the comment and the operator.
    auto updated = app.store.update(kPlans, c.scope(), c.param("id"), [&](json& p) {
      const std::string from = p.value("status", "");
      if (!may_move(from, target))
        throw ApiError(409, "当前状态（" + from + "）不能变更为 " + target);
      // Sending a plan back to draft needs its reason.
      if (from == "submitted" && target == "draft" &&
          comment.find_first_not_of(" \t\r\n") == std::string::npos)
        throw ApiError(400, "请填写驳回原因");
      p["status"] = target;
      p["updatedAt"] = iso_now();
      // A plan without a log list, or with a log that is not a list, starts a fresh one.
      if (!p.contains("statusLog") || !p["statusLog"].is_array()) p["statusLog"] = json::array();
      p["statusLog"].push_back(
          {{"from", from}, {"to", target}, {"comment", comment}, {"by", by}, {"at", iso_now()}});
    });
    if (!updated) throw ApiError(404, "采购计划不存在");
    return detail_of(*updated, c.hooks());
  });
}

}  // namespace velmor::sandbox
