// Assembly: templates say which components make a product, assembly and disassembly orders turn
// components into products in a warehouse (or back) through the inventory ledger, and the bill of
// materials expands a product into its components and consumables.
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "domains/inventory_ledger.h"
#include "domains/material.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kTemplates = "assembly_templates";
constexpr const char* kOrders = "assembly_orders";

// Order statuses: 1 pending, 2 in progress, 3 done, 4 partial (stopped after some stock came
// in), 5 cancelled.
enum Status { kPending = 1, kInProgress = 2, kDone = 3, kPartial = 4, kCancelled = 5 };

// Any unknown value, including the 0 that status_of gives for a missing status, gets an empty
// name.
const char* status_name(long long status) {
  switch (status) {
    case kPending:
      return "待处理";
    case kInProgress:
      return "进行中";
    case kDone:
      return "已完成";
    case kPartial:
      return "部分完成";
    case kCancelled:
      return "已取消";
    default:
      return "";
  }
}

// Missing or non-numeric values count as 0, so a line without quantity adds nothing and one
// without wastePct has no waste.
double number_of(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

// A missing or non-integer status reads as 0, which is in no action's allowed set, so only reset
// can act on such an order.
long long status_of(const json& order) {
  auto it = order.find("auditStatus");
  return it != order.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

// An empty id answers nothing without asking the store.
std::optional<json> material(const Store& store, const std::string& scope, const std::string& id) {
  if (id.empty()) return std::nullopt;
  return store.get("materials", scope, id);
}

// ---- templates ----

// The products a product's template reaches, itself included.
void reachable(const Store& store, const std::string& scope, const std::string& sku,
               std::set<std::string>& seen) {
  // Depth-first walk over existing templates; a sku that was seen before stops the walk, which
  // also ends cycles. With templates B→C and C→D, reachable(B) gives {B, C, D}.
  if (!seen.insert(sku).second) return;
  auto tpl = store.get(kTemplates, scope, sku);
  if (!tpl) return;
  for (const auto& line : tpl->value("lines", json::array())) {
    reachable(store, scope, text_of(line, "childSkuId"), seen);
  }
}

void check_template(const json& body, const json* existing, const HookContext& ctx) {
  // lines is built by compute from components, so a client may not send it directly.
  if (body.contains("lines")) throw ApiError(400, "模板明细请放在 components 中");
  const std::string parent = text_of(body, "parentSkuId");
  if (!material(ctx.store, ctx.scope, parent)) throw ApiError(400, "父产品不存在：" + parent);
  // Only on create; a second template for the same parent is refused instead of overwriting the
  // first.
  if (!existing && ctx.store.get(kTemplates, ctx.scope, parent)) {
    throw ApiError(409, "该产品已有组装模板，请先删除原模板");
  }
  // value gives null when components is missing, which then fails the array check.
  const json components = body.value("components", json());
  if (!components.is_array() || components.empty()) throw ApiError(400, "至少需要 1 个子件");
  std::set<std::string> children;
  int n = 0;
  for (const auto& line : components) {
    const std::string where = "第 " + std::to_string(++n) + " 行";
    if (!line.is_object()) throw ApiError(400, where + "格式错误");
    const std::string child = text_of(line, "childSkuId");
    if (!material(ctx.store, ctx.scope, child)) throw ApiError(400, where + "子件不存在：" + child);
    if (!children.insert(child).second) throw ApiError(400, where + "子件重复：" + child);
    std::set<std::string> below;
    // If the parent can already be reached from this child, adding the line closes a loop: with
    // template B→A existing, creating A→B finds A in {B, A}. A child equal to the parent is caught
    // too, because the set includes the child itself.
    reachable(ctx.store, ctx.scope, child, below);
    if (below.count(parent)) throw ApiError(400, where + "子件包含父产品本身，会形成循环");
    const json qty = line.value("quantity", json());
    if (!qty.is_number() || !std::isfinite(qty.get<double>()) || qty.get<double>() <= 0) {
      throw ApiError(400, where + "数量必须大于 0");
    }
    // wastePct defaults to 0 and must lie in [0, 100); 100 itself is refused.
    const json waste = line.value("wastePct", json(0));
    if (!waste.is_number() || waste.get<double>() < 0 || waste.get<double>() >= 100) {
      throw ApiError(400, where + "损耗率必须在 0 到 100 之间");
    }
  }
}

CollectionDecl templates() {
  CollectionDecl decl;
  decl.name = kTemplates;
  decl.path = "/vezade/assembly-template";
  // Templates are keyed by the parent sku, which is why orders and the bill of materials look a
  // template up directly by product id.
  decl.idField = "parentSkuId";
  decl.lists = {{"POST", "/list", ListShape::Rows, true}};
  decl.defaultPageSize = 100;
  decl.filters = {{"search", {"parentSkuCode", "parentSkuName"}, Match::Contains}};
  decl.required = {"parentSkuId"};
  decl.canUpdate = false;  // a template is replaced by deleting it and creating it again
  decl.validate = check_template;
  // Turns components into lines with ids "<parent>-l1", "<parent>-l2" and so on, and stores their
  // count.
  decl.compute = [](json& record, const HookContext&) {
    if (!record.contains("components")) return;
    json lines = json::array();
    int n = 0;
    for (const auto& c : record["components"]) {
      lines.push_back({{"id", text_of(record, "parentSkuId") + "-l" + std::to_string(++n)},
                       {"childSkuId", text_of(c, "childSkuId")},
                       {"quantity", c["quantity"]},
                       {"wastePct", c.value("wastePct", json(0))}});
    }
    record["lines"] = lines;
    record["componentCount"] = lines.size();
    record.erase("components");
  };
  // The codes the search reads are kept on the record.
  decl.afterWrite = [](const json& record, const HookContext& ctx) {
    // The parent's code and name are written back into the stored record, so the search filter can
    // read them.
    auto parent = material(ctx.store, ctx.scope, text_of(record, "parentSkuId"));
    if (!parent) return;
    ctx.store.update(kTemplates, ctx.scope, text_of(record, "parentSkuId"), [&](json& doc) {
      doc["parentSkuCode"] = parent->value("skuCode", "");
      doc["parentSkuName"] = parent->value("skuName", "");
    });
  };
  // Child codes, and the cost rolled up from the components' purchase costs with their waste.
  decl.present = [](json& record, const HookContext& ctx) {
    // Each line adds price × quantity × (1 + waste/100), and a child without a default purchase
    // price adds 0. For example, price 2.5, quantity 4 and waste 10 add 11.
    double cost = 0;
    for (auto& line : record["lines"]) {
      const std::string child = text_of(line, "childSkuId");
      if (auto m = material(ctx.store, ctx.scope, child))
        line["childSkuCode"] = m->value("skuCode", "");
      const double waste = number_of(line, "wastePct");
      cost += default_purchase_price(ctx.store, ctx.scope, child).value_or(0) *
              number_of(line, "quantity") * (1 + waste / 100);
    }
    // Rounded to two decimals.
    record["rolledUpCost"] = std::round(cost * 100) / 100;
  };
  return decl;
}

// ---- orders ----

std::string make_number() {
  // The counter is shared by every call and starts at the current time mod 1000 times 10, so a
  // start of 123 gives 1230 and the first suffix 1231.
  static std::atomic<long> counter{static_cast<long>(std::time(nullptr) % 1000) * 10};
  // Taking 10 characters of an ISO date-time and erasing both dashes turns YYYY-MM-DD into
  // YYYYMMDD, giving "AEYYYYMMDD-1231".
  return "AE" + iso_now().substr(0, 10).erase(4, 1).erase(6, 1) + "-" + std::to_string(++counter);
}

CollectionDecl orders() {
  CollectionDecl decl;
  decl.name = kOrders;
  decl.path = "/vezade/assembly-exec";
  decl.idPrefix = "ae-";
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.filters = {{"search", {"number"}, Match::Contains},
                  {"ftype", {}, Match::Exact},
                  {"auditStatus", {}, Match::Exact}};
  // searchType picks the fields the search text matches: by number, by the copied product code and
  // name, or by shipment number.
  decl.fieldChoices = {{"search",
                        "searchType",
                        {{"number", {"number"}},
                         {"sku", {"mainSkuCode", "mainSkuName"}},
                         {"shipment", {"shipmentNo"}}}}};
  decl.required = {"ftype", "mainSkuId", "warehouseId"};
  decl.canUpdate = false;  // changed only through its actions
  decl.canDelete = false;  // deleted through GET …/delete
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    // These fields belong to the system; compute fills them, so a client cannot preset progress or
    // status.
    for (const char* key : {"number", "auditStatus", "amountHandle"}) {
      if (body.contains(key)) throw ApiError(400, std::string("字段 ") + key + " 由系统设置");
    }
    const std::string ftype = text_of(body, "ftype");
    if (ftype != "ass" && ftype != "dis") throw ApiError(400, "ftype 必须是 ass 或 dis");
    const std::string sku = text_of(body, "mainSkuId");
    if (!material(ctx.store, ctx.scope, sku)) throw ApiError(400, "产品不存在：" + sku);
    // A template must exist when the order is created; stocking in checks again because the
    // template may have been deleted since.
    if (!ctx.store.get(kTemplates, ctx.scope, sku)) {
      throw ApiError(400, "该产品没有组装模板，请先在组装模板中建立");
    }
    const std::string warehouse = text_of(body, "warehouseId");
    if (!ctx.store.get("warehouses", ctx.scope, warehouse)) {
      throw ApiError(400, "仓库不存在：" + warehouse);
    }
    const json amount = body.value("amount", json());
    if (!amount.is_number() || !std::isfinite(amount.get<double>()) || amount.get<double>() <= 0) {
      throw ApiError(400, "数量必须大于 0");
    }
    // remark may be missing, null or text.
    if (body.contains("remark") && !body["remark"].is_null() && !body["remark"].is_string()) {
      throw ApiError(400, "字段 remark 必须是文本");
    }
  };
  // The defaults only apply when a field is absent; the action routes later keep these fields in
  // the stored record.
  decl.compute = [](json& record, const HookContext&) {
    if (!record.contains("number")) record["number"] = make_number();
    if (!record.contains("auditStatus")) record["auditStatus"] = kPending;
    if (!record.contains("amountHandle")) record["amountHandle"] = 0;
  };
  // The codes the search reads are kept on the record.
  decl.afterWrite = [](const json& record, const HookContext& ctx) {
    auto sku = material(ctx.store, ctx.scope, text_of(record, "mainSkuId"));
    // The update runs even when the product is gone; the code and name are then left untouched.
    ctx.store.update(kOrders, ctx.scope, text_of(record, "id"), [&](json& doc) {
      if (sku) {
        doc["mainSkuCode"] = sku->value("skuCode", "");
        doc["mainSkuName"] = sku->value("skuName", "");
      }
    });
  };
  // Names are added only to what is shown; they are not stored.
  decl.present = [](json& record, const HookContext& ctx) {
    record["auditStatusName"] = status_name(status_of(record));
    if (auto w = ctx.store.get("warehouses", ctx.scope, text_of(record, "warehouseId"))) {
      record["warehouseName"] = w->value("name", "");
    }
  };
  return decl;
}

// Stocking in `amount` of an order: an assembly takes its components (with their waste) and
// brings the product in at their cost; a disassembly takes the product and brings the components
// back. All changes apply together or not at all.
std::vector<LedgerChange> stock_in_changes(const Store& store, const std::string& scope,
                                           const json& order, double amount,
                                           const std::string& operator_name) {
  const std::string main = text_of(order, "mainSkuId");
  auto tpl = store.get(kTemplates, scope, main);
  if (!tpl) throw ApiError(400, "该产品的组装模板已删除，不能入库");
  const std::string warehouse = text_of(order, "warehouseId");
  const std::string no = text_of(order, "number");
  const bool assemble = text_of(order, "ftype") == "ass";
  std::vector<LedgerChange> changes;
  double cost = 0;
  bool cost_known = true;
  for (const auto& line : tpl->value("lines", json::array())) {
    const std::string child = text_of(line, "childSkuId");
    // Per product unit, assembly uses the quantity plus waste and disassembly the bare quantity.
    // With quantity 2, waste 5% and amount 3, assembly gives per 2.1 and qty 6.3.
    const double per =
        number_of(line, "quantity") * (assemble ? 1 + number_of(line, "wastePct") / 100 : 1);
    // Quantities are rounded to four decimals.
    const double qty = std::round(per * amount * 10000) / 10000;
    // The unit cost comes from the ledger row of this warehouse and component, if it has one.
    auto row = store.get(kLedgerCollection, scope, ledger_row_id(warehouse, child));
    std::optional<double> unit;
    if (row && row->contains("unitCost") && (*row)["unitCost"].is_number()) {
      unit = (*row)["unitCost"].get<double>();
    }
    // Cost adds up per product unit (per, not qty), so 1.5 × 2.1 adds 3.15 to the unit cost of the
    // product.
    if (unit)
      cost += *unit * per;
    else
      cost_known = false;
    // Components taken out carry no cost, while components returned by a disassembly come back at
    // their current ledger cost, or none.
    if (assemble) {
      changes.push_back({warehouse,
                         child,
                         "",
                         "outbound",
                         {{"quantity", -qty}},
                         no,
                         operator_name,
                         std::nullopt});
    } else {
      changes.push_back(
          {warehouse, child, "", "inbound", {{"quantity", qty}}, no, operator_name, unit});
    }
  }
  if (assemble) {
    std::optional<double> unit;
    // The product comes in at the rolled-up cost only when every component had a cost; otherwise
    // it has none.
    if (cost_known) unit = std::round(cost * 10000) / 10000;
    changes.push_back(
        {warehouse, main, "", "inbound", {{"quantity", amount}}, no, operator_name, unit});
  } else {
    // For a disassembly the product's outbound change comes first, ahead of the component
    // inbounds.
    changes.insert(changes.begin(), LedgerChange{warehouse,
                                                 main,
                                                 "",
                                                 "outbound",
                                                 {{"quantity", -amount}},
                                                 no,
                                                 operator_name,
                                                 std::nullopt});
  }
  return changes;
}

// Refuses non-numbers, NaN, infinity, zero and negatives with the given message.
double positive_amount(const json& value, const char* message) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0) {
    throw ApiError(400, message);
  }
  return value.get<double>();
}

