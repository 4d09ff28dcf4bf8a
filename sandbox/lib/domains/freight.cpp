// First-leg freight: containers, first-leg orders with their cost lines and goods lines, and the
// allocation of the order's costs over its goods lines by weight, volume or quantity.
#include <cmath>
#include <regex>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// Collection names used both in the declarations and in direct store lookups, so an order's
// containerId is checked against the same collection the container routes write to.
constexpr const char* kContainers = "freight_containers";
constexpr const char* kOrders = "freight_orders";

// The only cost types clean_cost_items accepts; any other costType, a missing one included,
// rejects the whole list.
const std::set<std::string>& cost_types() {
  static const std::set<std::string> all = {"sea_freight", "customs", "misc", "inland",
                                            "insurance"};
  return all;
}

// Reads a number leniently: a missing key or a non-number gives 0, so stored lines that lack a
// field add nothing to sums or shares.
double number_of(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Rounds to cents with std::round, for example 10.0 / 3 gives 3.33.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// A number ≥ 0 of a line (missing counts as 0); `what` names the line in the message.
double line_number(const json& line, const char* key, const std::string& what) {
  auto it = line.find(key);
  if (it == line.end() || it->is_null()) return 0;
  // Strings, booleans, NaN, infinity and negatives are refused with a 400 naming the line and the
  // key; null was already treated as missing above.
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
    throw ApiError(400, what + " 的 " + key + " 必须是不小于 0 的数字");
  }
  return it->get<double>();
}

// Copies an optional text field into a cleaned line: absent or null leaves it out, a non-string is
// a 400, and an empty string is dropped, so stored lines carry only non-empty text.
void copy_text(const json& from, json& to, const char* key, const std::string& what) {
  auto it = from.find(key);
  if (it == from.end() || it->is_null()) return;
  if (!it->is_string()) throw ApiError(400, what + " 的 " + key + " 必须是文本");
  if (!it->get_ref<const std::string&>().empty()) to[key] = *it;
}

// Type check only: each listed key may be absent or null, otherwise it must be a string; presence
// is enforced separately through required.
void require_texts(const json& body, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
}

// Container records start in status planning, need a containerNo and cannot be changed through the
// generic update.
CollectionDecl containers() {
  CollectionDecl decl;
  decl.name = kContainers;
  decl.path = "/vezade/freight/containers";
  decl.idPrefix = "fc-";
  decl.shape = ListShape::Array;
  decl.initialStatus = "planning";
  decl.required = {"containerNo"};
  decl.canUpdate = false;
  decl.validate = [](const json& body, const json*, const HookContext&) {
    require_texts(body, {"containerNo", "vesselName", "voyageNo", "originPort", "destinationPort",
                         "remark", "eta"});
    // The eta must begin with four, two and two digits joined by hyphens and may carry anything
    // after, so a full timestamp also passes; digit ranges are not checked.
    static const std::regex date(R"(\d{4}-\d{2}-\d{2}.*)");
    const std::string eta = text_of(body, "eta");
    if (!eta.empty() && !std::regex_match(eta, date)) throw ApiError(400, "eta 必须是日期");
  };
  return decl;
}

// Orders start as drafts and have no generic update; their cost and goods lists change only
// through the replace routes below.
CollectionDecl orders() {
  CollectionDecl decl;
  decl.name = kOrders;
  decl.path = "/vezade/freight/orders";
  decl.idPrefix = "fo-";
  decl.shape = ListShape::Array;
  decl.initialStatus = "draft";
  decl.filters = {{"containerId", {}, Match::Exact}};
  decl.required = {"orderNo"};
  decl.canUpdate = false;
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    require_texts(body, {"orderNo", "containerId", "destination", "currency", "remark"});
    const std::string container = text_of(body, "containerId");
    // A non-empty containerId must name a container in the same scope; an empty one skips the
    // check.
    if (!container.empty() && !ctx.store.get(kContainers, ctx.scope, container)) {
      throw ApiError(400, "货柜不存在: " + container);
    }
  };
  // Fills defaults on the order so readers can count on a currency and both arrays: CNY and empty
  // costItems and items when they are absent.
  decl.compute = [](json& order, const HookContext&) {
    if (text_of(order, "currency").empty()) order["currency"] = "CNY";
    if (!order.contains("costItems")) order["costItems"] = json::array();
    if (!order.contains("items")) order["items"] = json::array();
  };
  return decl;
}

