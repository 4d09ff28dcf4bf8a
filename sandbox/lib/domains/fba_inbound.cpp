// FBA inbound: plans with their shipments, boxes and items, the shipment dashboard and the landed
// cost of a shipment spread over its SKUs by units.
#include <cmath>
#include <map>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "domains/inventory_ledger.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kPlans = "fba_inbound_plans";
constexpr const char* kShipments = "fba_inbound_shipments";
constexpr const char* kBoxes = "fba_inbound_boxes";
constexpr const char* kItems = "fba_inbound_items";
constexpr const char* kAllocations = "fba_landed_cost_allocations";

// Reads a numeric field for the dashboard sums and the ledger maths; a missing, null or
// non-numeric field counts as 0, so bad records add nothing instead of failing the request.
double number_of(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Rounds to cents, e.g. 3.14159 → 314.159 → 314 → 3.14.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// A cost amount of the body: a number ≥ 0 that must be given (an empty field is not a zero cost).
double cost_amount(const json& body, const char* key) {
  // Unlike number_of, a missing key, null, text, NaN, infinity or negative value is rejected with
  // 400, so a forgotten cost is never silently allocated as zero.
  auto it = body.find(key);
  if (it == body.end() || it->is_null() || !it->is_number() || !std::isfinite(it->get<double>()) ||
      it->get<double>() < 0) {
    throw ApiError(400, std::string("字段 ") + key + " 必须是不小于 0 的数字");
  }
  return it->get<double>();
}

// Plans start in "draft", and a "status" query matches planStatus exactly; with update and delete
// off, their status changes only through code outside these endpoints.
CollectionDecl plans() {
  CollectionDecl decl;
  decl.name = kPlans;
  decl.path = "/vezade/fba-inbound/plans";
  decl.idPrefix = "fip-";
  decl.shape = ListShape::Array;
  decl.statusField = "planStatus";
  decl.initialStatus = "draft";
  decl.filters = {{"status", {"planStatus"}, Match::Exact}};
  decl.required = {"planName"};
  decl.canUpdate = false;
  decl.canDelete = false;
  // Only checks types: the three fields may be absent or null but otherwise must be strings; no
  // length or content rule applies.
  decl.validate = [](const json& body, const json*, const HookContext&) {
    for (const char* key : {"planName", "destinationWarehouseCode", "notes"}) {
      if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
        throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
      }
    }
  };
  // The detail (and the list) carry the plan's shipments.
  decl.present = [](json& plan, const HookContext& ctx) {
    // Scans every shipment of the scope for each plan presented, so a list of P plans costs P full
    // shipment scans.
    json shipments = json::array();
    const std::string id = text_of(plan, "id");
    ctx.store.scan(kShipments, ctx.scope, [&](const json& s) {
      if (text_of(s, "planId") == id) shipments.push_back(s);
      return true;
    });
    plan["shipments"] = std::move(shipments);
  };
  return decl;
}

// Shipments, boxes and items are created outside the plan screens; the records are kept as given.
CollectionDecl passthrough(const char* name, const char* path, const char* prefix) {
  // No required fields or validation, and planId and shipmentId queries match exactly; records can
  // be created but never changed or removed here.
  CollectionDecl decl;
  decl.name = name;
  decl.path = path;
  decl.idPrefix = prefix;
  decl.shape = ListShape::Array;
  decl.filters = {{"planId", {}, Match::Exact}, {"shipmentId", {}, Match::Exact}};
  decl.canUpdate = false;
  decl.canDelete = false;
  return decl;
}

// Read-only over HTTP; its rows are written only by allocate_cost.
CollectionDecl allocations() {
  CollectionDecl decl;
  decl.name = kAllocations;
  decl.path = "/vezade/fba-inbound/allocations";
  decl.idPrefix = "lca-";
  decl.shape = ListShape::Array;
  decl.canCreate = false;
  decl.canUpdate = false;
  decl.canDelete = false;
  return decl;
}

// Both statuses count toward inTransitCount and the inTransit list; "delivered" is counted
// separately.
bool on_the_way(const std::string& status) { return status == "in_transit" || status == "shipped"; }

json dashboard(const Store& store, const std::string& scope) {
  json planByStatus = json::object(), shipmentByStatus = json::object();
  json inTransit = json::array();
  int plans = 0, shipments = 0, moving = 0, delivered = 0;
  double boxes = 0, quantity = 0, cost = 0;
  store.scan(kPlans, scope, [&](const json& p) {
    ++plans;
    const std::string s = text_of(p, "planStatus");
    // value(s, 0) yields 0 for a status not seen yet, so the map counts plans per status.
    planByStatus[s] = planByStatus.value(s, 0) + 1;
    return true;
  });
  store.scan(kShipments, scope, [&](const json& s) {
    ++shipments;
    const std::string status = text_of(s, "shipStatus");
    shipmentByStatus[status] = shipmentByStatus.value(status, 0) + 1;
    if (on_the_way(status)) {
      ++moving;
      inTransit.push_back(s);
    }
    if (status == "delivered") ++delivered;
    // Boxes and quantity add up over every shipment, whatever its status.
    boxes += number_of(s, "totalBoxCount");
    quantity += number_of(s, "totalQuantity");
    return true;
  });
  // Sums every allocation record; allocating the same shipment twice counts both totals.
  store.scan(kAllocations, scope, [&](const json& a) {
    cost += number_of(a, "totalCost");
    return true;
  });
  return {{"summary",
           {{"planTotal", plans},
            {"shipmentTotal", shipments},
            {"inTransitCount", moving},
            {"deliveredCount", delivered},
            {"totalBoxes", boxes},
            {"totalQuantity", quantity},
            {"planByStatus", planByStatus},
            {"shipmentByStatus", shipmentByStatus},
            {"totalCost", round2(cost)}}},
          {"inTransit", inTransit}};
}