// One action on one order: offered in `from` statuses (empty: any), one at a time per order kind.
struct OrderAction {
  std::string method, suffix;
  std::set<long long> from;
  Body body = Body::None;
  std::function<void(Call&, const json& order, json& changed)> run;
};

// Each mounted action gets its own mutex, shared through shared_ptr by every call of that route,
// so two calls of the same action run one after another, while different actions are not locked
// against each other.
void mount(App& app, const std::string& base, OrderAction action) {
  auto serial = std::make_shared<std::mutex>();
  route(app, action.method, base + "/{id}/" + action.suffix, Access::Enterprise, action.body,
        [action, serial](Call& c) -> Reply {
          std::lock_guard lock(*serial);
          const std::string& scope = c.scope();
          auto order = c.app.store.get(kOrders, scope, c.param("id"));
          if (!order) throw ApiError(404, "组装单不存在");
          const long long status = status_of(*order);
          // An empty from set lets the action run in any status.
          if (!action.from.empty() && !action.from.count(status)) {
            throw ApiError(409, std::string("当前状态（") + status_name(status) + "）不允许此操作");
          }
          json changed = *order;
          action.run(c, *order, changed);
          changed["updatedAt"] = iso_now();
          // The stored document is replaced by changed as a whole.
          auto saved =
              c.app.store.update(kOrders, scope, c.param("id"), [&](json& doc) { doc = changed; });
          if (!saved) throw ApiError(404, "组装单不存在");
          // The status name is added to the reply only, not to the store.
          saved->operator[]("auditStatusName") = status_name(status_of(*saved));
          return *saved;
        });
}