// One total per cost type, in the order the types first appear, and the grand total.
json cost_summary(const json& cost_items) {
  json items = json::array();
  double grand = 0;
  for (const auto& line : cost_items) {
    const std::string type = text_of(line, "costType");
    const double amount = number_of(line, "amount");
    grand += amount;
    bool found = false;
    // The linear search keeps first-appearance order; each type is pushed only once, so at most
    // one entry matches.
    for (auto& entry : items) {
      if (entry["costType"] == type) {
        // Running totals per type are rounded to cents at each step, while grand is summed raw and
        // rounded once at the end.
        entry["amount"] = round2(entry["amount"].get<double>() + amount);
        found = true;
      }
    }
    if (!found) items.push_back({{"costType", type}, {"amount", round2(amount)}});
  }
  return {{"grandTotal", round2(grand)}, {"items", items}};
}

// Loads the order named by the id path parameter within the caller's scope, or answers 404.
json order_of(const App& app, const Call& c) {
  auto order = app.store.get(kOrders, c.scope(), c.param("id"));
  if (!order) throw ApiError(404, "头程单不存在");
  return *order;
}

// Splits the stored order into its head fields and its two lists, and adds cost totals computed on
// each read rather than stored.
json detail(const json& order) {
  json head = order;
  head.erase("costItems");
  head.erase("items");
  const json costs = order.value("costItems", json::array());
  return {{"order", head},
          {"costItems", costs},
          {"items", order.value("items", json::array())},
          {"costSummary", cost_summary(costs)}};
}

// Both replace routes take the whole new list as body.items; an empty array is accepted and clears
// the list.
json read_lines(const json& body) {
  auto it = body.find("items");
  if (it == body.end() || !it->is_array()) throw ApiError(400, "items 必须是数组");
  return *it;
}

// Every cost line is validated before anything is saved, so one bad line leaves the stored list
// untouched; keys other than costType, amount, vendor and remark are dropped.
json clean_cost_items(const json& lines) {
  json out = json::array();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const json& line = lines[i];
    const std::string what = "第 " + std::to_string(i + 1) + " 行费用";
    if (!line.is_object()) throw ApiError(400, what + " 必须是对象");
    const std::string type = text_of(line, "costType");
    if (!cost_types().count(type)) throw ApiError(400, what + " 的费用类型无效");
    json clean = {{"costType", type}, {"amount", line_number(line, "amount", what)}};
    copy_text(line, clean, "vendor", what);
    copy_text(line, clean, "remark", what);
    out.push_back(std::move(clean));
  }
  return out;
}

json clean_goods_items(const json& lines, const std::string& order_id) {
  json out = json::array();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const json& line = lines[i];
    const std::string what = "第 " + std::to_string(i + 1) + " 行明细";
    if (!line.is_object()) throw ApiError(400, what + " 必须是对象");
    // Item ids are rebuilt from the order id and the 1-based position, so for order O the second
    // line becomes O-2, and every replacement renumbers the lines.
    json clean = {{"itemId", order_id + "-" + std::to_string(i + 1)},
                  {"quantity", line_number(line, "quantity", what)},
                  {"weightKg", line_number(line, "weightKg", what)},
                  {"volumeM3", line_number(line, "volumeM3", what)}};
    for (const char* key : {"sku", "fnsku", "asin"}) copy_text(line, clean, key, what);
    out.push_back(std::move(clean));
  }
  return out;
}

// Replaces one of the order's lists and answers the new detail.
Reply replace_lines(App& app, Call& c, const char* field) {
  // The order is read first, to answer 404 before the body is checked and to get the id the goods
  // lines are numbered from.
  const json order = order_of(app, c);
  const json lines = read_lines(c.body);
  const json clean = std::string(field) == "costItems"
                         ? clean_cost_items(lines)
                         : clean_goods_items(lines, text_of(order, "id"));
  // The cleaned list replaces the old one wholesale; an empty result of the update is also
  // answered with 404.
  auto saved = app.store.update(kOrders, c.scope(), c.param("id"), [&](json& doc) {
    doc[field] = clean;
    doc["updatedAt"] = iso_now();
  });
  if (!saved) throw ApiError(404, "头程单不存在");
  return detail(*saved);
}

