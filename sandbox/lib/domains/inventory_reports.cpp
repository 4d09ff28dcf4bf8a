// Inventory reports read from the ledger and its records: stock value (also the storage fee view),
// slow-moving stock by days since the last outbound, and turnover over a period. The two list
// reports export through the download centre's queue.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <regex>

#include "app.h"
#include "domains/domains.h"
#include "domains/inventory_ledger.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// The prefix of every route registered in add_inventory_report_routes.
constexpr const char* kBase = "/vezade/warehouse/report";

// As in the ledger: a missing or non-numeric field reads as 0, a missing or non-string one as
// empty text.
double num(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string text(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Rounds to 1/scale: scale 100 keeps two decimals, 10 keeps one and 10000 keeps four.
double round_to(double v, double scale) { return std::round(v * scale) / scale; }

// An absent warehouseId gives the empty string, which ledger and records treat as all warehouses.
std::string warehouse_filter(const json& body) {
  return optional_string(body, "warehouseId").value_or("");
}

std::vector<json> ledger(const Store& store, const std::string& scope, const std::string& wh) {
  std::vector<json> rows;
  store.scan(kLedgerCollection, scope, [&](const json& row) {
    if (wh.empty() || text(row, "warehouseId") == wh) rows.push_back(row);
    return true;
  });
  // Sorted by id, that is by warehouse id and then SKU id, so report rows come in a stable order.
  std::sort(rows.begin(), rows.end(),
            [](const json& a, const json& b) { return text(a, "id") < text(b, "id"); });
  return rows;
}

// Records stay in scan order; the reports only sum them or compare their timestamps.
std::vector<json> records(const Store& store, const std::string& scope, const std::string& wh) {
  std::vector<json> out;
  store.scan(kRecordCollection, scope, [&](const json& r) {
    if (wh.empty() || text(r, "warehouseId") == wh) out.push_back(r);
    return true;
  });
  return out;
}

// Seconds since the epoch of an ISO date or date-time (UTC); -1 when unreadable.
long long epoch_of(const std::string& iso) {
  std::tm tm{};
  // At most the first 19 characters are parsed; a string of 10 to 18 characters is read as a date
  // only, and a shorter or unparsable one gives -1. timegm reads the fields as UTC.
  if (iso.size() < 10 || !strptime(iso.substr(0, 19).c_str(),
                                   iso.size() >= 19 ? "%Y-%m-%dT%H:%M:%S" : "%Y-%m-%d", &tm))
    return -1;
  return static_cast<long long>(timegm(&tm));
}

// Only these two types count as stock leaving; lock, adjust and taking_loss do not.
bool is_outbound(const std::string& type) { return type == "outbound" || type == "transfer_out"; }

json inventory_value(const Store& store, const std::string& scope, const std::string& wh) {
  json rows = json::array();
  double qty = 0, value = 0;
  for (const auto& row : ledger(store, scope, wh)) {
    const double onHand = num(row, "onHand");
    // Rows with nothing on hand are left out and do not count toward skuCount.
    if (onHand <= 0) continue;
    // Each row is rounded to cents before summing, so the total is the sum of the listed values,
    // rounded again.
    const double rowValue = round_to(onHand * num(row, "unitCost"), 100);
    rows.push_back({{"warehouseId", text(row, "warehouseId")},
                    {"skuId", text(row, "skuId")},
                    {"quantity", onHand},
                    {"unitCost", num(row, "unitCost")},
                    {"value", rowValue}});
    qty += onHand;
    value += rowValue;
  }
  return {{"rows", rows},
          {"skuCount", rows.size()},
          {"totalQty", qty},
          {"totalValue", round_to(value, 100)}};
}

long long idle_threshold(const json& body) {
  auto it = body.find("idleDays");
  // An absent or null idleDays means 90; a fraction, a string or a negative number is refused with
  // 400.
  if (it == body.end() || it->is_null()) return 90;
  if (!it->is_number_integer() || it->get<long long>() < 0)
    throw ApiError(400, "idleDays 必须是不小于 0 的整数");
  return it->get<long long>();
}

// Stock idle since its last outbound (else its last receipt, else its first record) for at least
// the threshold's days.
json unsalable(const Store& store, const std::string& scope, const json& body) {
  const long long threshold = idle_threshold(body);
  const std::string wh = warehouse_filter(body);
  const auto recs = records(store, scope, wh);
  const long long now = static_cast<long long>(std::time(nullptr));
  json rows = json::array();
  // Each ledger row scans every record of the scope, so the work grows with rows × records.
  for (const auto& row : ledger(store, scope, wh)) {
    const double onHand = num(row, "onHand");
    if (onHand <= 0) continue;
    std::string lastOut, first;
    for (const auto& r : recs) {
      if (text(r, "skuId") != text(row, "skuId") ||
          text(r, "warehouseId") != text(row, "warehouseId"))
        continue;
      const std::string at = text(r, "createdAt");
      // Timestamps in one ISO format compare as strings in time order, so max keeps the latest
      // outbound and the test below keeps the earliest record.
      if (is_outbound(text(r, "changeType"))) lastOut = std::max(lastOut, at);
      if (first.empty() || at < first) first = at;
    }
    // Idle since the last outbound, else the row's lastInAt, else its earliest record; a row with
    // none of these, or an unreadable one, is skipped.
    const std::string since = !lastOut.empty()                 ? lastOut
                              : !text(row, "lastInAt").empty() ? text(row, "lastInAt")
                                                               : first;
    const long long at = epoch_of(since);
    if (at < 0) continue;
    // Whole days, rounded down, and 0 for a timestamp in the future. Example: a last outbound 95
    // days and 3 hours ago gives 95, which passes the default threshold of 90.
    const long long idle = std::max(0LL, (now - at) / 86400);
    if (idle < threshold) continue;
    const double unitCost = num(row, "unitCost");
    rows.push_back({{"id", text(row, "id")},
                    {"warehouseId", text(row, "warehouseId")},
                    {"warehouseName", text(row, "warehouseName")},
                    {"skuId", text(row, "skuId")},
                    {"sku", text(row, "skuCode")},
                    {"skuName", text(row, "skuName")},
                    {"onHandQty", onHand},
                    {"lastOutboundAt", lastOut.empty() ? json(nullptr) : json(lastOut)},
                    {"idleDays", idle},
                    {"unitCost", unitCost},
                    {"stuckValue", round_to(onHand * unitCost, 100)}});
  }
  return {{"rows", rows}};
}

bool is_day(const std::string& s) {
  // The regex checks the shape, and the parse rejects values strptime cannot read.
  static const std::regex pattern(R"(\d{4}-\d{2}-\d{2})");
  return std::regex_match(s, pattern) && epoch_of(s) >= 0;
}

struct Period {
  std::string from, to;
};

Period period_of(const json& body) {
  // period defaults to month and must be one of three values, but the dates are required and used
  // the same way for each.
  const std::string period = optional_string(body, "period").value_or("month");
  if (period != "month" && period != "quarter" && period != "custom")
    throw ApiError(400, "period 必须是 month、quarter 或 custom");
  Period p{optional_string(body, "dateFrom").value_or(""),
           optional_string(body, "dateTo").value_or("")};
  if (!is_day(p.from) || !is_day(p.to))
    throw ApiError(400, "dateFrom 和 dateTo 必须是 YYYY-MM-DD 日期");
  // Same-length YYYY-MM-DD strings compare in date order.
  if (p.from > p.to) throw ApiError(400, "开始日期不能晚于结束日期");
  return p;
}

// Per ledger row: stock at the end of the period (today's less what moved after it), at its start
// (less what moved within it), the outbound quantity within it and the turnover from those.
json turnover(const Store& store, const std::string& scope, const json& body) {
  const Period p = period_of(body);
  const std::string wh = warehouse_filter(body);
  const auto recs = records(store, scope, wh);
  // An inclusive day count: a period starting and ending on the same day gives 1.
  const double days = static_cast<double>((epoch_of(p.to) - epoch_of(p.from)) / 86400 + 1);
  json rows = json::array();
  for (const auto& row : ledger(store, scope, wh)) {
    double after = 0, within = 0, outbound = 0;
    for (const auto& r : recs) {
      if (text(r, "skuId") != text(row, "skuId") ||
          text(r, "warehouseId") != text(row, "warehouseId"))
        continue;
      // Records are bucketed by calendar day, the first 10 characters of createdAt; records before
      // the period are ignored, as they are already part of the starting stock.
      const std::string day = text(r, "createdAt").substr(0, 10);
      const double change = num(r, "onHandChange");
      if (day > p.to) {
        after += change;
      } else if (day >= p.from) {
        within += change;
        // An outbound record's onHandChange is negative, so negating it sums the quantity shipped;
        // other changes in the period only move the stock levels.
        if (is_outbound(text(r, "changeType"))) outbound += -change;
      }
    }
    // Example: onHand now 50 with +10 after the period gives endQty 40; a receipt of 10 and an
    // outbound of 30 within it (within −20) give beginQty 60, average 50 and rate 30 / 50 = 0.6,
    // so over 30 days turnoverDays is 30 / 0.6 = 50.
    const double endQty = num(row, "onHand") - after;
    const double beginQty = endQty - within;
    const double avg = (beginQty + endQty) / 2;
    // A zero or negative average gives rate 0, which makes turnoverDays null.
    const double rate = avg > 0 ? outbound / avg : 0;
    rows.push_back({{"id", text(row, "id")},
                    {"warehouseId", text(row, "warehouseId")},
                    {"warehouseName", text(row, "warehouseName")},
                    {"skuId", text(row, "skuId")},
                    {"sku", text(row, "skuCode")},
                    {"skuName", text(row, "skuName")},
                    {"beginQty", beginQty},
                    {"endQty", endQty},
                    {"avgInventory", round_to(avg, 10)},
                    {"outboundQty", outbound},
                    {"turnoverRate", round_to(rate, 10000)},
                    // No outbound: the stock never turns over.
                    {"turnoverDays", rate > 0 ? json(round_to(days / rate, 10)) : json(nullptr)}});
  }
  return {{"rows", rows}};
}

}  // namespace

json inventory_report_rows(const Store& store, const std::string& scope, const std::string& kind,
                           const json& filters) {
  // Invalid filters give an empty row list instead of an error, and any kind other than turnover
  // is treated as unsalable.
  try {
    return (kind == "turnover" ? turnover(store, scope, filters)
                               : unsalable(store, scope, filters))["rows"];
  } catch (const ApiError&) {
    return json::array();
  }
}

void add_inventory_report_routes(App& app) {
  const std::string base = kBase;
  // Every route needs enterprise access, takes a JSON object body and reads only the caller's
  // scope.
  route(app, "POST", base + "/inventory-value", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          return inventory_value(app.store, c.scope(), warehouse_filter(c.body));
        });
  route(app, "POST", base + "/inventory-value/export", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          // The value export is built within the request as a workbook, unlike the two list
          // exports, which are queued.
          const json report = inventory_value(app.store, c.scope(), warehouse_filter(c.body));
          SheetRows rows = {{"SKU", "仓库", "数量", "单位成本", "库存货值"}};
          for (const auto& r : report["rows"]) {
            rows.push_back({text(r, "skuId"), text(r, "warehouseId"), scalar_text(r["quantity"]),
                            scalar_text(r["unitCost"]), scalar_text(r["value"])});
          }
          return Reply::workbook(std::move(rows), "inventory-value-report.xlsx");
        });
  route(app, "POST", base + "/unsalable/list", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return unsalable(app.store, c.scope(), c.body); });
  route(app, "POST", base + "/unsalable/export", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          // Validating here makes a bad idleDays fail with 400 before any download task is queued.
          idle_threshold(c.body);
          return Reply(201, queue_download_task(app, c.scope(), "unsalable", c.body));
        });
  route(app, "POST", base + "/turnover/list", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return turnover(app.store, c.scope(), c.body); });
  route(app, "POST", base + "/turnover/export", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          // Validating here makes a bad period or bad dates fail with 400 before any download task
          // is queued.
          period_of(c.body);
          return Reply(201, queue_download_task(app, c.scope(), "turnover", c.body));
        });
}

}  // namespace velmor::sandbox
