// Purchasing: purchase orders, their lines and their workflow (submit → approve → send → receive →
// close, with reject and cancel), the batch calls of the list page and the label-printer setting.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <functional>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "domains/inventory_ledger.h"
#include "domains/purchase_history.h"
#include "http_util.h"
#include "routes.h"

namespace velmor::sandbox {

namespace {

// Collection names: `kOrders` holds the purchase orders and is used by the declaration and every
// route here, while `kPrinters` holds one label-printer setting per warehouse key.
constexpr const char* kOrders = "purchase-orders";
constexpr const char* kPrinters = "purchase-orders-print-ip";

// One counter feeds both order numbers and line ids, so the two share one sequence. It is seeded
// from the current time in seconds mod 100000, times 10: a time ending in 12345 gives 123450, and
// the first value handed out is 123451. Being atomic, concurrent increments in this process get
// distinct values.
std::atomic<long> next_number{static_cast<long>(std::time(nullptr) % 100000) * 10};

// Builds `PO` followed by today's UTC date as yyyymmdd, a dash and the next counter value, for
// example PO<yyyymmdd>-123451.
std::string make_number() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char day[16];
  std::strftime(day, sizeof day, "%Y%m%d", &tm);
  return "PO" + std::string(day) + "-" + std::to_string(++next_number);
}

// Reads a numeric field, or returns `fallback` when the key is missing or holds a non-number. A
// string such as "5" counts as missing.
double num(const json& doc, const char* key, double fallback = 0) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : fallback;
}

// The received quantity of a line comes from a numeric `totalin` when there is one, else from
// `receivedQty`, else 0. `receive` erases `totalin` when it writes `receivedQty`, so after the
// first receipt `receivedQty` is what counts.
double received_of(const json& line) {
  if (line.contains("totalin") && line["totalin"].is_number()) return line["totalin"].get<double>();
  return num(line, "receivedQty");
}

// Rounds to two decimals, so 12.3456 becomes 12.35.
double round2(double v) { return std::round(v * 100) / 100; }

// Only a JSON integer above 0 passes. A float such as 2.5 is refused even when it is positive, and
// so are 0 and negatives. `where` puts the row label in front of the error message.
long long positive_quantity(const json& value, const std::string& where) {
  if (!value.is_number_integer() || value.get<long long>() <= 0) {
    throw ApiError(400, where + "数量必须是大于 0 的整数");
  }
  return value.get<long long>();
}

// An absent or null `unitPrice` is accepted. Anything else must be a number of at least 0.
void check_price(const json& line, const std::string& where) {
  auto it = line.find("unitPrice");
  if (it == line.end() || it->is_null()) return;
  if (!it->is_number() || it->get<double>() < 0)
    throw ApiError(400, where + "单价必须是不小于 0 的数字");
}

// A new order needs a non-empty array of line objects. Each line needs a non-empty string `skuId`,
// a positive integer `quantity` and a valid price. Rows are counted from 1 in the error messages.
void check_lines(const json& items) {
  if (!items.is_array() || items.empty()) throw ApiError(400, "采购单至少需要一行明细");
  int n = 0;
  for (const auto& line : items) {
    const std::string where = "第 " + std::to_string(++n) + " 行";
    if (!line.is_object()) throw ApiError(400, where + "格式错误");
    if (!line.contains("skuId") || !line["skuId"].is_string() ||
        line["skuId"].get<std::string>().empty()) {
      throw ApiError(400, where + "缺少 skuId");
    }
    positive_quantity(line.value("quantity", json()), where);
    check_price(line, where);
  }
}

// Line ids, order number and the totals the list shows.
void compute_order(json& po, const HookContext&) {
  // An order number is generated only when `poNumber` is missing, not a string, or empty, so a
  // number the caller supplies is kept.
  if (!po.contains("poNumber") || !po["poNumber"].is_string() ||
      po["poNumber"].get<std::string>().empty()) {
    po["poNumber"] = make_number();
  }
  if (!po.contains("currencyCode")) po["currencyCode"] = "CNY";
  if (!po.contains("paymentStatus")) po["paymentStatus"] = "unpaid";
  double qty = 0, received = 0, amount = 0;
  // Normalises `items` to an array so that the loop and the totals below always run, giving 0
  // totals for an order with no lines.
  if (!po.contains("items") || !po["items"].is_array()) po["items"] = json::array();
  for (auto& line : po["items"]) {
    // Line ids are assigned once and kept afterwards. Receipts and line edits find their line by
    // this id.
    if (!line.contains("id")) line["id"] = "poi-" + std::to_string(++next_number);
    if (!line.contains("productCode") && line.contains("skuCode"))
      line["productCode"] = line["skuCode"];
    if (!line.contains("receivedQty")) line["receivedQty"] = 0;
    double q = num(line, "quantity"), p = num(line, "unitPrice");
    // Each line amount is rounded on its own, but `totalAmount` rounds the unrounded sum. Because
    // of this, the total can differ by a cent from the sum of the line amounts.
    line["amount"] = round2(q * p);
    qty += q;
    received += received_of(line);
    amount += q * p;
  }
  po["totalQuantity"] = qty;
  po["receivedQuantity"] = received;
  po["totalAmount"] = round2(amount);
}