// ---- bill of materials ----

void expand(const Store& store, const std::string& scope, json& node, int depth, int max_depth,
            std::set<std::string>& path) {
  // Children are reset first, so a node cut off by depth or a cycle shows an empty list. path
  // holds only the skus of the current branch and is cleared on return, so a sku can appear under
  // several branches but never inside itself.
  node["children"] = json::array();
  const std::string sku = text_of(node, "skuId");
  if (depth >= max_depth || !path.insert(sku).second) return;
  auto child = [&](const std::string& id, const char* kind, const json& qty, const json& waste) {
    json n{{"skuId", id}, {"kind", kind}, {"quantity", qty}, {"wastePct", waste}};
    if (auto m = material(store, scope, id)) n["skuCode"] = m->value("skuCode", "");
    expand(store, scope, n, depth + 1, max_depth, path);
    node["children"].push_back(std::move(n));
  };
  // Template lines become "assembly" children and the material's consumables become "consumable"
  // children; missing quantity and waste default to 1 and 0.
  if (auto tpl = store.get(kTemplates, scope, sku)) {
    for (const auto& line : tpl->value("lines", json::array())) {
      child(text_of(line, "childSkuId"), "assembly", line.value("quantity", json(1)),
            line.value("wastePct", json(0)));
    }
  }
  if (auto m = material(store, scope, sku)) {
    for (const auto& line : m->value("consumables", json::array())) {
      child(text_of(line, "childSkuId"), "consumable", line.value("quantity", json(1)),
            line.value("wastePct", json(0)));
    }
  }
  path.erase(sku);
}

}  // namespace

