// The start page's overview and data syncs.
//
// Every figure of the overview is computed from the other domains' collections and the inventory
// ledger, so the dashboard agrees with the pages its tiles open; a domain without records (or not
// built yet) counts 0.
#include "domains/dashboard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <map>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "domains/inventory_ledger.h"
#include "http_util.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kCredentials = "alibaba_credentials";
constexpr const char* kSyncState = "dashboard_sync";
constexpr std::size_t kAlertRows = 10;
constexpr int kTrendDays = 30;

// Accepts numbers and numeric strings. "12.5" gives 12.5, and "abc" makes std::stod throw, which
// gives 0. Missing keys and other types also give 0, so a malformed record never fails the
// overview.
double number_of(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    try {
      return std::stod(it->get<std::string>());
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

std::vector<json> rows_of(const Store& store, const std::string& collection,
                          const std::string& scope) {
  std::vector<json> rows;
  // Returning true keeps the scan going, so every record in the collection and scope is copied.
  store.scan(collection, scope, [&](const json& doc) {
    rows.push_back(doc);
    return true;
  });
  // The store visits newest first; lists and trends read oldest first.
  std::reverse(rows.begin(), rows.end());
  return rows;
}

// Formats in UTC via gmtime_r, so day boundaries do not depend on the server's time zone.
std::string day_text(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// The last 30 days, oldest first, as YYYY-MM-DD.
std::vector<std::string> trend_days(std::time_t now) {
  std::vector<std::string> days;
  // back runs from 29 down to 0, giving 30 days that end with today. Example: back 29 is now −
  // 2,505,600 seconds.
  for (int back = kTrendDays - 1; back >= 0; --back) days.push_back(day_text(now - back * 86400L));
  return days;
}

// One point per day in days order. A day with no entry in values gets 0.0, so every trend has
// exactly 30 points.
json series(const std::vector<std::string>& days, const std::map<std::string, double>& values) {
  json points = json::array();
  for (const auto& day : days) {
    auto it = values.find(day);
    points.push_back({{"date", day}, {"value", it == values.end() ? 0.0 : it->second}});
  }
  return points;
}

// Prefers poStatus and falls back to status when poStatus is empty.
std::string po_status(const json& po) {
  std::string status = text_of(po, "poStatus");
  return status.empty() ? text_of(po, "status") : status;
}

void purchase_figures(const std::vector<json>& orders, const std::vector<std::string>& days,
                      json& out) {
  int pending = 0, in_transit = 0, payment_pending = 0;
  double month_amount = 0;
  std::map<std::string, double> by_day;
  json waiting = json::array();
  for (const auto& po : orders) {
    const std::string status = po_status(po);
    const std::string pay = text_of(po, "paymentStatus");
    // Draft and cancelled orders are left out of payment-pending and the 30-day amounts, but still
    // counted by the status checks above and below.
    const bool live = status != "draft" && status != "cancelled";
    if (status == "pending") {
      ++pending;
      // Every pending order is counted, but at most kAlertRows (10) are listed.
      if (waiting.size() < kAlertRows) {
        json row{{"id", text_of(po, "id")},
                 {"orderNo", text_of(po, "poNumber").empty() ? text_of(po, "orderNo")
                                                             : text_of(po, "poNumber")},
                 {"totalAmount", number_of(po, "totalAmount")}};
        if (const auto name = text_of(po, "supplierName"); !name.empty())
          row["supplierName"] = name;
        waiting.push_back(row);
      }
    }
    if (status == "approved" || status == "sent" || status == "partial") ++in_transit;
    // An order with no paymentStatus counts as awaiting payment.
    if (live && (pay.empty() || pay == "unpaid" || pay == "partial")) ++payment_pending;
    const std::string day = text_of(po, "createdAt").substr(0, 10);
    // YYYY-MM-DD strings sort like dates, so string comparison against the first and last trend
    // day selects the 30-day window. An empty createdAt yields an empty day and is skipped.
    if (live && !day.empty() && day >= days.front() && day <= days.back()) {
      // Despite the key monthAmount, this sums the 30 trend days, not a calendar month.
      month_amount += number_of(po, "totalAmount");
      by_day[day] += number_of(po, "totalAmount");
    }
  }
  out["kpi"]["purchase"] = {{"pendingApproval", pending},
                            {"inTransit", in_transit},
                            {"paymentPending", payment_pending},
                            {"monthAmount", month_amount}};
  out["alerts"]["pendingPo"] = waiting;
  out["trends"]["purchaseAmount"] = series(days, by_day);
}

void inventory_alert_figures(const std::vector<json>& alerts, json& out) {
  int out_of_stock = 0, low = 0, over = 0;
  json listed = json::array();
  for (const auto& alert : alerts) {
    const std::string status = text_of(alert, "status");
    // Only alerts with no status or status "pending" count. Resolved alerts are skipped.
    if (!status.empty() && status != "pending") continue;
    const std::string type = text_of(alert, "alertType");
    if (type == "out_of_stock") ++out_of_stock;
    if (type == "low_stock") ++low;
    if (type == "overstock") ++over;
    // Overstock is counted but not listed. At most 10 out-of-stock or low-stock rows are listed.
    if ((type == "out_of_stock" || type == "low_stock") && listed.size() < kAlertRows) {
      listed.push_back({{"sku", text_of(alert, "sku")},
                        {"currentStock", number_of(alert, "currentStock")},
                        {"threshold", number_of(alert, "threshold")}});
    }
  }
  out["kpi"]["inventory"]["alerts"] = {
      {"outOfStock", out_of_stock}, {"lowStock", low}, {"overstock", over}};
  out["alerts"]["lowStock"] = listed;
}

void shipping_figures(const std::vector<json>& forms, const std::vector<std::string>& days,
                      json& out) {
  // Statuses treated as finished; a form with any other status, including none, is pending.
  static const std::set<std::string> kDone = {"shipped", "outbound", "completed", "closed",
                                              "cancelled"};
  int pending = 0;
  std::map<std::string, double> by_day;
  json waiting = json::array();
  for (const auto& form : forms) {
    const std::string created = text_of(form, "createdAt");
    const std::string day = created.substr(0, 10);
    // The trend counts every form created in the window, finished or not, before the pending check
    // skips finished ones.
    if (!day.empty() && day >= days.front() && day <= days.back()) by_day[day] += 1;
    if (kDone.count(text_of(form, "status"))) continue;
    ++pending;
    if (waiting.size() < kAlertRows) {
      const std::string no = text_of(form, "shipNo");
      waiting.push_back({{"id", text_of(form, "id")},
                         {"shipNo", no.empty() ? text_of(form, "formNo") : no},
                         {"createdAt", created}});
    }
  }
  out["kpi"]["shipping"]["pendingShip"] = pending;
  out["alerts"]["pendingShip"] = waiting;
  out["trends"]["shipmentCount"] = series(days, by_day);
}

// ISO timestamps compare correctly as strings, and an empty string loses to any non-empty one, so
// starting from "" yields the newest sync time.
std::string latest(const std::string& a, const std::string& b) { return a > b ? a : b; }

// Stock value from the ledger (on hand × unit cost, as Current Inventory's 在库货值), the pending
// movements from the warehouse orders, and the value of each day's receipts for the trend.
void inventory_figures(const Store& store, const std::string& scope,
                       const std::vector<std::string>& days, json& out) {
  double value = 0;
  std::map<std::string, double> unit_cost;
  // Sums onHand × unitCost over every ledger row. Example: 40 on hand at 2.5 adds 100.
  for (const auto& row : rows_of(store, kLedgerCollection, scope)) {
    value += number_of(row, "onHand") * number_of(row, "unitCost");
    // Remembers each ledger row's unit cost by row id for receipts that carry no cost of their
    // own.
    unit_cost[text_of(row, "id")] = number_of(row, "unitCost");
  }
  int inbound = 0, outbound = 0;
  for (const auto& order : rows_of(store, "warehouse_orders", scope)) {
    const std::string status = text_of(order, "status");
    // Completed and cancelled warehouse orders are not pending. "dispatch" counts as outbound
    // alongside "out".
    if (status == "completed" || status == "cancelled") continue;
    const std::string kind = text_of(order, "kind");
    if (kind == "in") ++inbound;
    if (kind == "out" || kind == "dispatch") ++outbound;
  }
  std::map<std::string, double> received;
  for (const auto& record : rows_of(store, kRecordCollection, scope)) {
    const std::string type = text_of(record, "changeType");
    const double qty = number_of(record, "onHandChange");
    // Only inbound records that raise on-hand stock are valued. Returns and corrections with zero
    // or negative change are skipped.
    if (type != "inbound" || qty <= 0) continue;
    const std::string day = text_of(record, "createdAt").substr(0, 10);
    if (day.empty() || day < days.front() || day > days.back()) continue;
    // The record's own unitCost wins. Otherwise the ledger row for that warehouse and SKU is used,
    // and operator[] yields 0 when no such row exists.
    const double cost =
        record.contains("unitCost")
            ? number_of(record, "unitCost")
            : unit_cost[ledger_row_id(text_of(record, "warehouseId"), text_of(record, "skuId"))];
    received[day] += qty * cost;
  }
  // Rounded to cents. The stockValue trend, by contrast, holds daily receipt values, not stock on
  // hand.
  out["kpi"]["inventory"]["stockValue"] = std::round(value * 100) / 100;
  out["kpi"]["inventory"]["inboundPending"] = inbound;
  out["kpi"]["inventory"]["outboundPending"] = outbound;
  out["trends"]["stockValue"] = series(days, received);
}

}  // namespace

json compute_overview(const Store& store, const std::string& scope, std::time_t now) {
  const auto days = trend_days(now);
  // Keys no helper fills, such as inTransitFreight and the Alibaba/FBA figures, start at 0 so the
  // answer always has the same shape.
  json out{{"kpi",
            {{"purchase", json::object()},
             {"inventory", json::object()},
             {"shipping", {{"inTransitFreight", 0}}},
             {"alibabaFba",
              {{"alibabaPendingOrders", 0},
               {"alibabaPendingSettlement", 0},
               {"fbaInStock", 0},
               {"fbaInboundPending", 0}}}}},
           {"alerts", json::object()},
           {"trends", json::object()}};
  auto orders = rows_of(store, "purchase-orders", scope);
  // Supplier short names are attached before purchase_figures runs, so the pending-PO alert rows
  // can carry supplierName.
  for (auto& po : orders) {
    if (auto supplier = store.get("suppliers", scope, text_of(po, "supplierId")))
      po["supplierName"] = text_of(*supplier, "shortName");
  }
  purchase_figures(orders, days, out);
  inventory_alert_figures(rows_of(store, "inventory_alerts", scope), out);
  inventory_figures(store, scope, days, out);
  shipping_figures(rows_of(store, "shipment_forms", scope), days, out);
  // Only the three listed 1688 statuses count as pending orders.
  if (auto alibaba = rows_of(store, "alibaba_orders", scope); !alibaba.empty()) {
    out["kpi"]["alibabaFba"]["alibabaPendingOrders"] =
        std::count_if(alibaba.begin(), alibaba.end(), [](const json& o) {
          const std::string s = text_of(o, "status");
          return s == "waitbuyerpay" || s == "waitsellersend" || s == "waitbuyerreceive";
        });
  }
  double in_stock = 0, inbound = 0;
  // In stock is the fulfillable quantity. Inbound sums the working, shipped and receiving
  // quantities of every FBA row.
  for (const auto& row : rows_of(store, "fba_inventory", scope)) {
    in_stock += number_of(row, "fulfillable");
    inbound += number_of(row, "inbound_working") + number_of(row, "inbound_shipped") +
               number_of(row, "inbound_receiving");
  }
  out["kpi"]["alibabaFba"]["fbaInStock"] = in_stock;
  out["kpi"]["alibabaFba"]["fbaInboundPending"] = inbound;

  // Sync state: 1688 from the credentials themselves, FBA from the last inventory sync.
  std::string alibaba_synced;
  const auto credentials = rows_of(store, kCredentials, scope);
  // The newest lastSyncedAt across all credentials. It stays empty, and is answered as null, when
  // there are none.
  for (const auto& c : credentials)
    alibaba_synced = latest(alibaba_synced, text_of(c, "lastSyncedAt"));
  // The FBA sync state is a single document with id "fba". Without it, lastSyncedAt is null and
  // shopCount is 0.
  const json fba = store.get(kSyncState, scope, "fba").value_or(json::object());
  const std::string fba_synced = text_of(fba, "lastSyncedAt");
  out["sync"] = {{"alibaba",
                  {{"lastSyncedAt", alibaba_synced.empty() ? json(nullptr) : json(alibaba_synced)},
                   {"credentialCount", credentials.size()}}},
                 {"fba",
                  {{"lastSyncedAt", fba_synced.empty() ? json(nullptr) : json(fba_synced)},
                   {"shopCount", fba.value("shopCount", 0)}}}};
  return out;
}

void add_dashboard_routes(App& app) {
  const std::string base = "/vezade";

  route(app, "GET", base + "/overview", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    const Principal& who = c.who;
    // The overview is computed from the wall clock at request time, scoped by the caller's orgId.
    return compute_overview(app.store, who.orgId, std::time(nullptr));
  });
}

// The 1688 credentials the syncs run over are declared with 1688 sourcing.
std::vector<CollectionDecl> dashboard_collections() { return {}; }

}  // namespace velmor::sandbox
