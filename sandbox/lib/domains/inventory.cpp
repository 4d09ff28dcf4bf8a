// Inventory views: current inventory, stock age, replenishment, comparison, records, daily
// snapshots, alerts and restock hints, all read from the inventory ledger and its records, plus the
// seven ledger operations and the Amazon inventory snapshots of the business page.
#include <algorithm>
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

// Collection read by amazon_snapshots; one reply carries at most kMaxSnapshotItems of its rows.
constexpr const char* kSnapshots = "amazon_inventory_snapshots";
constexpr std::size_t kMaxSnapshotItems = 100;
// day_list refuses a span between fromDate and toDate of this many days or more.
constexpr int kMaxDayListDays = 366;

// Missing or non-numeric fields count as 0, which suits sums.
double num(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Unlike num, keeps absent apart from zero, so rows without a unitCost or reorderPoint can be
// skipped rather than treated as 0.
std::optional<double> maybe_num(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::string text(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Rounds money to four decimals: 1.23456 becomes 1.2346.
json amount(double value) { return std::round(value * 10000) / 10000; }

// Collects the scope's ledger rows: all of them when warehouseId is empty, else only that
// warehouse's.
std::vector<json> ledger_rows(const Store& store, const std::string& scope,
                              const std::string& warehouseId = "") {
  std::vector<json> rows;
  store.scan(kLedgerCollection, scope, [&](const json& row) {
    if (warehouseId.empty() || text(row, "warehouseId") == warehouseId) rows.push_back(row);
    return true;
  });
  return rows;
}

// Value in transit, in the warehouse and in total, from the unit stock cost.
void present_costs(json& row, const HookContext&) {
  // Rows without a unitCost get no cost fields. Example: unit 2.5, inbound 10, transfer 4 and
  // onHand 20 give 35 in transit, 50 in the warehouse and 85 in total.
  auto unit = maybe_num(row, "unitCost");
  if (!unit) return;
  const double transit = (num(row, "inboundQuantity") + num(row, "transferInTransit")) * *unit;
  const double stored = num(row, "onHand") * *unit;
  row["inTransitCost"] = amount(transit);
  row["inWarehouseCost"] = amount(stored);
  row["totalCost"] = amount(transit + stored);
}

// GET /vezade/inventory/detail: the ledger rows, 50 a page.
CollectionDecl ledger() {
  // Read-only view of the ledger with no create, update or delete and no added timestamps;
  // present_costs adds the value fields to each row shown.
  CollectionDecl decl;
  decl.name = kLedgerCollection;
  decl.path = "/vezade/inventory";
  decl.lists = {{"GET", "/detail", ListShape::Data, false}};
  decl.filters = {{"warehouseId", {}, Match::Exact},
                  {"skuId", {}, Match::Exact},
                  {"keyword", {"skuCode", "skuName", "sellerSku"}, Match::Contains}};
  decl.defaultPageSize = 50;
  decl.canCreate = decl.canUpdate = decl.canDelete = false;
  decl.timestamps = false;
  decl.present = present_costs;
  return decl;
}

// POST /vezade/warehouse/inventory-records/list. Seed rows are dated one day apart back from today.
CollectionDecl records() {
  // Records are read-only here and listed by POST, filtered by warehouse, SKU and change type,
  // with a search on sourceNo.
  CollectionDecl decl;
  decl.name = kRecordCollection;
  decl.path = "/vezade/warehouse/inventory-records";
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.filters = {{"warehouseId", {}, Match::Exact},
                  {"skuId", {}, Match::Exact},
                  {"changeType", {}, Match::Exact},
                  {"search", {"sourceNo"}, Match::Contains}};
  decl.canCreate = decl.canUpdate = decl.canDelete = false;
  return decl;
}

// ---- derived views ----

std::time_t parse_iso(const std::string& value) {
  // strptime and timegm are POSIX: the first 19 characters are parsed as date and time, or only
  // the date when the text is shorter, as UTC; text under 10 characters or unparsable gives 0,
  // which callers treat as no date.
  std::tm tm{};
  if (value.size() < 10 || !strptime(value.substr(0, 19).c_str(),
                                     value.size() >= 19 ? "%Y-%m-%dT%H:%M:%S" : "%Y-%m-%d", &tm)) {
    return 0;
  }
  return timegm(&tm);
}

// The latest receipt per ledger row, from the records (newer than what the row remembers).
std::map<std::string, std::string> last_receipts(const Store& store, const std::string& scope) {
  std::map<std::string, std::string> latest;
  store.scan(kRecordCollection, scope, [&](const json& record) {
    const std::string type = text(record, "changeType");
    // Only stock increases count as receipts: inbound, transfer-in and taking gains with a
    // positive change.
    if ((type == "inbound" || type == "transfer_in" || type == "taking_gain") &&
        num(record, "changeQty") > 0) {
      const std::string id = ledger_row_id(text(record, "warehouseId"), text(record, "skuId"));
      // Timestamps are compared as text, which orders same-format ISO strings by time; a new key
      // starts as an empty string and so loses to any timestamp.
      latest[id] = std::max(latest[id], text(record, "createdAt"));
    }
    return true;
  });
  return latest;
}

// Ages each row with stock on hand from its latest receipt, taking the later of the row's lastInAt
// and the latest receipt found in the records.
json stock_age(const Store& store, const std::string& scope, const std::string& warehouseId) {
  const auto receipts = last_receipts(store, scope);
  const std::time_t now = std::time(nullptr);
  json out = json::array();
  for (const auto& row : ledger_rows(store, scope, warehouseId)) {
    // Rows with nothing on hand are left out of the age list.
    if (num(row, "onHand") <= 0) continue;
    std::string last = text(row, "lastInAt");
    if (auto it = receipts.find(text(row, "id")); it != receipts.end())
      last = std::max(last, it->second);
    json item{{"warehouseId", row["warehouseId"]},
              {"warehouseName", text(row, "warehouseName")},
              {"skuId", row["skuId"]},
              {"skuCode", text(row, "skuCode")},
              {"skuName", text(row, "skuName")},
              {"onHand", num(row, "onHand")},
              {"quantity", num(row, "quantity")},
              {"lastInAt", nullptr},
              {"ageDays", nullptr},
              {"unitCost", nullptr},
              {"inventoryValue", nullptr}};
    // A missing or unparsable date leaves lastInAt and ageDays null; age is whole days rounded
    // down, so 10 days and 5 hours gives 10, and a date in the future gives 0.
    if (std::time_t at = last.empty() ? 0 : parse_iso(last); at > 0) {
      item["lastInAt"] = last;
      item["ageDays"] = std::max<long long>(0, (now - at) / 86400);
    }
    if (auto unit = maybe_num(row, "unitCost")) {
      item["unitCost"] = *unit;
      // The value is based on stock on hand, not on the available quantity.
      item["inventoryValue"] = amount(*unit * num(row, "onHand"));
    }
    out.push_back(std::move(item));
  }
  return out;
}

// Enough to reach twice the reorder point, counting what is already on its way.
double suggested_quantity(const json& row, double point) {
  const double coming = num(row, "inboundQuantity") + num(row, "transferInTransit");
  // Example: reorder point 20, 5 available and 12 coming give 40 - 5 - 12 = 23; the result never
  // drops below 0.
  return std::max(0.0, point * 2 - num(row, "quantity") - coming);
}

// Lists rows at or below their reorder point, counting those with nothing available as out of
// stock and the rest as low; rows without a reorderPoint are ignored.
json replenish_dashboard(const Store& store, const std::string& scope) {
  json data = json::array();
  int out_of_stock = 0, low = 0;
  for (const auto& row : ledger_rows(store, scope)) {
    auto point = maybe_num(row, "reorderPoint");
    const double available = num(row, "quantity");
    if (!point || available > *point) continue;
    const bool urgent = available <= 0;
    urgent ? ++out_of_stock : ++low;
    data.push_back(
        {{"urgent", urgent},
         {"warehouseId", row["warehouseId"]},
         {"warehouseName", text(row, "warehouseName")},
         {"skuId", row["skuId"]},
         {"skuCode", text(row, "skuCode")},
         {"skuName", text(row, "skuName")},
         {"available", available},
         {"inbound", num(row, "inboundQuantity") + num(row, "transferInTransit")},
         {"onHand", num(row, "onHand")},
         {"safetyStock", row.contains("safetyStock") ? row["safetyStock"] : json(nullptr)},
         {"reorderPoint", *point},
         {"gap", *point - available},
         {"reorderQuantity", suggested_quantity(row, *point)}});
  }
  // The stable sort puts urgent rows first and keeps scan order within each group.
  std::stable_sort(data.begin(), data.end(), [](const json& a, const json& b) {
    return a["urgent"].get<bool>() > b["urgent"].get<bool>();
  });
  return {{"data", data},
          {"summary",
           {{"outOfStock", out_of_stock}, {"lowStock", low}, {"total", out_of_stock + low}}}};
}

// Restock hints: rows at or near their threshold (reorder point, else safety stock).
json restock_hints(const Store& store, const std::string& scope) {
  json data = json::array();
  for (const auto& row : ledger_rows(store, scope)) {
    auto point = maybe_num(row, "reorderPoint");
    if (!point) point = maybe_num(row, "safetyStock");
    const double available = num(row, "quantity");
    // Rows up to 150% of the threshold are kept: with threshold 10, available 15 stays and 16 is
    // left out.
    if (!point || available > *point * 1.5) continue;
    auto safety = maybe_num(row, "safetyStock");
    // high when nothing is available or stock is below safety stock, medium at or below the
    // threshold, low above it; with threshold 10 and safety 4, available 3 is high, 8 medium and
    // 12 low.
    const char* urgency = available <= 0 || (safety && available < *safety) ? "high"
                          : available <= *point                             ? "medium"
                                                                            : "low";
    std::string asin;
    // The asin comes from the material whose id equals the skuId, and stays empty when there is
    // none.
    if (auto material = store.get("materials", scope, text(row, "skuId")))
      asin = text(*material, "asin");
    data.push_back({{"sku", text(row, "skuCode")},
                    {"asin", asin},
                    {"warehouseName", text(row, "warehouseName")},
                    {"currentStock", available},
                    {"threshold", *point},
                    {"suggestedQty", suggested_quantity(row, *point)},
                    {"urgency", urgency}});
  }
  return {{"data", data}};
}

// Local warehouses against the FBA warehouses (both kept in the ledger), one row per SKU, and the
// outside warehouses the stock may also sit in.
json compare(const Store& store, const std::string& scope) {
  // All warehouses are indexed by id to classify ledger rows, and the overseas and third-party
  // ones are also kept as outside sources.
  std::map<std::string, json> warehouses;
  std::vector<json> outside;
  store.scan("warehouses", scope, [&](const json& w) {
    warehouses[text(w, "id")] = w;
    const std::string type = text(w, "warehouseType");
    if (type == "overseas" || type == "third_party") outside.push_back(w);
    return true;
  });
  std::map<std::string, json> by_sku;
  std::vector<std::string> order;
  json summary{{"localOnHand", 0.0},    {"localAvailable", 0.0},
               {"localInTransit", 0.0}, {"fbaFulfillable", 0.0},
               {"fbaInbound", 0.0},     {"thirdpartyWarehouseCount", outside.size()}};
  // Every key this is used with is set to 0.0 beforehand, so get<double> finds a number.
  auto add = [](json& target, const char* key, double value) {
    target[key] = target[key].get<double>() + value;
  };
  for (const auto& row : ledger_rows(store, scope)) {
    const std::string sku = text(row, "skuId");
    // A SKU's first row creates its line with zeroed counters and fixes its place in the output
    // order.
    if (!by_sku.count(sku)) {
      json material = store.get("materials", scope, sku).value_or(json::object());
      by_sku[sku] = {{"skuCode", text(row, "skuCode")},
                     {"sellerSku", text(row, "sellerSku")},
                     {"skuName", text(row, "skuName")},
                     {"asin", text(material, "asin")},
                     {"fnsku", text(material, "fnsku")}};
      for (const char* key : {"localAvailable", "localTransferInTransit", "localInbound",
                              "localPendingQc", "localDefective", "localOnHand", "fbaFulfillable",
                              "fbaReserved", "fbaUnfulfillable", "fbaInbound"}) {
        by_sku[sku][key] = 0.0;
      }
      order.push_back(sku);
    }
    json& line = by_sku[sku];
    const auto w = warehouses.find(text(row, "warehouseId"));
    // A row whose warehouse is unknown or not of type fba counts as local.
    const bool fba = w != warehouses.end() && text(w->second, "warehouseType") == "fba";
    if (fba) {
      add(line, "fbaFulfillable", num(row, "quantity"));
      add(line, "fbaReserved", num(row, "reservedQuantity"));
      // Defective stock in an FBA warehouse is reported as unfulfillable.
      add(line, "fbaUnfulfillable", num(row, "defective"));
      add(line, "fbaInbound", num(row, "inboundQuantity") + num(row, "transferInTransit"));
      add(summary, "fbaFulfillable", num(row, "quantity"));
      add(summary, "fbaInbound", num(row, "inboundQuantity") + num(row, "transferInTransit"));
    } else {
      add(line, "localAvailable", num(row, "quantity"));
      add(line, "localTransferInTransit", num(row, "transferInTransit"));
      add(line, "localInbound", num(row, "inboundQuantity"));
      add(line, "localPendingQc", num(row, "pendingQc"));
      add(line, "localDefective", num(row, "defective"));
      add(line, "localOnHand", num(row, "onHand"));
      add(summary, "localOnHand", num(row, "onHand"));
      add(summary, "localAvailable", num(row, "quantity"));
      add(summary, "localInTransit", num(row, "transferInTransit") + num(row, "inboundQuantity"));
    }
  }
  json rows = json::array();
  // Lines come out in the order their SKUs first appeared in the ledger scan.
  for (const auto& sku : order) rows.push_back(by_sku[sku]);
  json sources = json::array();
  for (const auto& w : outside) {
    json source{{"id", text(w, "id")},
                {"name", text(w, "name")},
                {"code", text(w, "warehouseCode")},
                {"country", text(w, "countryCode")}};
    const std::string bound = text(w, "localWarehouseId");
    // The linked local warehouse name is added only when the link is set and that warehouse is
    // found.
    if (auto local = warehouses.find(bound); !bound.empty() && local != warehouses.end()) {
      source["localWarehouseName"] = text(local->second, "name");
    }
    sources.push_back(source);
  }
  return {{"summary", summary}, {"rows", rows}, {"thirdpartyWarehouses", sources}};
}

// "YYYY-MM-DD" with a month 01-12 and a day 01-31.
bool is_day(const std::string& value) {
  if (value.size() != 10 || value[4] != '-' || value[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  // stoi runs only after every digit position has been checked, so it cannot throw here.
  const int month = std::stoi(value.substr(5, 2));
  const int day = std::stoi(value.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Daily snapshots for the days a SKU moved: the closing stock of a day is today's stock less every
// later change, the opening stock the closing less that day's movement.
json day_list(const Store& store, const std::string& scope, const json& body) {
  // Non-string dates become empty and fail is_day, so both dates are required.
  const std::string from =
      body.value("fromDate", json()).is_string() ? body["fromDate"].get<std::string>() : "";
  const std::string to =
      body.value("toDate", json()).is_string() ? body["toDate"].get<std::string>() : "";
  if (!is_day(from) || !is_day(to)) throw ApiError(400, "fromDate 和 toDate 必须是 YYYY-MM-DD");
  // Dates of this fixed format compare correctly as text.
  if (from > to) throw ApiError(400, "开始日期不能晚于结束日期");
  // The span in whole days must stay under 366, so from and to may be at most 365 days apart.
  if ((parse_iso(to) - parse_iso(from)) / 86400 >= kMaxDayListDays) {
    throw ApiError(400, "日期范围不能超过 366 天");
  }
  auto size = optional_integer(body, "pageSize");
  if (size && (*size < 1 || *size > 500)) throw ApiError(400, "pageSize 必须在 1 到 500 之间");
  // The limit is 200 when pageSize is absent and at most 500; it applies after the sort, across
  // all rows.
  const std::size_t limit = size ? static_cast<std::size_t>(*size) : 200;
  const std::string warehouse = optional_string(body, "warehouseId").value_or("");

  struct Day {
    double in = 0, out = 0;
  };
  std::map<std::string, std::map<std::string, Day>> moves;  // row id → day → movement
  store.scan(kRecordCollection, scope, [&](const json& record) {
    const std::string day = text(record, "createdAt").substr(0, 10);
    // onHandChange is used when present, otherwise changeQty; a positive change adds to the day's
    // in and a negative one to its out, both as magnitudes.
    const double change =
        record.contains("onHandChange") ? num(record, "onHandChange") : num(record, "changeQty");
    Day& d = moves[ledger_row_id(text(record, "warehouseId"), text(record, "skuId"))][day];
    (change >= 0 ? d.in : d.out) += std::fabs(change);
    return true;
  });
  json out = json::array();
  // Rows with no records on any day are skipped.
  for (const auto& row : ledger_rows(store, scope, warehouse)) {
    auto found = moves.find(text(row, "id"));
    if (found == moves.end()) continue;
    // The walk starts from the row's current onHand as the closing stock of its newest day with
    // records.
    double closing = num(row, "onHand");
    // Walk back from the newest day, undoing each day's movement.
    for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
      const auto& [day, d] = *it;
      // Example: onHand 50 now, the newest day has out 5 and the day before has in 10: the newest
      // day opens at 55, and the day before closes at 55 and opens at 45.
      const double opening = closing - d.in + d.out;
      // Days outside the range still move closing back, so the days inside it get correct figures.
      if (day >= from && day <= to) {
        json snapshot{{"id", day + "|" + text(row, "id")},
                      {"snapshotDate", day},
                      {"skuId", row["skuId"]},
                      {"skuCode", text(row, "skuCode")},
                      {"warehouseId", row["warehouseId"]},
                      {"warehouseName", text(row, "warehouseName")},
                      {"openingQty", opening},
                      {"inQty", d.in},
                      {"outQty", d.out},
                      {"closingQty", closing},
                      {"inventoryValue", nullptr}};
        if (auto unit = maybe_num(row, "unitCost"))
          snapshot["inventoryValue"] = amount(closing * *unit);
        out.push_back(std::move(snapshot));
      }
      closing = opening;
    }
  }
  // Newest days first; within one day the scan order of rows is kept.
  std::stable_sort(out.begin(), out.end(), [](const json& a, const json& b) {
    return a["snapshotDate"].get<std::string>() > b["snapshotDate"].get<std::string>();
  });
  if (out.size() > limit) out.erase(out.begin() + static_cast<std::ptrdiff_t>(limit), out.end());
  return out;
}

// Amazon inventory snapshots of the enterprise's shops; a shop it does not have is refused.
json amazon_snapshots(const Store& store, const std::string& scope, const std::string& shopId) {
  std::vector<json> items;
  std::set<std::string> shops;
  store.scan(kSnapshots, scope, [&](const json& item) {
    // The known shops are those with at least one snapshot in the scope, so any other shopId is
    // refused with 403.
    shops.insert(text(item, "shopId"));
    if (shopId.empty() || text(item, "shopId") == shopId) items.push_back(item);
    return true;
  });
  if (!shopId.empty() && !shops.count(shopId)) throw ApiError(403, "没有此店铺的库存查看权限");
  std::reverse(items.begin(), items.end());  // seed order
  std::string updated;
  std::map<std::pair<std::string, std::string>, std::set<std::string>> pools;
  for (const auto& item : items) {
    // The reply's updatedAt is the latest of the items' values compared as text, and null when
    // none has one.
    updated = std::max(updated, text(item, "updatedAt"));
    pools[{text(item, "shopId"), text(item, "sku")}].insert(text(item, "marketplaceId"));
  }
  // One SKU of a shop sold on several marketplaces draws on one shared pool.
  int ambiguous = 0;
  // Counts the shop and SKU pairs seen on more than one marketplace.
  for (const auto& [key, marketplaces] : pools) ambiguous += marketplaces.size() > 1 ? 1 : 0;
  const std::size_t count = items.size();
  json kept = json::array();
  // Only the first 100 items are sent, while the message and snapshotCount give the full count and
  // truncated marks the cut.
  for (std::size_t i = 0; i < count && i < kMaxSnapshotItems; ++i) kept.push_back(items[i]);
  return {{"message", count ? "已返回 " + std::to_string(count) + " 条 Amazon 库存快照"
                            : "暂无 Amazon 库存快照"},
          {"updatedAt", updated.empty() ? json(nullptr) : json(updated)},
          {"items", kept},
          {"truncated", count > kMaxSnapshotItems},
          {"snapshotCount", count},
          {"ambiguousPools", ambiguous},
          {"status", "ok"}};
}

// ---- operations ----

std::string required_id(const json& body, const char* key) {
  // warehouseId and skuId fail with the same message, which asks for both.
  auto it = body.find(key);
  if (it == body.end() || !it->is_string() || it->get<std::string>().empty()) {
    throw ApiError(400, "请选择仓库和 SKU");
  }
  return it->get<std::string>();
}

// Accepts a JSON integer, or a float with no fractional part and a size under 1e12, then requires
// a value from minimum to 1e9; 3.0 passes, 3.5 and 2e9 fail, and so does a missing key.
long long whole_number(const json& body, const char* key, long long minimum, const char* label) {
  auto it = body.find(key);
  const bool whole = it != body.end() && (it->is_number_integer() ||
                                          (it->is_number_float() &&
                                           std::floor(it->get<double>()) == it->get<double>() &&
                                           std::fabs(it->get<double>()) < 1e12));
  if (!whole || it->get<double>() < static_cast<double>(minimum) || it->get<double>() > 1e9) {
    throw ApiError(400, std::string(label) + "必须是不小于 " + std::to_string(minimum) + " 的整数");
  }
  return static_cast<long long>(it->get<double>());
}

// One ledger operation: its route name, the changeType given to the ledger change, and how a
// quantity turns into field deltas.
struct Operation {
  const char* name;
  const char* changeType;
  // The deltas for quantity q (the target for adjust, given the current available quantity).
  std::function<std::map<std::string, double>(const json& body, double q, double current)> deltas;
};

const std::vector<Operation>& operations() {
  // Each entry becomes a POST route named after it; the deltas name ledger fields, for example
  // transfer-out of 4 moves 4 from quantity to transferInTransit.
  static const std::vector<Operation> all = {
      {"receive", "inbound",
       [](const json& body, double q, double) -> std::map<std::string, double> {
         if (body.contains("toQc") && !body["toQc"].is_null() && !body["toQc"].is_boolean()) {
           throw ApiError(400, "字段 toQc 必须是布尔值");
         }
         // Receiving with toQc true books the stock as pending quality check instead of available.
         return {{body.value("toQc", false) ? "pendingQc" : "quantity", q}};
       }},
      {"qc", "adjust",
       [](const json& body, double q, double) -> std::map<std::string, double> {
         // result defaults to pass; a non-string becomes an empty string and is therefore refused.
         const std::string result =
             body.value("result", json("pass")).is_string() ? body.value("result", "pass") : "";
         if (result != "pass" && result != "reject")
           throw ApiError(400, "质检结果必须是 pass 或 reject");
         return {{"pendingQc", -q}, {result == "pass" ? "quantity" : "defective", q}};
       }},
      {"defective-to-available", "adjust",
       [](const json&, double q, double) -> std::map<std::string, double> {
         return {{"defective", -q}, {"quantity", q}};
       }},
      {"transfer-out", "transfer_out",
       [](const json&, double q, double) -> std::map<std::string, double> {
         return {{"quantity", -q}, {"transferInTransit", q}};
       }},
      {"transfer-in", "transfer_in",
       [](const json&, double q, double) -> std::map<std::string, double> {
         return {{"transferInTransit", -q}, {"quantity", q}};
       }},
      {"adjust", "adjust",
       [](const json&, double target, double current) -> std::map<std::string, double> {
         // A target of 10 with 7 available gives +3; a target of 4 gives -3.
         return {{"quantity", target - current}};
       }},
  };
  return all;
}

std::string operator_name(const App& app, const Principal& who) {
  const User* user = app.accounts.user_by_id(who.userId);
  // Falls back to the user id when the user is not found or has no display name.
  return user && !user->displayName.empty() ? user->displayName : who.userId;
}

json run_operation(App& app, const Principal& who, const Operation& op, const json& body) {
  // The operation works in the caller's organisation.
  const std::string& scope = who.orgId;
  LedgerChange change;
  change.warehouseId = required_id(body, "warehouseId");
  change.skuId = required_id(body, "skuId");
  if (auto shelf = optional_string(body, "shelfId")) change.shelfId = *shelf;
  optional_string(body, "reason");
  change.changeType = op.changeType;
  change.operatorName = operator_name(app, who);
  const std::string row_id = ledger_row_id(change.warehouseId, change.skuId);
  const bool adjust = std::string(op.name) == "adjust";
  // adjust takes a targetQuantity of 0 or more; every other operation takes a quantity of at least
  // 1.
  const double q = adjust
                       ? static_cast<double>(whole_number(body, "targetQuantity", 0, "目标可用数"))
                       : static_cast<double>(whole_number(body, "quantity", 1, "数量"));
  // The available quantity is read before the change, 0 when the row does not exist yet; only
  // adjust uses it.
  const double current =
      num(app.store.get(kLedgerCollection, scope, row_id).value_or(json::object()), "quantity");
  change.deltas = op.deltas(body, q, current);
  // A single change is applied, and the row is read back afterwards so the reply shows the new
  // counts.
  apply_ledger_changes(app.store, scope, {change});
  return app.store.get(kLedgerCollection, scope, row_id).value_or(json::object());
}

// Cost entry: only the fields sent change.
json enter_costs(App& app, const Principal& who, const json& body) {
  const std::string warehouse = required_id(body, "warehouseId");
  const std::string sku = required_id(body, "skuId");
  json costs = json::object();
  // Each cost key is optional and null is ignored; a value that is present must be a finite number
  // of 0 or more.
  for (const char* key : {"purchaseUnitCost", "unitFee", "landedCost", "unitCost"}) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) continue;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是不小于 0 的数字");
    }
    costs[key] = it->get<double>();
  }
  if (costs.empty()) throw ApiError(400, "请至少填写一项成本");
  auto row =
      app.store.update(kLedgerCollection, who.orgId, ledger_row_id(warehouse, sku), [&](json& doc) {
        doc.update(costs);
        doc["updatedAt"] = iso_now();
      });
  if (!row) throw ApiError(404, "该仓库没有此 SKU 的库存，无法补录成本");
  return *row;
}

}  // namespace

// Ledger and records are exposed as generic list collections; the routes below add the derived
// views and the operations.
std::vector<CollectionDecl> inventory_collections() { return {ledger(), records()}; }

void add_inventory_routes(App& app) {
  const std::string base = "/vezade/inventory";
  route(app, "GET", base + "/stock-age", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    const std::string& scope = c.scope();
    return json{{"data", stock_age(app.store, scope, c.query("warehouseId"))}};
  });
  route(app, "GET", base + "/replenish-dashboard", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return replenish_dashboard(app.store, c.scope()); });
  route(app, "GET", base + "/compare", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return compare(app.store, c.scope()); });
  route(app, "GET", base + "/alerts", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    return json{{"data", derive_stock_alerts(app.store, c.scope())}};
  });
  route(app, "GET", base + "/restock", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return restock_hints(app.store, c.scope()); });
  route(app, "GET", base + "/amazon-snapshots", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          return amazon_snapshots(app.store, scope, c.query("shopId"));
        });
  // op refers to an element of the static vector in operations(), which lives for the whole
  // program, so capturing it by reference stays valid.
  for (const auto& op : operations()) {
    route(app, "POST", base + "/" + op.name, Access::Enterprise, Body::Object,
          [&app, &op](Call& c) -> Reply {
            const Principal& who = c.who;
            json row = run_operation(app, who, op, c.body);
            return json{{"ok", true}, {"row", row}};
          });
  }
  route(app, "POST", base + "/cost", Access::Enterprise, Body::Object, [&app](Call& c) -> Reply {
    const Principal& who = c.who;
    json row = enter_costs(app, who, c.body);
    return json{{"ok", true}, {"row", row}};
  });
  // day-list sits under the warehouse records path but is computed here from the ledger rows and
  // the records.
  route(app, "POST", "/vezade/warehouse/inventory-records/day-list", Access::Enterprise,
        Body::Object, [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          return day_list(app.store, scope, c.body);
        });
}

}  // namespace velmor::sandbox