// The root is the product itself with quantity 1 and no waste; an unknown product gives 404.
json bom_tree(const Store& store, const std::string& scope, const std::string& sku_id,
              int max_depth) {
  auto m = material(store, scope, sku_id);
  if (!m) throw ApiError(404, "产品不存在：" + sku_id);
  json root{
      {"skuId", sku_id}, {"skuCode", m->value("skuCode", "")}, {"quantity", 1}, {"wastePct", 0}};
  std::set<std::string> path;
  expand(store, scope, root, 0, max_depth, path);
  return root;
}

// Templates come before orders in the list.
std::vector<CollectionDecl> assembly_collections() { return {templates(), orders()}; }

void add_assembly_routes(App& app) {
  const std::string base = "/vezade/assembly-exec";

  mount(app, base,
        {"POST",
         "record",
         {kPending, kInProgress},
         Body::Object,
         [](Call& c, const json& order, json& changed) {
           const double amount =
               positive_amount(c.body.value("amount", json()), "入库数量必须大于 0");
           const double handled = number_of(order, "amountHandle");
           const double planned = number_of(order, "amount");
           // The 1e-9 allows for floating-point error. With planned 10, handled 7 and amount 3.5
           // the total 10.5 is too much, and the reply shows 3 remaining.
           if (handled + amount > planned + 1e-9) {
             throw ApiError(
                 400, "入库数量超过剩余数量（剩余 " + scalar_text(json(planned - handled)) + "）");
           }
           // The ledger changes are applied before the order's progress and status are changed.
           apply_ledger_changes(
               c.app.store, c.scope(),
               stock_in_changes(c.app.store, c.scope(), order, amount, c.operator_name()));
           changed["amountHandle"] = handled + amount;
           // The order is done once everything is handled; otherwise it stays in progress, which
           // also moves a pending order on.
           changed["auditStatus"] = handled + amount >= planned ? kDone : kInProgress;
           json entry{{"amount", amount}, {"at", iso_now()}, {"by", c.operator_name()}};
           if (auto remark = optional_string(c.body, "remark"); remark && !remark->empty()) {
             entry["remark"] = *remark;
           }
           if (!changed.contains("records")) changed["records"] = json::array();
           changed["records"].push_back(entry);
         }});

  mount(app, base,
        {"GET",
         "change-amount",
         {kPending, kInProgress, kPartial},
         Body::None,
         [](Call& c, const json& order, json& changed) {
           // Only assembly orders can change their amount.
           if (text_of(order, "ftype") != "ass") throw ApiError(409, "拆卸单不能修改数量");
           const std::string text = c.query("value");
           char* end = nullptr;
           const double value = std::strtod(text.c_str(), &end);
           // The whole text must parse; "", "3x", inf, nan and negatives are refused, while 0 is
           // allowed.
           if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0) {
             throw ApiError(400, "请输入非负数字");
           }
           const double handled = number_of(order, "amountHandle");
           if (value < handled) {
             throw ApiError(400, "数量不能小于已入库数量（" + scalar_text(json(handled)) + "）");
           }
           changed["amount"] = value;
           // Lowering the amount to exactly what was already handled marks the order done. A value
           // of 0 with nothing handled leaves the status as it was.
           if (handled > 0 && value <= handled) changed["auditStatus"] = kDone;
         }});

  // Stopping ends the order: cancelled when nothing came in, else partial.
  mount(app, base,
        {"GET",
         "stop",
         {kPending, kInProgress, kPartial},
         Body::None,
         [](Call&, const json& order, json& changed) {
           // Any stock that came in makes a stopped order partial; otherwise it is cancelled.
           changed["auditStatus"] = number_of(order, "amountHandle") > 0 ? kPartial : kCancelled;
         }});

  // Reset reopens a stopped order; any other status stays as it is.
  mount(app, base, {"GET", "reset", {}, Body::None, [](Call&, const json& order, json& changed) {
                      // Cancelled goes back to pending and partial goes back to in progress.
                      const long long status = status_of(order);
                      if (status == kCancelled) changed["auditStatus"] = kPending;
                      if (status == kPartial) changed["auditStatus"] = kInProgress;
                    }});

  route(app, "GET", base + "/delete", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    // The ids come from the query text through id_list; an empty list is refused.
    const auto ids = id_list(json(c.query("ids")));
    if (ids.empty()) throw ApiError(400, "请选择组装单");
    // Checked in full first, so a refused id deletes nothing.
    for (const auto& id : ids) {
      auto order = app.store.get(kOrders, c.scope(), id);
      if (!order) throw ApiError(404, "组装单不存在：" + id);
      // An order that is done or has any stock in it cannot be deleted.
      if (status_of(*order) == kDone || number_of(*order, "amountHandle") > 0) {
        throw ApiError(409, "已入库的组装单不能删除：" + text_of(*order, "number"));
      }
    }
    for (const auto& id : ids) app.store.remove(kOrders, c.scope(), id);
    // The count is the number of ids given, all of which were checked above.
    return json{{"deleted", ids.size()}};
  });

  route(app, "GET", "/vezade/bom/tree/{parentSkuId}", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          // Depth defaults to 10; an explicit value must be a whole number from 1 to 20.
          int depth = 10;
          if (const std::string text = c.query("maxDepth"); !text.empty()) {
            char* end = nullptr;
            const long n = std::strtol(text.c_str(), &end, 10);
            if (*end != '\0' || n < 1 || n > 20) throw ApiError(400, "maxDepth 必须是 1 到 20");
            depth = static_cast<int>(n);
          }
          return bom_tree(app.store, c.scope(), c.param("parentSkuId"), depth);
        });
}

}  // namespace velmor::sandbox
