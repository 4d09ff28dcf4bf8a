// Stocking plans: purchase and ship plan items, ship plan forms with their approval, ship cycle
// parameters per SKU and the first-leg transit records with their computed duration.
#include <atomic>
#include <cmath>
#include <ctime>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// Keeps stocking plans for an enterprise scope. Plan items are added, listed, summed and removed
// only through hand-written routes, because their collection refuses generic create, update and
// delete. Ship plan forms are created through the generic collection, numbered and defaulted by
// compute, then moved by the done and done-out actions; the detail and export routes read them
// back with each entry's product resolved. Transit records get a durationDays value from their
// start and end times. Sales, MSKU bindings and ship cycle parameters are stored by their own
// routes, the cycle parameters updated in place per SKU, warehouse and transport type.
constexpr const char* kItems = "order_plan_items";
constexpr const char* kForms = "order_plan_forms";
constexpr const char* kCycles = "order_plan_shipcycles";
constexpr const char* kRuntimes = "order_plan_inbound_runtimes";
constexpr const char* kSales = "order_plan_sales";
constexpr const char* kBindings = "order_plan_msku_bindings";
const std::string kBase = "/vezade/order-plan";

// Shared counter for form numbers, started from the current time modulo 10000, times 10: with a
// remainder of 1234 it starts at 12340 and the first form is SPF12341. The atomic increment keeps
// concurrent creates from taking the same number.
std::atomic<long> next_number{static_cast<long>(std::time(nullptr) % 10000) * 10};

// Returns the value only when it is a string; a missing key, null or a number all give an empty
// string, so a numeric sku reads as empty.
std::string text(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Strips spaces, tabs and line breaks at both ends; an all-blank string becomes empty, so "  "
// counts as a missing SKU.
std::string trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Requires a number above 0; `where` prefixes the message with the entry's row, as 第 2 行： for the
// second entry.
double positive(const json& doc, const char* key, const std::string& where = "") {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_number() || it->get<double>() <= 0)
    throw ApiError(400, where + "数量必须是大于 0 的数字");
  return it->get<double>();
}

// Absent or null gives no value, so a save can leave the stored field as it is; a negative value
// or a non-number is a 400.
std::optional<double> not_negative(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return std::nullopt;
  if (!it->is_number() || it->get<double>() < 0)
    throw ApiError(400, std::string(key) + " 必须是不小于 0 的数字");
  return it->get<double>();
}

// An empty id and an unknown warehouse are both 400, with different messages.
void known_warehouse(const HookContext& ctx, const std::string& id) {
  if (id.empty()) throw ApiError(400, "请选择仓库");
  if (!ctx.store.get("warehouses", ctx.scope, id)) throw ApiError(400, "仓库不存在：" + id);
}

// The product whose SKU code (or id) is the typed SKU, so that a filter by product finds the item.
std::string material_of(const Store& store, const std::string& scope, const std::string& sku) {
  // An exact product id wins; otherwise the first product whose skuCode matches is used, and an
  // empty string when none does.
  if (store.get("materials", scope, sku)) return sku;
  std::string found;
  store.scan("materials", scope, [&](const json& m) {
    if (text(m, "skuCode") == sku) found = text(m, "id");
    return found.empty();
  });
  return found;
}

// Reads only the first 19 characters, date and time to the second, and converts them as UTC with
// timegm, so any fraction or zone suffix is ignored; a shorter or unparsable value gives 0, which
// callers treat as invalid.
std::time_t parse_iso(const std::string& value) {
  std::tm tm{};
  if (value.size() < 19 || !strptime(value.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &tm))
    return 0;
  return timegm(&tm);
}

CollectionDecl items() {
  CollectionDecl decl;
  decl.name = kItems;
  decl.path = kBase;
  decl.idPrefix = "opi-";
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.defaultPageSize = 30;
  // The sku filter matches either the typed sku or the resolved materialId.
  decl.filters = {{"ftype", {}, Match::Exact},
                  {"sku", {"sku", "materialId"}, Match::Exact},
                  {"warehouseId", {}, Match::Exact}};
  // Items are read through the generic list only; writes go through the routes in add_item_routes.
  decl.canCreate = false;
  decl.canUpdate = false;
  decl.canDelete = false;
  return decl;
}