// Maps the basis name to the goods-line field it weighs by; any other basis is a 400.
const char* basis_field(const std::string& basis) {
  if (basis == "weight") return "weightKg";
  if (basis == "volume") return "volumeM3";
  if (basis == "quantity") return "quantity";
  throw ApiError(400, "basis 必须是 weight、volume 或 quantity");
}

// Splits the order's grand total over its goods lines in proportion to the chosen field, weight by
// default. Example: a total of 100 by weight over lines of 3 kg and 1 kg gives shares 0.75 and
// 0.25 and parts 75 and 25; with 10 units the first line's unit cost is 7.5.
json allocate(App& app, Call& c) {
  const json order = order_of(app, c);
  const std::string basis = optional_string(c.body, "basis").value_or("weight");
  const char* field = basis_field(basis);
  const json items = order.value("items", json::array());
  const json summary = cost_summary(order.value("costItems", json::array()));
  // All three totals are summed whatever the basis, since the reply reports each of them.
  double weight = 0, volume = 0, quantity = 0;
  for (const auto& line : items) {
    weight += number_of(line, "weightKg");
    volume += number_of(line, "volumeM3");
    quantity += number_of(line, "quantity");
  }
  const double total = basis == "weight" ? weight : basis == "volume" ? volume : quantity;
  // A zero total, for example no lines or no weights, would divide by zero, so it is answered with
  // 409.
  if (total <= 0) throw ApiError(409, "明细行的分摊基准合计为 0，无法分摊");
  const double grand = summary["grandTotal"].get<double>();
  json allocations = json::array();
  for (const auto& line : items) {
    const double share = number_of(line, field) / total;
    // Each part is rounded to cents on its own, so parts may not add up to grandTotal: 100 over
    // three equal lines gives 33.33 each, 99.99 in all.
    const double part = round2(grand * share);
    const double qty = number_of(line, "quantity");
    // share keeps six decimals and unit cost four; a line with no quantity gets unit cost 0
    // instead of a division by zero.
    allocations.push_back(
        {{"itemId", text_of(line, "itemId")},
         {"asin", text_of(line, "asin")},
         {"sku", text_of(line, "sku")},
         {"quantity", qty},
         {"weightKg", number_of(line, "weightKg")},
         {"volumeM3", number_of(line, "volumeM3")},
         {"share", std::round(share * 1e6) / 1e6},
         {"allocatedTotal", part},
         {"allocatedUnitCost", qty > 0 ? std::round(part / qty * 1e4) / 1e4 : 0}});
  }
  json result = {{"basis", basis},
                 {"totalBasis", {{"weight", weight}, {"volume", volume}, {"quantity", quantity}}},
                 {"costSummary", summary},
                 {"allocations", allocations}};
  // The result is stored on the order as lastAllocation, replacing any earlier one, and also
  // returned.
  app.store.update(kOrders, c.scope(), c.param("id"), [&](json& doc) {
    doc["lastAllocation"] = result;
    doc["updatedAt"] = iso_now();
  });
  return result;
}

}  // namespace

// Orders validate their containerId against the containers collection.
std::vector<CollectionDecl> freight_collections() { return {containers(), orders()}; }

// Every route works on one order by its id under enterprise access; the two POST list routes
// replace a whole list, and allocate also writes to the order.
void add_freight_routes(App& app) {
  const std::string base = "/vezade/freight/orders/{id}";
  route(app, "GET", base, Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return detail(order_of(app, c)); });
  route(app, "POST", base + "/cost-items", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return replace_lines(app, c, "costItems"); });
  route(app, "POST", base + "/items", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return replace_lines(app, c, "items"); });
  route(app, "POST", base + "/allocate", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return allocate(app, c); });
}

}  // namespace velmor::sandbox
