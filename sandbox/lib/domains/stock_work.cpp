// Warehouse work with its own state machines: picking waves driven line by line through picking,
// sorting, verifying and weighing, and stock-takings whose completion posts the counted differences
// to the inventory ledger as stock-taking gains and losses.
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

// Store collection names; stock_work_collections declares both.
constexpr const char* kWaves = "waves";
constexpr const char* kTakings = "stock_takings";

// Counter shared by wave and stock-taking numbers, seeded from the start time: seconds modulo
// 10,000, times 10. A remainder of 4321 gives 43210, so the next number ends in -43211.
std::atomic<long> next_number{static_cast<long>(std::time(nullptr) % 10000) * 10};

// Builds prefix + UTC day as YYYYMMDD + "-" + the next counter value, for example WV followed by
// the day and -43211.
std::string numbered(const std::string& prefix) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char day[16];
  std::strftime(day, sizeof day, "%Y%m%d", &tm);
  return prefix + day + "-" + std::to_string(++next_number);
}

// A missing or null field reads as empty text; any other value goes through scalar_text.
std::string text(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && !it->is_null() ? scalar_text(*it) : std::string();
}

// Any field that is not a JSON number, including a numeric string, reads as 0.
double num(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Answers 400 rather than 404 because the id comes from the request body: an empty id and an
// unknown warehouse are both bad input.
json require_warehouse(const Call& c, const std::string& id) {
  if (id.empty()) throw ApiError(400, "请选择仓库");
  auto warehouse = c.app.store.get("warehouses", c.scope(), id);
  if (!warehouse) throw ApiError(400, "仓库不存在：" + id);
  return *warehouse;
}

// A quantity of a body: a whole number not below `least`.
long long quantity_of(const json& value, const std::string& what, long long least) {
  // Refuses non-numbers, fractions and values below least. With least 1, 3.0 is accepted as 3,
  // while 2.5 and 0 are refused.
  if (!value.is_number() || std::floor(value.get<double>()) != value.get<double>() ||
      value.get<double>() < static_cast<double>(least))
    throw ApiError(400, what + " 必须是不小于 " + std::to_string(least) + " 的整数");
  return value.get<long long>();
}

// ---- waves ----

// Wave stages in order; "推进阶段" moves one on.
const std::vector<std::string> kStages = {"draft",     "picking",  "sorting",
                                          "verifying", "shipping", "completed"};

// Line action → the status it needs, the status it leaves and the counter it fills.
struct LineStep {
  // Line status the action requires.
  const char* from;
  // Line status the action leaves.
  const char* to;
  // Line field that receives the line's full quantity.
  const char* qty;
};
const std::map<std::string, LineStep> kLineSteps = {
    {"pick", {"pending", "picked", "pickedQty"}},
    {"sort", {"picked", "sorted", "sortedQty"}},
    {"verify", {"sorted", "verified", "verifiedQty"}},
    {"weigh", {"verified", "shipped", "shippedQty"}}};

// Sums each counter over all lines into the wave totals as doubles and stamps updatedAt. It is run
// after every change so the totals follow the lines.
void count_wave(json& wave) {
  double total = 0, picked = 0, sorted = 0, verified = 0, shipped = 0;
  for (const auto& line : wave["items"]) {
    total += num(line, "quantity");
    picked += num(line, "pickedQty");
    sorted += num(line, "sortedQty");
    verified += num(line, "verifiedQty");
    shipped += num(line, "shippedQty");
  }
  wave["totalItems"] = total;
  wave["pickedItems"] = picked;
  wave["sortedItems"] = sorted;
  wave["verifiedItems"] = verified;
  wave["shippedItems"] = shipped;
  wave["updatedAt"] = iso_now();
}

// Every line is checked before anything is stored, so one bad line refuses the whole wave. Line
// ids are positional: wl-1, wl-2 and so on.
json create_wave(Call& c) {
  const std::string warehouseId = optional_string(c.body, "warehouseId").value_or("");
  require_warehouse(c, warehouseId);
  auto items = c.body.find("items");
  if (items == c.body.end() || !items->is_array() || items->empty())
    throw ApiError(400, "波次至少需要一行");
  json lines = json::array();
  for (const auto& item : *items) {
    const std::string sku = item.is_object() ? text(item, "skuId") : "";
    if (sku.empty()) throw ApiError(400, "请填写 SKU");
    // A missing quantity becomes null and is refused; each line needs a whole number of at least
    // 1.
    const long long qty = quantity_of(item.value("quantity", json(nullptr)), "quantity", 1);
    lines.push_back({{"id", "wl-" + std::to_string(lines.size() + 1)},
                     {"skuId", sku},
                     {"quantity", qty},
                     {"status", "pending"},
                     {"pickedQty", 0},
                     {"sortedQty", 0},
                     {"verifiedQty", 0},
                     {"shippedQty", 0}});
  }
  json wave{{"waveNo", numbered("WV")},
            {"warehouseId", warehouseId},
            {"status", "draft"},
            {"items", lines},
            {"createdAt", iso_now()}};
  count_wave(wave);
  auto id = c.app.store.insert(kWaves, c.scope(), "", "wave-", wave);
  // Read back after the insert so the answer carries the id the store assigned.
  return *c.app.store.get(kWaves, c.scope(), *id);
}

// The edit and the recount run inside the same update callback, so the stored totals always match
// the edited lines. An unknown wave answers 404.
json change_wave(Call& c, const std::function<void(json&)>& edit) {
  auto wave = c.app.store.update(kWaves, c.scope(), c.param("id"), [&](json& doc) {
    edit(doc);
    count_wave(doc);
  });
  if (!wave) throw ApiError(404, "波次不存在");
  return *wave;
}

// draft is refused because start leaves it, and completed is the last stage. Any other known stage
// moves to the next one, so picking becomes sorting and shipping becomes completed. Line statuses
// are not checked here.
void advance(json& wave) {
  const std::string status = text(wave, "status");
  auto at = std::find(kStages.begin(), kStages.end(), status);
  if (status == "draft" || status == "completed" || at == kStages.end())
    throw ApiError(409, "当前状态不能推进：" + status);
  wave["status"] = *(at + 1);
}

// Moves one line a single step. The line must be in the action's from status, and the counter gets
// the full quantity, so there are no partial steps. Line actions are allowed in any stage between
// draft and completed, whatever the wave stage is.
void step_line(json& wave, const std::string& itemId, const std::string& action) {
  auto step = kLineSteps.find(action);
  if (step == kLineSteps.end()) throw ApiError(400, "action 必须是 pick、sort、verify 或 weigh");
  const std::string status = text(wave, "status");
  if (status == "draft" || status == "completed")
    throw ApiError(409, status == "draft" ? "波次尚未开始" : "波次已完成");
  // Walks by index because sorting names the slot after the line's 1-based position: the third
  // line gets S-3.
  for (std::size_t i = 0; i < wave["items"].size(); ++i) {
    json& line = wave["items"][i];
    if (text(line, "id") != itemId) continue;
    if (text(line, "status") != step->second.from)
      throw ApiError(409, "明细状态为 " + text(line, "status") + "，不能执行 " + action);
    line["status"] = step->second.to;
    line[step->second.qty] = line["quantity"];
    if (action == "sort") line["slotNo"] = "S-" + std::to_string(i + 1);
    return;
  }
  // Reached only when no line has the given id.
  throw ApiError(404, "波次明细不存在");
}

void add_wave_routes(App& app) {
  const std::string base = "/vezade/wave";
  route(app, "POST", base, Access::Enterprise, Body::Object,
        [](Call& c) -> Reply { return Reply(201, create_wave(c)); });
  // Only a draft wave can start, and it goes straight to picking.
  route(app, "POST", base + "/{id}/start", Access::Enterprise, Body::Json, [](Call& c) -> Reply {
    return change_wave(c, [](json& w) {
      if (text(w, "status") != "draft") throw ApiError(409, "只有待开始的波次可以开始");
      w["status"] = "picking";
    });
  });
  route(app, "POST", base + "/{id}/advance", Access::Enterprise, Body::Json,
        [](Call& c) -> Reply { return change_wave(c, advance); });
  route(app, "POST", base + "/{id}/items/{itemId}", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply {
          // A missing action becomes empty and step_line answers 400.
          const std::string action = optional_string(c.body, "action").value_or("");
          return change_wave(c, [&](json& w) { step_line(w, c.param("itemId"), action); });
        });
}

// ---- stock-takings ----

const std::vector<std::string> kScopes = {"full", "shelf", "sku_subset"};

// The system quantities of a warehouse, one count line per SKU the ledger holds there.
json ledger_lines(const Store& store, const std::string& scope, const std::string& warehouseId) {
  // One count line per ledger row of the warehouse, with id stl-<skuId>. countedQty and variance
  // start null. A warehouse without ledger rows gives an empty list.
  json lines = json::array();
  store.scan(kLedgerCollection, scope, [&](const json& row) {
    if (text(row, "warehouseId") != warehouseId) return true;
    lines.push_back({{"id", "stl-" + text(row, "skuId")},
                     {"skuId", text(row, "skuId")},
                     {"sku", text(row, "skuCode")},
                     {"skuName", text(row, "skuName")},
                     {"expectedQty", num(row, "quantity")},
                     {"countedQty", nullptr},
                     {"variance", nullptr}});
    return true;
  });
  // Sorted by SKU code text, so the count sheet has a stable order.
  std::sort(lines.begin(), lines.end(),
            [](const json& a, const json& b) { return text(a, "sku") < text(b, "sku"); });
  return lines;
}

// For counted lines, variance is counted − expected: expected 10 and counted 7 give −3, which
// counts as one variance. Uncounted lines get variance null.
void count_taking(json& taking) {
  int counted = 0, variances = 0;
  for (auto& line : taking["items"]) {
    if (line["countedQty"].is_number()) {
      ++counted;
      line["variance"] = num(line, "countedQty") - num(line, "expectedQty");
      if (num(line, "variance") != 0) ++variances;
    } else {
      line["variance"] = nullptr;
    }
  }
  taking["totalSkus"] = taking["items"].size();
  taking["countedSkus"] = counted;
  taking["varianceCount"] = variances;
  taking["updatedAt"] = iso_now();
}

json require_taking(const Call& c) {
  auto taking = c.app.store.get(kTakings, c.scope(), c.param("id"));
  if (!taking) throw ApiError(404, "盘点单不存在");
  return *taking;
}

// The status check runs inside the update callback, on the stored document the edit then changes.
// A status outside from answers 409, and an unknown id answers 404.
json change_taking(Call& c, const std::vector<std::string>& from,
                   const std::function<void(json&)>& edit) {
  auto taking = c.app.store.update(kTakings, c.scope(), c.param("id"), [&](json& doc) {
    const std::string status = text(doc, "status");
    if (std::find(from.begin(), from.end(), status) == from.end())
      throw ApiError(409, "盘点单状态为 " + status + "，不能执行此操作");
    edit(doc);
    count_taking(doc);
  });
  if (!taking) throw ApiError(404, "盘点单不存在");
  return *taking;
}

// The scope is only recorded; the lines always come from the whole warehouse ledger.
json create_taking(Call& c) {
  const std::string warehouseId = optional_string(c.body, "warehouseId").value_or("");
  const json warehouse = require_warehouse(c, warehouseId);
  const std::string scope = optional_string(c.body, "scope").value_or("full");
  if (std::find(kScopes.begin(), kScopes.end(), scope) == kScopes.end())
    throw ApiError(400, "scope 必须是 full、shelf 或 sku_subset");
  json taking{{"takingNo", numbered("ST")},
              {"warehouseId", warehouseId},
              {"warehouseName", text(warehouse, "name")},
              {"scope", scope},
              {"status", "draft"},
              {"items", ledger_lines(c.app.store, c.scope(), warehouseId)},
              {"createdAt", iso_now()}};
  // Notes are stored only when given as a non-empty string.
  if (auto notes = optional_string(c.body, "notes"); notes && !notes->empty())
    taking["notes"] = *notes;
  count_taking(taking);
  auto id = c.app.store.insert(kTakings, c.scope(), "", "stk-", taking);
  return *c.app.store.get(kTakings, c.scope(), *id);
}

// Fresh system quantities (`lines`, read from the ledger before the store's write lock is taken);
// counted values stay with their SKU.
void reload_inventory(json lines, json& taking) {
  // Saved counts are keyed by skuId. A SKU that has left the ledger loses its count, and a new SKU
  // arrives with countedQty null.
  std::map<std::string, json> counted;
  for (const auto& line : taking["items"]) counted[text(line, "skuId")] = line["countedQty"];
  for (auto& line : lines) {
    auto kept = counted.find(text(line, "skuId"));
    if (kept != counted.end()) line["countedQty"] = kept->second;
  }
  taking["items"] = lines;
}

// Saves the sent counts; `countedQty` null clears a count saved before. A negative or fractional
// count, or a SKU the stock-taking does not hold, refuses the whole submission.
void submit_counts(json& taking, const json& body) {
  // Every item is checked and collected before any line changes. When the same skuId is sent
  // twice, the later item wins.
  auto items = body.find("items");
  if (items == body.end() || !items->is_array()) throw ApiError(400, "items 必须是数组");
  std::map<std::string, json> sent;
  for (const auto& item : *items) {
    const std::string sku = item.is_object() ? text(item, "skuId") : "";
    if (sku.empty()) throw ApiError(400, "每行需要 skuId");
    const json counted = item.value("countedQty", json(nullptr));
    if (!counted.is_null()) quantity_of(counted, "countedQty", 0);
    sent[sku] = counted;
  }
  for (auto& line : taking["items"]) {
    auto hit = sent.find(text(line, "skuId"));
    if (hit == sent.end()) continue;
    line["countedQty"] = hit->second;
    sent.erase(hit);
  }
  // Sent SKUs that matched a line were erased above, so anything left names a SKU the stock-taking
  // does not hold.
  if (!sent.empty()) throw ApiError(400, "盘点单不含 SKU：" + sent.begin()->first);
  bool any = false;
  for (const auto& line : taking["items"]) any = any || line["countedQty"].is_number();
  // A single count moves the taking to reviewing, and no counts leave it in counting, even when it
  // was still a draft.
  taking["status"] = any ? "reviewing" : "counting";
}

// The ledger changes of a completed stock-taking: counted − system quantity per counted line.
std::vector<LedgerChange> taking_changes(const json& taking, const std::string& who) {
  // Uncounted lines and lines whose count equals the system quantity produce no change. Expected
  // 10 and counted 12 give +2 as taking_gain; counted 7 gives −3 as taking_loss.
  std::vector<LedgerChange> changes;
  for (const auto& line : taking["items"]) {
    if (!line["countedQty"].is_number()) continue;
    const double diff = num(line, "countedQty") - num(line, "expectedQty");
    if (diff == 0) continue;
    LedgerChange change;
    change.warehouseId = text(taking, "warehouseId");
    change.skuId = text(line, "skuId");
    change.changeType = diff > 0 ? "taking_gain" : "taking_loss";
    change.deltas["quantity"] = diff;
    change.sourceNo = text(taking, "takingNo");
    change.operatorName = who;
    changes.push_back(std::move(change));
  }
  return changes;
}

void add_taking_routes(App& app) {
  const std::string base = "/vezade/warehouse/stock-takings";
  route(app, "POST", base, Access::Enterprise, Body::Object,
        [](Call& c) -> Reply { return Reply(201, create_taking(c)); });
  route(app, "GET", base + "/{id}", Access::Enterprise, Body::None,
        [](Call& c) -> Reply { return require_taking(c); });
  route(app, "POST", base + "/{id}/start", Access::Enterprise, Body::Json, [](Call& c) -> Reply {
    return change_taking(c, {"draft"}, [](json& t) { t["status"] = "counting"; });
  });
  route(app, "POST", base + "/{id}/load-inventory", Access::Enterprise, Body::Json,
        [&app](Call& c) -> Reply {
          // The taking is read first to learn its warehouse, and the ledger is read before
          // change_taking takes the write lock.
          const json taking = require_taking(c);
          json fresh = ledger_lines(app.store, c.scope(), text(taking, "warehouseId"));
          return change_taking(c, {"draft", "counting", "reviewing"},
                               [&](json& t) { reload_inventory(fresh, t); });
        });
  route(app, "POST", base + "/{id}/submit-count", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply {
          return change_taking(c, {"draft", "counting", "reviewing"},
                               [&](json& t) { submit_counts(t, c.body); });
        });
  // Completion is allowed only from reviewing. The ledger changes are posted before the status
  // changes, so a refused ledger post leaves the taking in reviewing.
  RecordAction complete;
  complete.path = base + "/{id}/complete";
  complete.collection = kTakings;
  complete.from = {"reviewing"};
  complete.notFound = "盘点单不存在";
  complete.refused = "只有复核中的盘点单可以完成";
  complete.body = Body::Json;
  complete.run = [](Call& c, const json& taking) -> json {
    // The ledger refuses (400) a loss larger than the stock, and then nothing changes.
    apply_ledger_changes(c.app.store, c.scope(), taking_changes(taking, c.operator_name()));
    // change_taking checks reviewing again as it writes the completed status.
    return change_taking(c, {"reviewing"}, [](json& t) {
      t["status"] = "completed";
      t["completedAt"] = iso_now();
    });
  };
  record_action(app, std::move(complete));
  // Completed or cancelled takings answer 409.
  route(app, "POST", base + "/{id}/cancel", Access::Enterprise, Body::Json, [](Call& c) -> Reply {
    return change_taking(c, {"draft", "counting", "reviewing"},
                         [](json& t) { t["status"] = "cancelled"; });
  });
}

}  // namespace

// Both collections are read-only through the generic routes; every write goes through the routes
// in this file.
std::vector<CollectionDecl> stock_work_collections() {
  CollectionDecl waves;
  waves.name = kWaves;
  waves.path = "/vezade/wave";
  waves.idPrefix = "wave-";
  waves.shape = ListShape::Array;
  waves.canCreate = waves.canUpdate = waves.canDelete = false;

  CollectionDecl takings;
  takings.name = kTakings;
  takings.path = "/vezade/warehouse/stock-takings";
  takings.idPrefix = "stk-";
  takings.lists = {{"POST", "/list", ListShape::Array, true}};
  takings.filters = {{"status", {}, Match::Exact}};
  takings.canCreate = takings.canUpdate = takings.canDelete = false;
  // Answers from the collection's own routes leave out the count lines; the GET route above reads
  // the stored record directly through require_taking.
  takings.present = [](json& t, const HookContext&) { t.erase("items"); };
  return {waves, takings};
}

// Registers the wave routes and the stock-taking routes.
void add_stock_work_routes(App& app) {
  add_wave_routes(app);
  add_taking_routes(app);
}

}  // namespace velmor::sandbox