CollectionDecl forms() {
  CollectionDecl decl;
  decl.name = kForms;
  decl.path = kBase + "/forms";
  decl.idPrefix = "opf-";
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.filters = {{"warehouseId", {}, Match::Exact}, {"auditStatus", {}, Match::Exact}};
  decl.statusField = "auditStatus";
  decl.canUpdate = false;
  // Approval from any status but approved; sent out once, after approval.
  decl.actions = {{"done", {"", "0", "1", "9"}, ""}, {"done-out", {"2"}, ""}};
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    known_warehouse(ctx, optional_string(body, "warehouseId").value_or(""));
    // A form needs at least one entry, and each entry must be an object with a non-blank sku and a
    // quantity above 0.
    auto entries = body.find("entries");
    if (entries == body.end() || !entries->is_array() || entries->empty())
      throw ApiError(400, "请至少添加一行明细");
    int n = 0;
    for (const auto& e : *entries) {
      const std::string where = "第 " + std::to_string(++n) + " 行：";
      if (!e.is_object() || trimmed(text(e, "sku")).empty())
        throw ApiError(400, where + "缺少 SKU");
      positive(e, "quantity", where);
    }
  };
  decl.compute = [](json& form, const HookContext&) {
    // Numbers only a form without a number, from the shared counter; auditStatus starts at 0,
    // isOut at false, and createTime falls back to createdAt, else the current time.
    if (text(form, "number").empty()) form["number"] = "SPF" + std::to_string(++next_number);
    if (!form.contains("auditStatus")) form["auditStatus"] = 0;
    if (!form.contains("isOut")) form["isOut"] = false;
    if (!form.contains("createTime")) form["createTime"] = form.value("createdAt", iso_now());
    int n = 0;
    // Only entries lacking an id are counted, so with entries [has id, none, none] the new ones
    // get -e1 and -e2 after the form id; each sku is stored trimmed.
    for (auto& e : form["entries"]) {
      if (text(e, "id").empty()) e["id"] = text(form, "id") + "-e" + std::to_string(++n);
      e["sku"] = trimmed(text(e, "sku"));
    }
  };
  decl.onAction = [](json& form, const std::string& action, const json&, const HookContext&) {
    if (action == "done") form["auditStatus"] = 2;
    if (action == "done-out") {
      // A second done-out is refused with 409 instead of repeating.
      if (form.value("isOut", false)) throw ApiError(409, "该计划单已出库");
      form["isOut"] = true;
    }
  };
  return decl;
}

CollectionDecl runtimes() {
  CollectionDecl decl;
  decl.name = kRuntimes;
  decl.path = kBase + "/inbound-runtime";
  decl.idPrefix = "oir-";
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.filters = {{"country", {}, Match::Contains},
                  {"transType", {}, Match::Contains},
                  {"warehouseId", {}, Match::Exact}};
  decl.canUpdate = false;
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    if (auto w = optional_string(body, "warehouseId"); w && !w->empty()) known_warehouse(ctx, *w);
    const std::string start = optional_string(body, "startTime").value_or("");
    const std::string end = optional_string(body, "endTime").value_or("");
    // Each given time must parse, and an end before the start is refused; either time may be left
    // out.
    for (const auto& t : {start, end})
      if (!t.empty() && parse_iso(t) == 0) throw ApiError(400, "时间格式错误：" + t);
    if (!start.empty() && !end.empty() && parse_iso(end) < parse_iso(start))
      throw ApiError(400, "到货时间不能早于起运时间");
  };
  decl.compute = [](json& record, const HookContext&) {
    const std::time_t start = parse_iso(text(record, "startTime")),
                      end = parse_iso(text(record, "endTime"));
    // durationDays is the span in days to one decimal: seconds divided by 8640 gives tenths of a
    // day, rounded, then divided by 10. Example: 36 hours is 129600 seconds, 15 tenths, 1.5 days.
    // Without both times the field is dropped.
    if (start > 0 && end > 0)
      record["durationDays"] = std::round((end - start) / 8640.0) / 10;
    else
      record.erase("durationDays");
  };
  return decl;
}

json form_detail(const Store& store, const std::string& scope, const std::string& id) {
  auto form = store.get(kForms, scope, id);
  if (!form) throw ApiError(404, "计划单不存在");
  // Entries are returned apart from the form; an entry without a materialId gets one resolved from
  // its sku at read time, empty when no product matches.
  json entries = form->value("entries", json::array());
  for (auto& e : entries)
    if (text(e, "materialId").empty()) e["materialId"] = material_of(store, scope, text(e, "sku"));
  form->erase("entries");
  return {{"form", *form}, {"entries", entries}};
}