// Receive (ftype "in") adds to the received quantities, a return takes them back; the order is
// `partial` until every line is received in full.
void receive(json& po, const json& body) {
  // `ftype` defaults to "in", a receipt. It must be "in" or "return".
  const std::string ftype = body.value("ftype", "in");
  if (ftype != "in" && ftype != "return") throw ApiError(400, "ftype 必须是 in 或 return");
  const json items = body.value("items", json());
  if (!items.is_array() || items.empty()) throw ApiError(400, "请至少填写一行收货数量");
  for (const auto& entry : items) {
    if (!entry.is_object()) throw ApiError(400, "收货明细格式错误");
    // A missing `itemId` becomes an empty string, which matches no line, so the entry is refused
    // as unknown.
    const std::string item_id = entry.contains("itemId") ? scalar_text(entry["itemId"]) : "";
    json* line = nullptr;
    // When ids repeat, the loop keeps the last matching line.
    for (auto& l : po["items"]) {
      if (scalar_text(l["id"]) == item_id) line = &l;
    }
    if (!line) throw ApiError(400, "明细不存在：" + item_id);
    const json qty_value = entry.value("receivedQty", json());
    // Unlike the ordered quantity, a received quantity may be fractional, but it must be above 0.
    // The direction comes from `ftype`, not from the sign.
    if (!qty_value.is_number() || qty_value.get<double>() <= 0) {
      throw ApiError(400, "收货数量必须大于 0");
    }
    double qty = qty_value.get<double>();
    double had = received_of(*line);
    double ordered = num(*line, "quantity");
    // Example: ordered 10 with 6 already received. Receiving 5 gives 11, which is above 10 and is
    // refused. Returning 7 gives -1, which is below 0 and is refused. Entries for the same line
    // add up in order.
    double now = ftype == "in" ? had + qty : had - qty;
    if (now > ordered)
      throw ApiError(400, "收货数量超过未收数量（" + scalar_text((*line)["id"]) + "）");
    if (now < 0) throw ApiError(400, "退货数量超过已收数量（" + scalar_text((*line)["id"]) + "）");
    // Dropping `totalin` makes the new `receivedQty` the value `received_of` reads from now on.
    line->erase("totalin");
    (*line)["receivedQty"] = now;
    if (entry.contains("warehouseId") && entry["warehouseId"].is_string()) {
      (*line)["warehouseId"] = entry["warehouseId"];
    }
  }
  // If every line is received in full the status is `received`; if some line has anything received
  // it is `partial`; otherwise it goes back to `sent`, which is what happens after a full return.
  bool all = true, any = false;
  for (const auto& l : po["items"]) {
    all = all && received_of(l) >= num(l, "quantity");
    any = any || received_of(l) > 0;
  }
  po["poStatus"] = all ? "received" : (any ? "partial" : "sent");
}

// The enterprise's default warehouse, else empty.
std::string default_warehouse(const HookContext& ctx) {
  std::string id;
  // The callback returns false once a default warehouse has been found, and true while still
  // looking.
  ctx.store.scan("warehouses", ctx.scope, [&](const json& w) {
    if (w.value("isDefault", false)) id = w.value("id", "");
    return id.empty();
  });
  return id;
}

// Where received goods are put down: the warehouse's active receiving shelf, else no shelf.
std::string receiving_shelf(const HookContext& ctx, const std::string& warehouse) {
  std::string id, code;
  // Among the active receiving shelves of the warehouse, the one with the smallest `shelfCode`
  // wins. A shelf with no `isActive` field counts as active. The callback always returns true, so
  // every shelf is looked at.
  ctx.store.scan("shelves", ctx.scope, [&](const json& s) {
    if (s.value("warehouseId", "") == warehouse && s.value("shelfKind", "") == "receiving" &&
        s.value("isActive", true) && (id.empty() || s.value("shelfCode", "") < code)) {
      id = s.value("id", "");
      code = s.value("shelfCode", "");
    }
    return true;
  });
  return id;
}