// The shipment by its id or by Amazon's shipment id (what users copy from Seller Central).
std::optional<json> find_shipment(const Store& store, const std::string& scope,
                                  const std::string& key) {
  // The internal id is tried first; only if it misses is the Amazon id scanned, and returning !hit
  // stops the scan at the first match.
  if (auto s = store.get(kShipments, scope, key)) return s;
  std::optional<json> hit;
  store.scan(kShipments, scope, [&](const json& s) {
    if (text_of(s, "amazonShipmentId") == key) hit = s;
    return !hit;
  });
  return hit;
}

// Spreads the three costs over the shipment's units and writes the unit landed cost back to the
// stock rows of its SKUs (unit cost = purchase cost + fee + landed cost).
json allocate_cost(App& app, const Call& c) {
  // Input is checked before the lookup: a missing shipmentId, then each cost in order, so a bad
  // cost gives 400 even for an unknown shipment.
  const std::string key = optional_string(c.body, "shipmentId").value_or("");
  if (key.empty()) throw ApiError(400, "请填写货件 ID");
  const double freight = cost_amount(c.body, "freight");
  const double customs = cost_amount(c.body, "customs");
  const double misc = cost_amount(c.body, "misc");
  auto shipment = find_shipment(app.store, c.scope(), key);
  if (!shipment) throw ApiError(404, "货件不存在: " + key);
  const std::string shipmentId = text_of(*shipment, "id");
  // Units are summed per SKU over the shipment's items; items without a skuId add no units.
  std::map<std::string, double> units_by_sku;
  app.store.scan(kItems, c.scope(), [&](const json& item) {
    if (text_of(item, "shipmentId") != shipmentId) return true;
    const std::string sku = text_of(item, "skuId");
    if (!sku.empty()) units_by_sku[sku] += number_of(item, "quantity");
    return true;
  });
  double units = 0;
  for (const auto& [sku, n] : units_by_sku) units += n;
  // A shipment with no SKU lines, or only zero quantities, cannot be split, which also keeps the
  // division below from dividing by zero.
  if (units <= 0) throw ApiError(409, "该货件没有 SKU 明细，无法分摊");
  const double total = freight + customs + misc;
  // Rounded to 4 decimals, e.g. 100 + 20 + 5 = 125 over 300 units → 0.416666… → 4166.67 → 4167 →
  // 0.4167.
  const double unit_cost = std::round(total / units * 10000.0) / 10000.0;
  std::vector<std::string> rows;
  // Every ledger row of these SKUs in the scope is matched, not only stock from this shipment; ids
  // are gathered first and updated after the scan ends.
  app.store.scan(kLedgerCollection, c.scope(), [&](const json& row) {
    if (units_by_sku.count(text_of(row, "skuId"))) rows.push_back(text_of(row, "id"));
    return true;
  });
  for (const auto& id : rows) {
    app.store.update(kLedgerCollection, c.scope(), id, [&](json& row) {
      // Overwrites any earlier landed cost with this shipment's figure.
      row["landedCost"] = unit_cost;
      // e.g. purchase 2.5 + fee 0.3 + landed 0.4167 = 3.2167.
      row["unitCost"] =
          std::round((number_of(row, "purchaseUnitCost") + number_of(row, "unitFee") + unit_cost) *
                     10000.0) /
          10000.0;
      row["updatedAt"] = iso_now();
    });
  }
  // allocatedItems is the number of distinct SKUs, allocatedUnits their total quantity.
  json record = {{"shipmentId", shipmentId},
                 {"totalCost", round2(total)},
                 {"freight", freight},
                 {"customs", customs},
                 {"misc", misc},
                 {"allocatedItems", units_by_sku.size()},
                 {"allocatedUnits", units},
                 {"unitLandedCost", unit_cost},
                 {"allocatedBy", c.operator_name()},
                 {"allocatedAt", iso_now()}};
  // An empty id lets the store assign one with the "lca-" prefix; if insert returns none, the
  // reply carries an empty id.
  auto id = app.store.insert(kAllocations, c.scope(), "", "lca-", record);
  record["id"] = id.value_or("");
  return record;
}

}  // namespace

std::vector<CollectionDecl> fba_inbound_collections() {
  return {plans(), passthrough(kShipments, "/vezade/fba-inbound/shipments", "fis-"),
          passthrough(kBoxes, "/vezade/fba-inbound/boxes", "fib-"),
          passthrough(kItems, "/vezade/fba-inbound/items", "fii-"), allocations()};
}

void add_fba_inbound_routes(App& app) {
  // Both routes need enterprise access; the allocation also requires a JSON object body.
  route(app, "GET", "/vezade/fba-inbound/dashboard", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return dashboard(app.store, c.scope()); });
  route(app, "POST", "/vezade/fba-inbound/allocate-cost", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return allocate_cost(app, c); });
}

}  // namespace velmor::sandbox