void add_item_routes(App& app) {
  route(app, "POST", kBase + "/item", Access::Enterprise, Body::Object, [&app](Call& c) -> Reply {
    // The item is built only from checked fields; ftype 0 items are listed by /purchase and ftype
    // 1 items by /ship.
    const std::string sku = trimmed(optional_string(c.body, "sku").value_or(""));
    if (sku.empty()) throw ApiError(400, "缺少 SKU");
    const std::string warehouse = optional_string(c.body, "warehouseId").value_or("");
    known_warehouse(c.hooks(), warehouse);
    const double quantity = positive(c.body, "quantity");
    auto ftype = optional_integer(c.body, "ftype").value_or(0);
    if (ftype != 0 && ftype != 1) throw ApiError(400, "ftype 必须是 0 或 1");
    json item{{"sku", sku},
              {"materialId", material_of(app.store, c.scope(), sku)},
              {"warehouseId", warehouse},
              {"quantity", quantity},
              {"ftype", ftype},
              {"optTime", iso_now()},
              {"createdAt", iso_now()},
              {"updatedAt", iso_now()}};
    auto id = app.store.insert(kItems, c.scope(), "", "opi-", item);
    return Reply(201, *app.store.get(kItems, c.scope(), id.value_or("")));
  });
  route(app, "DELETE", kBase + "/item/{id}", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          if (!app.store.remove(kItems, c.scope(), c.param("id")))
            throw ApiError(404, "计划项不存在");
          return Reply::none();
        });
  route(app, "POST", kBase + "/clear", Access::Enterprise, Body::Json, [&app](Call& c) -> Reply {
    // Removes every item in the scope and reports how many went.
    const auto removed = app.store.remove_if(kItems, c.scope(), [](const json&) { return true; });
    return json{{"removed", removed}};
  });
  route(app, "DELETE", kBase + "/warehouse/{warehouseId}/items", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const std::string warehouse = c.param("warehouseId");
          const auto removed = app.store.remove_if(kItems, c.scope(), [&](const json& i) {
            return text(i, "warehouseId") == warehouse;
          });
          return json{{"removed", removed}};
        });
  route(app, "GET", kBase + "/summary", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    // Slot 1 holds ftype 1; every other value, a missing one included, lands in slot 0, and a
    // missing quantity adds 0.
    double count[2] = {0, 0}, total[2] = {0, 0};
    app.store.scan(kItems, c.scope(), [&](const json& i) {
      const int f = i.value("ftype", 0) == 1 ? 1 : 0;
      count[f] += 1;
      total[f] += i.value("quantity", 0.0);
      return true;
    });
    return json::array({{{"ftype", 0}, {"count", count[0]}, {"total", total[0]}},
                        {{"ftype", 1}, {"count", count[1]}, {"total", total[1]}}});
  });
  // The purchase or ship plan items of one SKU (or all).
  for (const auto& [suffix, ftype] : {std::pair{"/purchase", 0}, std::pair{"/ship", 1}}) {
    // ftype is copied into each handler by an init-capture, since a structured binding cannot be
    // captured directly here.
    route(app, "GET", kBase + suffix, Access::Enterprise, Body::None,
          [&app, ftype = ftype](Call& c) -> Reply {
            const std::string sku = c.query("sku");
            json out = json::array();
            app.store.scan(kItems, c.scope(), [&](const json& i) {
              // The sku query matches the stored sku or the resolved materialId; an empty query
              // returns all items of that ftype.
              if (i.value("ftype", 0) == ftype &&
                  (sku.empty() || text(i, "sku") == sku || text(i, "materialId") == sku))
                out.push_back(i);
              return true;
            });
            return out;
          });
  }
  // Plan items are kept by hand here; a refresh only says how many there are.
  route(app, "POST", kBase + "/refresh", Access::Enterprise, Body::Json, [&app](Call& c) -> Reply {
    std::size_t n = 0;
    // Counts every item without changing any.
    app.store.scan(kItems, c.scope(), [&](const json&) { return ++n, true; });
    return json{{"ok", true}, {"items", n}};
  });
  auto keep = [&app](const char* collection, const char* prefix,
                     std::vector<const char*> required) {
    // The handler checks that each named field is a non-blank string, then stores the whole body
    // as sent plus createdAt and returns it with 201.
    return [&app, collection, prefix, required](Call& c) -> Reply {
      for (const char* key : required)
        if (trimmed(optional_string(c.body, key).value_or("")).empty())
          throw ApiError(400, std::string("缺少字段 ") + key);
      json doc = c.body;
      doc["createdAt"] = iso_now();
      auto id = app.store.insert(collection, c.scope(), "", prefix, doc);
      return Reply(201, *app.store.get(collection, c.scope(), id.value_or("")));
    };
  };
  route(app, "POST", kBase + "/sales", Access::Enterprise, Body::Object,
        keep(kSales, "ops-", {"sku"}));
  route(app, "POST", kBase + "/bind-msku", Access::Enterprise, Body::Object,
        keep(kBindings, "opb-", {"sku", "msku"}));
  route(app, "GET", kBase + "/expand/country", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          std::set<std::string> countries;
          app.store.scan(kRuntimes, c.scope(), [&](const json& r) {
            if (!text(r, "country").empty()) countries.insert(text(r, "country"));
            return true;
          });
          // The set gives each non-empty country once, in sorted order.
          return json(countries);
        });
}