// A receipt posts the received quantities into the ledger at the line's price, onto the receiving
// shelf; a return takes them out again. The warehouse is the entry's, else the order's, else the
// enterprise's default one.
void post_receipt(const json& po, const json& body, const HookContext& ctx) {
  json after = po;
  // Because `receive` runs here, every entry has already been shown to name an existing line by
  // the time the loop below runs, so `line` is non-null there.
  receive(after, body);  // the same checks the save makes, so a refused receipt moves nothing
  const std::string ftype = body.value("ftype", "in");
  const bool in = ftype == "in";
  const User* user = ctx.accounts.user_by_id(ctx.principal.userId);
  const std::string operator_name = user ? user->displayName : ctx.principal.userId;
  std::vector<LedgerChange> changes;
  // All changes are collected first and applied in one call at the end. A missing warehouse on any
  // entry therefore throws before the ledger is touched.
  for (const auto& entry : body["items"]) {
    const std::string item_id = scalar_text(entry["itemId"]);
    const json* line = nullptr;
    for (const auto& l : po["items"]) {
      if (scalar_text(l["id"]) == item_id) line = &l;
    }
    std::string warehouse = entry.contains("warehouseId") && entry["warehouseId"].is_string()
                                ? entry["warehouseId"].get<std::string>()
                                : std::string();
    // The warehouse comes from the entry, then from the line's `warehouseId`, then from the
    // order's `warehouseId`, and last from the enterprise default.
    if (warehouse.empty()) warehouse = line->value("warehouseId", po.value("warehouseId", ""));
    if (warehouse.empty()) warehouse = default_warehouse(ctx);
    if (warehouse.empty()) throw ApiError(400, "请选择收货仓库（" + item_id + "）");
    const double qty = entry["receivedQty"].get<double>();
    // A receipt is an inbound change of +qty onto the receiving shelf, costed at the line's unit
    // price. A return is an outbound change of -qty with no shelf and no cost. Both carry the
    // order number as their reference.
    LedgerChange change{warehouse,
                        line->value("skuId", ""),
                        in ? receiving_shelf(ctx, warehouse) : std::string(),
                        in ? "inbound" : "outbound",
                        {{"quantity", in ? qty : -qty}},
                        po.value("poNumber", ""),
                        operator_name,
                        std::nullopt};
    if (in) change.unitCost = num(*line, "unitPrice");
    changes.push_back(std::move(change));
  }
  apply_ledger_changes(ctx.store, ctx.scope, changes);
}

void on_action(json& po, const std::string& action, const json& body, const HookContext& ctx) {
  // Gives the body's string field, or an empty string when the field is absent.
  auto text = [&](const char* key) {
    auto v = optional_string(body, key);
    return v ? *v : std::string();
  };
  const User* user = ctx.accounts.user_by_id(ctx.principal.userId);
  // Every workflow action appends one history entry, recording who acted, when, and that user's
  // display name, falling back to the user id.
  json entry{{"action", action},
             {"at", iso_now()},
             {"by", ctx.principal.userId},
             {"byName", user ? user->displayName : ctx.principal.userId}};
  if (action == "approve") {
    po["approvalComment"] = text("comment");
    entry["comment"] = po["approvalComment"];
  } else if (action == "reject") {
    std::string reason = text("comment");
    // A reject needs at least one character that is not whitespace.
    if (reason.find_first_not_of(" \t\r\n") == std::string::npos) {
      throw ApiError(400, "驳回必须填写原因");
    }
    po["rejectReason"] = reason;
    entry["comment"] = reason;
  } else if (action == "cancel") {
    po["cancelReason"] = text("reason");
    entry["comment"] = po["cancelReason"];
  } else if (action == "receive") {
    // Only `receive` changes quantities and sets the status itself, from what has been received.
    receive(po, body);
    entry["ftype"] = body.value("ftype", "in");
  }
  // History is created on first use, so older orders without one still record actions.
  if (!po.contains("history") || !po["history"].is_array()) po["history"] = json::array();
  po["history"].push_back(entry);
}

