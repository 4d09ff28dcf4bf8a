// Line history of purchase orders. Receipts and edits are kept as records keyed by order and line;
// the purchase history adds the order's workflow entries (submit, approve, ...) under stable ids,
// so a record both sources return can be told apart.
#include "domains/purchase_history.h"

#include <map>

#include "app.h"
#include "http_util.h"
#include "routes.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kOrders = "purchase-orders";
// Upper bound on the line records one request returns; the scan callback answers false once this
// many are held, so later matches are left out.
constexpr std::size_t kMaxRecords = 500;

// Gives the display name of the signed-in user when the account exists and has one, else the bare
// user id, so a record always names someone.
std::string operator_of(const HookContext& ctx) {
  const User* user = ctx.accounts.user_by_id(ctx.principal.userId);
  return user && !user->displayName.empty() ? user->displayName : ctx.principal.userId;
}

std::string warehouse_name(const HookContext& ctx, const std::string& id) {
  // An empty id skips the lookup, and a missing warehouse also gives an empty name rather than an
  // error.
  if (id.empty()) return "";
  auto w = ctx.store.get("warehouses", ctx.scope, id);
  return w ? w->value("name", "") : "";
}

// The warehouse a receipt went to: the entry's, else the line's, else the order's.
std::string receipt_warehouse(const json& po, const json& entry) {
  if (entry.contains("warehouseId") && entry["warehouseId"].is_string() &&
      !entry["warehouseId"].get<std::string>().empty())
    return entry["warehouseId"];
  // Used only when the entry names no warehouse. The first order line whose id matches the entry's
  // itemId and carries a warehouseId key decides, even if that value is empty. With no such line,
  // the order's own warehouse is used.
  const std::string item_id = scalar_text(entry["itemId"]);
  for (const auto& line : po.value("items", json::array())) {
    if (scalar_text(line.value("id", json())) == item_id && line.contains("warehouseId"))
      return line.value("warehouseId", "");
  }
  return po.value("warehouseId", "");
}

// Only actions listed here become history records; any other action in the order's history is
// skipped.
const std::map<std::string, std::string>& workflow_labels() {
  static const std::map<std::string, std::string> labels = {
      {"submit", "提交审批"}, {"approve", "审批通过"}, {"reject", "驳回"},
      {"send", "发送供应商"}, {"close", "关闭"},       {"cancel", "取消"}};
  return labels;
}

// The order's workflow entries as history records; receipts are line records already.
json workflow_records(const json& po) {
  json out = json::array();
  const json history = po.value("history", json::array());
  // The id counts every history entry, kept or not, so it stays the same between requests while
  // the history only grows. With entries submit, receive, approve, the records get ids <po>-wf-1
  // and <po>-wf-3.
  for (std::size_t i = 0; i < history.size(); ++i) {
    const json& entry = history[i];
    const std::string action = entry.value("action", "");
    auto label = workflow_labels().find(action);
    if (label == workflow_labels().end()) continue;
    json record{{"id", po.value("id", "") + "-wf-" + std::to_string(i + 1)},
                {"poId", po.value("id", "")},
                {"changeKind", action},
                {"action", label->second},
                {"changedAt", entry.value("at", "")},
                {"changedBy", entry.value("byName", entry.value("by", ""))}};
    // A remark is added only for a non-empty comment; changedBy above prefers byName and falls
    // back to by.
    if (entry.contains("comment") && !entry.value("comment", "").empty())
      record["remark"] = entry["comment"];
    out.push_back(std::move(record));
  }
  return out;
}

json line_records(const Store& store, const std::string& scope, const std::string& po_id,
                  const std::string& line_id) {
  json out = json::array();
  // An empty order or line id drops that filter, so when both are empty every line record of the
  // scope is returned, up to kMaxRecords.
  store.scan(kLineHistory, scope, [&](const json& r) {
    if ((po_id.empty() || r.value("poId", "") == po_id) &&
        (line_id.empty() || r.value("poItemId", "") == line_id))
      out.push_back(r);
    return out.size() < kMaxRecords;
  });
  return out;
}

}  // namespace

void record_receipt_history(const json& po, const json& body, const HookContext& ctx) {
  // Any ftype other than "in" is recorded as a return.
  const std::string ftype = body.value("ftype", "in");
  const std::string who = operator_of(ctx);
  // Writes one record per body entry, even when several entries name the same line; amount copies
  // receivedQty as sent.
  for (const auto& entry : body.value("items", json::array())) {
    const std::string warehouse = receipt_warehouse(po, entry);
    json record{{"poId", po.value("id", "")},
                {"poItemId", scalar_text(entry["itemId"])},
                {"ftype", ftype},
                {"action", ftype == "in" ? "收货" : "退货"},
                {"amount", entry["receivedQty"]},
                {"warehouseId", warehouse},
                {"warehousename", warehouse_name(ctx, warehouse)},
                {"operator", who},
                {"opttime", iso_now()}};
    ctx.store.insert(kLineHistory, ctx.scope, "", "plh-", std::move(record));
  }
}

void record_line_edit(const HookContext& ctx, const std::string& po_id, const std::string& line_id,
                      const json& before, const json& after) {
  // Equal JSON before and after means nothing changed, so no record is written.
  if (before == after) return;
  json record{{"poId", po_id},
              {"poItemId", line_id},
              {"changeKind", "edit"},
              {"action", "修改明细"},
              {"beforeValue", before},
              {"afterValue", after},
              {"changedBy", operator_of(ctx)},
              {"changedAt", iso_now()}};
  ctx.store.insert(kLineHistory, ctx.scope, "", "plh-", std::move(record));
}

void add_purchase_history_routes(App& app) {
  route(app, "GET", "/vezade/purchase-orders/items/{lineId}/history", Access::Enterprise,
        Body::None, [&app](Call& c) -> Reply {
          // No order filter here: every line record of that line id in the scope.
          return line_records(app.store, c.scope(), "", c.param("lineId"));
        });
  // The order's own entries first (oldest first), then the line records of the order or the line.
  route(app, "GET", "/vezade/purchase/history", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const std::string po_id = c.query("poId");
          json out = json::array();
          // Without poId there are no workflow records, and an unknown poId only drops them; the
          // line records below are still listed.
          if (!po_id.empty()) {
            if (auto po = app.store.get(kOrders, c.scope(), po_id)) out = workflow_records(*po);
          }
          for (auto& r : line_records(app.store, c.scope(), po_id, c.query("poItemId")))
            out.push_back(std::move(r));
          return out;
        });
}

}  // namespace velmor::sandbox