void add_form_routes(App& app) {
  route(app, "GET", kBase + "/forms/{id}", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return form_detail(app.store, c.scope(), c.param("id")); });
  route(app, "GET", kBase + "/forms/{id}/export", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const json detail = form_detail(app.store, c.scope(), c.param("id"));
          // One header row, then one row per entry repeating the form's number and warehouse; the
          // file name carries the form number.
          SheetRows rows{{"单号", "仓库", "SKU", "数量"}};
          for (const auto& e : detail["entries"])
            rows.push_back({text(detail["form"], "number"), text(detail["form"], "warehouseId"),
                            text(e, "sku"), scalar_text(e.value("quantity", json(0)))});
          return Reply::workbook(rows, "ship-plan-" + text(detail["form"], "number") + ".xlsx");
        });
}

void add_cycle_routes(App& app) {
  route(app, "GET", kBase + "/shipcycle/{sku}", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const std::string sku = c.param("sku");
          json out = json::array();
          app.store.scan(kCycles, c.scope(), [&](const json& p) {
            if (text(p, "sku") == sku) out.push_back(p);
            return true;
          });
          return out;
        });
  // One parameter per SKU, warehouse and transport type: saving again updates it.
  route(app, "POST", kBase + "/shipcycle", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          const std::string sku = trimmed(optional_string(c.body, "sku").value_or(""));
          if (sku.empty()) throw ApiError(400, "缺少 SKU");
          const std::string warehouse = optional_string(c.body, "warehouseId").value_or("");
          if (!warehouse.empty()) known_warehouse(c.hooks(), warehouse);
          const std::string trans = optional_string(c.body, "transType").value_or("");
          const auto min_cycle = not_negative(c.body, "minCycle");
          const auto charges = not_negative(c.body, "firstLegCharges");
          std::string id;
          // Looks for a parameter with the same SKU, warehouse and transport type, empty values
          // included, stopping at the first match.
          app.store.scan(kCycles, c.scope(), [&](const json& p) {
            if (text(p, "sku") == sku && text(p, "warehouseId") == warehouse &&
                text(p, "transType") == trans)
              id = text(p, "id");
            return id.empty();
          });
          // fill sets only the fields that were given, so saving without minCycle keeps the stored
          // one; optTime is reset on every save.
          auto fill = [&](json& p) {
            p["sku"] = sku;
            if (!warehouse.empty()) p["warehouseId"] = warehouse;
            if (!trans.empty()) p["transType"] = trans;
            if (min_cycle) p["minCycle"] = *min_cycle;
            if (charges) p["firstLegCharges"] = *charges;
            p["optTime"] = iso_now();
          };
          // An update replies 200 with the stored parameter; a new one is inserted and returned
          // with 201.
          if (!id.empty()) return *app.store.update(kCycles, c.scope(), id, fill);
          json doc = json::object();
          fill(doc);
          auto stored = app.store.insert(kCycles, c.scope(), "", "opc-", doc);
          return Reply(201, *app.store.get(kCycles, c.scope(), stored.value_or("")));
        });
  route(app, "POST", kBase + "/shipcycle/{id}/refresh", Access::Enterprise, Body::Json,
        [&app](Call& c) -> Reply {
          // Only optTime changes; an unknown id is 404.
          auto updated = app.store.update(kCycles, c.scope(), c.param("id"),
                                          [](json& p) { p["optTime"] = iso_now(); });
          if (!updated) throw ApiError(404, "周期参数不存在");
          return *updated;
        });
}

}  // namespace

// The three generic collections of this domain; the item, form and cycle routes are added by
// add_order_plan_routes.
std::vector<CollectionDecl> order_plan_collections() { return {items(), forms(), runtimes()}; }

void add_order_plan_routes(App& app) {
  add_item_routes(app);
  add_form_routes(app);
  add_cycle_routes(app);
}

}  // namespace velmor::sandbox