CollectionDecl orders() {
  CollectionDecl decl;
  decl.name = kOrders;
  decl.path = "/vezade/purchase-orders";
  decl.idPrefix = "po-";
  decl.shape = ListShape::Array;
  decl.maxPageSize = 1000;
  // The `status` query filter matches `poStatus` exactly. `supplierId` is also matched exactly.
  decl.filters = {{"status", {"poStatus"}, Match::Exact}, {"supplierId", {}, Match::Exact}};
  decl.statusField = "poStatus";
  decl.initialStatus = "draft";
  // Orders change through their workflow and line edits only; there is no whole-order replace and
  // no delete (an order ends cancelled or closed).
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.required = {"supplierId"};
  // These are all statuses except `closed` and `cancelled`; `cancel` is allowed from any of them.
  const std::vector<std::string> open = {"draft", "pending", "approved",
                                         "sent",  "partial", "received"};
  // Each action lists the statuses it may start from and the status it moves to. `receive` names
  // no target status, because its hook sets one from the quantities.
  decl.actions = {
      {"submit", {"draft"}, "pending", nullptr},
      {"approve", {"pending"}, "approved", nullptr},
      {"reject", {"pending"}, "draft", nullptr},
      {"send", {"approved"}, "sent", nullptr},
      {"receive", {"sent", "partial"}, "", record_receipt_history, post_receipt},
      {"close", {"received"}, "closed", nullptr},
      {"cancel", open, "cancelled", nullptr},
  };
  // Text fields may be absent, null, or strings; anything else is refused.
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    for (const char* key : {"supplierId", "poNumber", "currencyCode", "expectedDeliveryDate",
                            "warehouseId", "shippingAddress", "notes"}) {
      if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
        throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
      }
    }
    // Lines are always checked when an order is created, but on a later save only when the body
    // sends `items`.
    if (!existing || body.contains("items")) check_lines(body.value("items", json()));
    if (body.contains("supplierId") && body["supplierId"].is_string() &&
        !ctx.store.get("suppliers", ctx.scope, body["supplierId"].get<std::string>())) {
      throw ApiError(400, "供应商不存在：" + body["supplierId"].get<std::string>());
    }
    // A save with an existing record may not set `poStatus`; the status moves only through
    // actions.
    if (existing && body.contains("poStatus")) throw ApiError(400, "状态只能通过流程操作改变");
  };
  decl.compute = compute_order;
  // Answers carry what users read and type: the supplier's name and the lines' SKU codes.
  decl.present = [](json& po, const HookContext& ctx) {
    // Adds the supplier's `shortName` as `supplierName` when the supplier exists in this scope.
    if (po.contains("supplierId") && po["supplierId"].is_string()) {
      if (auto supplier =
              ctx.store.get("suppliers", ctx.scope, po["supplierId"].get<std::string>()))
        po["supplierName"] = supplier->value("shortName", "");
    }
    if (!po.contains("items") || !po["items"].is_array()) return;
    for (auto& line : po["items"]) {
      // Skips lines that already show a `skuCode` and lines that have no `skuId` to look up.
      if (!line.is_object() || line.contains("skuCode") || !line.contains("skuId")) continue;
      if (auto m = ctx.store.get("materials", ctx.scope, scalar_text(line["skuId"]))) {
        line["skuCode"] = m->value("skuCode", "");
        if (!line.contains("productCode")) line["productCode"] = line["skuCode"];
      }
    }
  };
  decl.onAction = on_action;
  return decl;
}

// What a line edit may change, as its history shows it.
json edited_fields(const json& line) {
  // Keeps only the fields a line edit may change, so the recorded before and after show just
  // those.
  json out = json::object();
  for (const char* key : {"quantity", "unitPrice", "remark"})
    if (line.contains(key)) out[key] = line[key];
  return out;
}

// An empty warehouse maps to "default"; any other id gets a `wh:` prefix, so `w1` becomes `wh:w1`.
std::string printer_key(const std::string& warehouse) {
  return warehouse.empty() ? "default" : "wh:" + warehouse;
}

}  // namespace

std::vector<CollectionDecl> purchasing_collections() { return {orders()}; }

