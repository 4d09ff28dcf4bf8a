// Smart restock: per SKU the stock of every warehouse (the inventory ledger), what is on its way,
// the average daily sales of the last 30 days (recorded sales plus the ledger's outbound records)
// and from these the days of supply and the quantity to buy. A recompute stores the result as a
// draft replenishment plan; a dry run only answers it.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <map>

#include "app.h"
#include "domains/domains.h"
#include "domains/inventory_ledger.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kPlans = "replenishment_plans";
constexpr const char* kStrategies = "replenishment_strategies";
// Units sold per SKU over the last 30 days, as the shops report them.
constexpr const char* kSales = "sku_sales";
constexpr double kSalesWindowDays = 30;

std::atomic<long> next_id{static_cast<long>(std::time(nullptr) % 100000) * 10};

double num(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string text(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double round2(double v) { return std::round(v * 100) / 100; }

std::time_t parse_iso(const std::string& value) {
  std::tm tm{};
  if (value.size() < 19 || !strptime(value.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &tm))
    return 0;
  return timegm(&tm);
}

struct Strategy {
  double leadTimeDays = 20;  // from order to stock on hand
  double coverDays = 30;     // what the stock should last once it arrives
};

// The default strategy (flagged, else the first stored).
Strategy strategy_of(const Store& store, const std::string& scope) {
  Strategy s;
  bool found = false;
  store.scan(kStrategies, scope, [&](const json& row) {
    if (found && !row.value("isDefault", false)) return true;
    if (row.contains("leadTimeDays") && row["leadTimeDays"].is_number())
      s.leadTimeDays = row["leadTimeDays"];
    if (row.contains("coverDays") && row["coverDays"].is_number()) s.coverDays = row["coverDays"];
    found = true;
    return !row.value("isDefault", false);
  });
  return s;
}

struct SkuFigures {
  std::string skuCode;
  double available = 0, inTransit = 0, sold = 0;
  double reorderGap = 0;  // what the rows at or below their reorder point lack to reach twice it
};

std::map<std::string, SkuFigures> figures_of(const Store& store, const std::string& scope) {
  std::map<std::string, SkuFigures> by_sku;
  store.scan(kLedgerCollection, scope, [&](const json& row) {
    SkuFigures& f = by_sku[text(row, "skuId")];
    f.skuCode = text(row, "skuCode");
    const double available = num(row, "quantity");
    const double coming = num(row, "inboundQuantity") + num(row, "transferInTransit");
    f.available += available;
    f.inTransit += coming;
    if (row.contains("reorderPoint") && row["reorderPoint"].is_number()) {
      const double point = row["reorderPoint"];
      if (available <= point) f.reorderGap += std::max(0.0, point * 2 - available - coming);
    }
    return true;
  });
  store.scan(kSales, scope, [&](const json& row) {
    auto it = by_sku.find(text(row, "skuId"));
    if (it != by_sku.end()) it->second.sold += num(row, "soldLast30Days");
    return true;
  });
  // Goods that left a warehouse in the window count as sold.
  const std::time_t since = std::time(nullptr) - static_cast<std::time_t>(kSalesWindowDays * 86400);
  store.scan(kRecordCollection, scope, [&](const json& record) {
    if (text(record, "changeType") != "outbound" || parse_iso(text(record, "createdAt")) < since)
      return true;
    auto it = by_sku.find(text(record, "skuId"));
    if (it != by_sku.end()) it->second.sold += std::fabs(num(record, "changeQty"));
    return true;
  });
  return by_sku;
}

// The plan items: SKUs whose stock and goods on the way do not last the lead time plus the cover,
// or that sit at or below a reorder point.
json compute_items(const Store& store, const std::string& scope) {
  const Strategy strategy = strategy_of(store, scope);
  json items = json::array();
  for (const auto& [sku, f] : figures_of(store, scope)) {
    const double daily = f.sold / kSalesWindowDays;
    const double target = daily * (strategy.leadTimeDays + strategy.coverDays);
    const double by_sales = std::max(0.0, std::ceil(target - f.available - f.inTransit));
    const double recommended = std::max(by_sales, std::ceil(f.reorderGap));
    if (recommended <= 0) continue;
    json item{{"id", "rpi-" + std::to_string(++next_id)},
              {"skuId", sku},
              {"skuCode", f.skuCode},
              {"currentStock", f.available},
              {"inTransitQty", f.inTransit},
              {"dailyAvgSales", round2(daily)},
              {"recommendedQty", recommended},
              {"status", "pending"}};
    // Without sales the stock lasts indefinitely: no figure.
    if (daily > 0) item["daysOfVezade"] = round2(f.available / daily);
    items.push_back(std::move(item));
  }
  return items;
}

double amount_of(const Store& store, const std::string& scope, const json& items) {
  double total = 0;
  for (const auto& item : items)
    total += num(item, "recommendedQty") *
             default_purchase_price(store, scope, text(item, "skuId")).value_or(0);
  return round2(total);
}

CollectionDecl plans() {
  CollectionDecl decl;
  decl.name = kPlans;
  decl.path = "/vezade/replenishment/plans";
  decl.idPrefix = "rp-";
  decl.shape = ListShape::Array;
  decl.filters = {{"status", {}, Match::Exact}};
  decl.canCreate = false;
  decl.canUpdate = false;
  decl.canDelete = false;
  return decl;
}

CollectionDecl strategies() {
  CollectionDecl decl;
  decl.name = kStrategies;
  decl.path = "/vezade/replenishment/strategies";
  decl.idPrefix = "rs-";
  decl.shape = ListShape::Array;
  decl.required = {"name"};
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.validate = [](const json& body, const json*, const HookContext&) {
    for (const char* key : {"leadTimeDays", "coverDays"}) {
      auto it = body.find(key);
      if (it != body.end() && (!it->is_number() || it->get<double>() < 0))
        throw ApiError(400, std::string(key) + " 必须是不小于 0 的数字");
    }
  };
  return decl;
}

}  // namespace

std::vector<CollectionDecl> replenishment_collections() { return {plans(), strategies()}; }

void add_replenishment_routes(App& app) {
  route(app, "POST", "/vezade/replenishment/recompute", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          const bool dry = optional_bool(c.body, "dryRun").value_or(false);
          std::string name = optional_string(c.body, "planName").value_or("");
          if (name.empty()) name = "manual-" + iso_now().substr(0, 10);
          const json items = compute_items(app.store, c.scope());
          double quantity = 0;
          for (const auto& item : items) quantity += num(item, "recommendedQty");
          json answer{{"dryRun", dry},
                      {"planName", name},
                      {"itemCount", items.size()},
                      {"totalRecommendQty", quantity}};
          if (dry) return answer;
          json plan{{"planName", name},
                    {"status", "draft"},
                    {"recommendTotalQty", quantity},
                    {"recommendTotalAmount", amount_of(app.store, c.scope(), items)},
                    {"currency", "CNY"},
                    {"computedAt", iso_now()},
                    {"items", items},
                    {"createdAt", iso_now()},
                    {"updatedAt", iso_now()}};
          // Computing again the same day replaces that day's draft rather than piling up copies.
          std::string id;
          app.store.scan(kPlans, c.scope(), [&](const json& p) {
            if (text(p, "planName") == name && text(p, "status") == "draft") id = text(p, "id");
            return id.empty();
          });
          if (!id.empty()) {
            app.store.update(kPlans, c.scope(), id, [&](json& p) {
              for (auto& [k, v] : plan.items())
                if (k != "createdAt") p[k] = v;
            });
          } else {
            id = app.store.insert(kPlans, c.scope(), "", "rp-", plan).value_or("");
          }
          answer["planId"] = id;
          return answer;
        });
}

}  // namespace velmor::sandbox