void add_purchasing_routes(App& app) {
  const std::string base = "/vezade/purchase-orders";
  // Batch calls carry the selected order ids (a comma-joined `ids`, or the `poItemIds` array);
  // each order changes when its status allows, and the answer says which did.
  auto batch = [&app, &base](const std::string& path, const std::string& ids_key,
                             std::set<std::string> from, const std::string& what,
                             std::function<void(json&, const Call&)> change) {
    // Each batch route is built from the same form: it reads ids from `ids_key`, changes only the
    // orders whose `poStatus` is in `from`, and uses `poNumber` to name the orders in its answer.
    StatusBatch form;
    form.path = base + path;
    form.collection = kOrders;
    form.statusField = "poStatus";
    form.idsKey = ids_key;
    form.numberField = "poNumber";
    form.from = std::move(from);
    form.what = what;
    form.noIds = "请至少选择一张采购单";
    form.change = std::move(change);
    status_batch(app, std::move(form));
  };
  // Batch approval moves `pending` orders to `approved`.
  batch("/entries/approval", "ids", {"pending"}, "审批",
        [](json& po, const Call&) { po["poStatus"] = "approved"; });
  // A return sends approved or pending orders back to draft for rework.
  batch("/entries/purchase-return", "ids", {"pending", "approved"}, "退回",
        [](json& po, const Call& c) {
          po["poStatus"] = "draft";
          po["returnRemark"] = optional_string(c.body, "remark").value_or("");
        });
  // Payment marks orders as paid in every status except `draft` and `cancelled`. The status itself
  // is left as it is.
  batch("/payments/autopay", "poItemIds",
        {"pending", "approved", "sent", "partial", "received", "closed"}, "付款",
        [](json& po, const Call&) { po["paymentStatus"] = "paid"; });
  // Lines change only while the order is still editable.
  route(app, "PATCH", base + "/{id}/items/{lineId}", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          const Principal& who = c.who;
          const json& body = c.body;
          const std::string line_id = c.param("lineId");
          // The context is built here so that the totals can be recomputed inside the update and
          // the edit recorded after it.
          HookContext hooks{who, app.store, who.orgId, app.accounts};
          json before, after;
          auto updated = app.store.update(kOrders, who.orgId, c.param("id"), [&](json& po) {
            const std::string status = po.value("poStatus", "");
            // Only `draft` and `pending` orders allow line edits; any other status answers 409.
            if (status != "draft" && status != "pending") {
              throw ApiError(409, "当前状态（" + status + "）不允许修改明细");
            }
            json* line = nullptr;
            for (auto& l : po["items"]) {
              if (scalar_text(l["id"]) == line_id) line = &l;
            }
            if (!line) throw ApiError(404, "明细不存在：" + line_id);
            before = edited_fields(*line);
            // The quantity must be a positive integer, the same rule that applies when an order is
            // saved.
            if (body.contains("quantity"))
              (*line)["quantity"] = positive_quantity(body["quantity"], "");
            check_price(body, "");
            if (body.contains("unitPrice")) (*line)["unitPrice"] = body["unitPrice"];
            // A remark is taken only when the body carries it as a string.
            if (auto remark = optional_string(body, "remark")) (*line)["remark"] = *remark;
            after = edited_fields(*line);
            po["updatedAt"] = iso_now();
            // Recomputes the line amount and the order totals so they match the edited quantity
            // and price.
            compute_order(po, hooks);
          });
          if (!updated) throw ApiError(404, "记录不存在");
          // The edit goes into history only after the update has succeeded, using the fields
          // captured before and after it.
          record_line_edit(hooks, c.param("id"), line_id, before, after);
          return *updated;
        });
  route(app, "GET", base + "/print-ip", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    const Principal& who = c.who;
    // With no `warehouseId` in the query, this reads the "default" setting. If nothing is stored,
    // it returns an empty object.
    auto stored = app.store.get(kPrinters, who.orgId, printer_key(c.query("warehouseId")));
    return stored ? json{{"ip", (*stored)["ip"]}, {"paper", (*stored)["paper"]}} : json::object();
  });
  route(app, "POST", base + "/print-ip", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          const Principal& who = c.who;
          const json& body = c.body;
          const std::string ip = require_string(body, "ip");
          // `ip` is required and must not be empty. `paper` defaults to "100", and only "100" or
          // "80" are accepted.
          if (ip.empty()) throw ApiError(400, "打印机地址不能为空");
          const std::string paper = optional_string(body, "paper").value_or("100");
          if (paper != "100" && paper != "80") throw ApiError(400, "paper 必须是 100 或 80");
          const std::string key = printer_key(optional_string(body, "warehouseId").value_or(""));
          json doc{{"id", key}, {"ip", ip}, {"paper", paper}};
          // Removing first lets the insert replace any earlier setting stored under the same
          // warehouse key.
          app.store.remove(kPrinters, who.orgId, key);
          app.store.insert(kPrinters, who.orgId, key, "", doc);
          return doc;
        });
}

}  // namespace velmor::sandbox
