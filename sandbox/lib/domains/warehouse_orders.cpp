// Warehouse orders (stock movements): inbound, outbound, transfer, dispatch and exchange documents
// with lines. Submit and approve are status transitions; completing an order is what moves stock in
// the inventory ledger, all lines together or none.
#include <atomic>
#include <cmath>
#include <ctime>
#include <map>
#include <mutex>
#include <regex>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "domains/inventory_ledger.h"
#include "http_util.h"
#include "routes.h"
#include "workbook.h"

namespace velmor::sandbox {

namespace {

// This is the name under which orders are stored. It also names the collection that the record
// action, export and import use.
constexpr const char* kOrders = "warehouse_orders";

// Kind → document number prefix.
const std::map<std::string, std::string>& kinds() {
  // Only these five kinds pass require_kind. make_order_no falls back to WO for any other kind,
  // but validation refuses such kinds before a number is made.
  static const std::map<std::string, std::string> all = {
      {"in", "IN"}, {"out", "OUT"}, {"transfer", "TR"}, {"dispatch", "DP"}, {"exchange", "EX"}};
  return all;
}

// Target status of a transition → the statuses it may start from.
const std::map<std::string, std::vector<std::string>>& transitions() {
  // Only submit (draft to pending) and approve (pending to approved) go through this table. Cancel
  // and examine are handled separately in on_action.
  static const std::map<std::string, std::vector<std::string>> table = {
      {"pending", {"draft"}},
      {"approved", {"pending"}},
  };
  return table;
}

// The counter is seeded from the current time in seconds mod 10000, times 10. For example, a
// remainder of 1234 seeds 12340, so the first number handed out is 12341. The same counter gives
// order numbers and line ids. Being atomic, concurrent increments each get a distinct value.
std::atomic<long> next_number{static_cast<long>(std::time(nullptr) % 10000) * 10};

// The result is the kind's prefix, the UTC day as eight digits (YYYYMMDD), a dash and the next
// counter value, e.g. OUT, then the day, then -12341. The counter never resets by day, so the
// numbers stay distinct within a process run.
std::string make_order_no(const std::string& kind) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char day[16];
  std::strftime(day, sizeof day, "%Y%m%d", &tm);
  auto prefix = kinds().find(kind);
  return (prefix == kinds().end() ? "WO" : prefix->second) + std::string(day) + "-" +
         std::to_string(++next_number);
}

bool is_date_time(const std::string& text) {
  // The whole string must match. Accepted forms are a date alone, or a date with T or a space and
  // hh:mm, optional seconds with up to nine fraction digits, and an optional zone written Z,
  // +hh:mm or +hhmm.
  static const std::regex pattern(
      R"(\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}(:\d{2}(\.\d{1,9})?)?(Z|[+-]\d{2}:?\d{2})?)?)");
  return std::regex_match(text, pattern);
}

void require_kind(const std::string& kind) {
  if (!kinds().count(kind)) {
    throw ApiError(400, "kind 必须是 in、out、transfer、dispatch 或 exchange");
  }
}

// what names the warehouse in the messages. An empty id asks the user to choose one, and an
// unknown id is refused. Both give 400.
json require_warehouse(const HookContext& ctx, const std::string& id, const std::string& what) {
  if (id.empty()) throw ApiError(400, "请选择" + what);
  auto warehouse = ctx.store.get("warehouses", ctx.scope, id);
  if (!warehouse) throw ApiError(400, what + "不存在：" + id);
  return *warehouse;
}

// The header checks shared by create and import: kind, warehouse and (for a transfer) target.
void check_header(const json& body, const HookContext& ctx) {
  // A text field may be null or absent, but any other non-text value is refused before it is read.
  for (const char* key :
       {"kind", "warehouseId", "targetWarehouseId", "notes", "remark", "effectiveAt"}) {
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
  const std::string kind = text_of(body, "kind");
  require_kind(kind);
  const std::string source = text_of(body, "warehouseId");
  // For a transfer, warehouseId is the source warehouse, and the messages name it as such.
  require_warehouse(ctx, source, kind == "transfer" ? "调出仓库" : "仓库");
  if (kind == "transfer") {
    const std::string target = text_of(body, "targetWarehouseId");
    require_warehouse(ctx, target, "调入仓库");
    // A transfer into its own source warehouse is refused.
    if (target == source) throw ApiError(400, "调入仓库不能与调出仓库相同");
  }
  const std::string effective = text_of(body, "effectiveAt");
  // effectiveAt is optional. Only a non-empty value is checked against the date-time pattern.
  if (!effective.empty() && !is_date_time(effective)) {
    throw ApiError(400, "effectiveAt 必须是 ISO-8601 日期时间");
  }
}

void check_items(const json& body, const HookContext& ctx) {
  const json items = body.value("items", json());
  if (!items.is_array() || items.empty()) throw ApiError(400, "至少需要一行有效明细（SKU + 数量）");
  const std::string warehouse = text_of(body, "warehouseId");
  int n = 0;
  for (const auto& line : items) {
    const std::string where = "第 " + std::to_string(++n) + " 行";
    if (!line.is_object()) throw ApiError(400, where + "格式错误");
    const std::string sku = text_of(line, "skuId");
    if (sku.empty()) throw ApiError(400, where + "缺少 skuId");
    if (!ctx.store.get("materials", ctx.scope, sku)) {
      throw ApiError(400, where + "产品不存在：" + sku);
    }
    const json qty = line.value("quantity", json());
    // A quantity must be a finite number above zero. So 0, negative numbers, numeric strings and
    // NaN are refused.
    if (!qty.is_number() || !std::isfinite(qty.get<double>()) || qty.get<double>() <= 0) {
      throw ApiError(400, where + "数量必须大于 0");
    }
    const json cost = line.value("unitCost", json());
    // unitCost may be absent or null. Otherwise it must be a number no lower than 0.
    if (!cost.is_null() && (!cost.is_number() || cost.get<double>() < 0)) {
      throw ApiError(400, where + "单价必须是不小于 0 的数字");
    }
    if (line.contains("notes") && !line["notes"].is_null() && !line["notes"].is_string()) {
      throw ApiError(400, where + "备注必须是文本");
    }
    const json shelf = line.value("shelfId", json());
    // Lines without a shelf are allowed. A given shelf must exist and belong to the header's
    // warehouseId, which is the source warehouse for a transfer.
    if (shelf.is_null() || (shelf.is_string() && shelf.get<std::string>().empty())) continue;
    if (!shelf.is_string()) throw ApiError(400, where + "字段 shelfId 必须是文本");
    auto found = ctx.store.get("shelves", ctx.scope, shelf.get<std::string>());
    if (!found || found->value("warehouseId", "") != warehouse) {
      throw ApiError(400, where + "货架不属于所选仓库：" + shelf.get<std::string>());
    }
  }
}

// Document number, line ids, the header remark and the total the list shows.
void compute_order(json& order, const HookContext&) {
  // An order number already on the document is kept. compute_order runs both from the collection
  // and from the import, so a fresh number is made only when none is present.
  if (text_of(order, "orderNo").empty()) order["orderNo"] = make_order_no(text_of(order, "kind"));
  // notes becomes remark unless a remark was also sent. Then the remark wins and notes is dropped,
  // e.g. notes x with remark y keeps y.
  if (order.contains("notes")) {
    if (!order.contains("remark")) order["remark"] = order["notes"];
    order.erase("notes");
  }
  if (!order.contains("items") || !order["items"].is_array()) order["items"] = json::array();
  double total = 0;
  // Lines get ids from the shared counter. The total sums the line quantities, so lines of 3 and
  // 4.5 give 7.5. A line without a quantity adds 0.
  for (auto& line : order["items"]) {
    if (!line.contains("id")) line["id"] = "woi-" + std::to_string(++next_number);
    total += line.value("quantity", 0.0);
  }
  order["totalQuantity"] = total;
}

// Answers carry the current warehouse names and the lines' product codes.
void present_order(json& order, const HookContext& ctx) {
  // The names are looked up on each answer. A missing warehouse or material leaves its field unset
  // instead of failing the answer.
  auto name_of = [&](const char* id_key, const char* name_key) {
    const std::string id = text_of(order, id_key);
    if (id.empty()) return;
    if (auto w = ctx.store.get("warehouses", ctx.scope, id)) order[name_key] = w->value("name", "");
  };
  name_of("warehouseId", "warehouseName");
  name_of("targetWarehouseId", "targetWarehouseName");
  if (!order.contains("items") || !order["items"].is_array()) return;
  for (auto& line : order["items"]) {
    if (auto m = ctx.store.get("materials", ctx.scope, text_of(line, "skuId"))) {
      line["skuCode"] = m->value("skuCode", "");
      line["skuName"] = m->value("skuName", "");
    }
  }
}

// POST {id}/transition {status}: the table above, except that dispatch orders are reviewed.
void on_action(json& order, const std::string& action, const json& body, const HookContext&) {
  // The transition target must be a key of transitions(), and the current status must be one of
  // its sources. For example, draft to approved is refused with 409 because approved only starts
  // from pending.
  const std::string status = text_of(order, "status");
  if (action == "transition") {
    const std::string to = text_of(body, "status");
    auto rule = transitions().find(to);
    if (rule == transitions().end()) throw ApiError(400, "status 必须是 pending 或 approved");
    bool allowed = false;
    for (const auto& from : rule->second) allowed = allowed || from == status;
    if (!allowed) {
      throw ApiError(409, "当前状态（" + status + "）不能转为 " + to);
    }
    // A dispatch may be submitted with transition, but only examine may approve it.
    if (to == "approved" && text_of(order, "kind") == "dispatch") {
      throw ApiError(409, "配货单需通过审核（examine）批准");
    }
    order["status"] = to;
  } else if (action == "examine") {
    if (text_of(order, "kind") != "dispatch") throw ApiError(409, "只有配货单需要审核");
    // approved must be a JSON boolean. The string "true" is refused.
    auto approved = body.find("approved");
    if (approved == body.end() || !approved->is_boolean()) {
      throw ApiError(400, "approved 必须是 true 或 false");
    }
    // A rejected dispatch goes back to draft, so it can be corrected and submitted again.
    order["status"] = approved->get<bool>() ? "approved" : "draft";
    order["reviewedAt"] = iso_now();
  } else if (action == "cancel") {
    // cancel only stamps the time here. Its cancelled target status is named in the action list of
    // orders().
    order["cancelledAt"] = iso_now();
  }
}

CollectionDecl orders() {
  CollectionDecl decl;
  decl.name = kOrders;
  decl.path = "/vezade/warehouse/orders";
  decl.idPrefix = "wo-";
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.maxPageSize = 500;
  decl.filters = {{"kind", {}, Match::Exact},
                  {"search", {"orderNo"}, Match::Contains},
                  {"status", {}, Match::Exact},
                  {"warehouseId", {"warehouseId", "targetWarehouseId"}, Match::Exact}};
  decl.initialStatus = "draft";
  // Orders cannot be updated or deleted through the collection. After a create they change only
  // through actions and the complete route.
  decl.canUpdate = false;
  decl.canDelete = false;
  // Transition and examine name no target status here. on_action sets the status for them, so one
  // transition action can both submit and approve.
  decl.actions = {
      {"transition", {"draft", "pending"}, "", nullptr},
      {"examine", {"pending"}, "", nullptr},
      {"cancel", {"draft", "pending", "approved"}, "cancelled", nullptr},
  };
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    // A new order may only claim status draft. Any other status in the body is refused, and the
    // initial status is draft.
    if (body.contains("status") && body["status"] != "draft") {
      throw ApiError(400, "新单据的状态由系统设为 draft");
    }
    check_header(body, ctx);
    check_items(body, ctx);
  };
  decl.compute = compute_order;
  decl.present = present_order;
  decl.onAction = on_action;
  return decl;
}

// The ledger changes completing an order makes, one or two per line. An inbound line brings its
// unit cost; a transfer carries the source's unit cost to the target.
std::vector<LedgerChange> ledger_changes(const Store& store, const std::string& scope,
                                         const json& order, const std::string& operator_name) {
  const std::string kind = text_of(order, "kind");
  const std::string source = text_of(order, "warehouseId");
  const std::string target = text_of(order, "targetWarehouseId");
  const std::string no = text_of(order, "orderNo");
  std::vector<LedgerChange> changes;
  for (const auto& line : order.value("items", json::array())) {
    // A line without a quantity yields changes of 0.
    const double q = line.value("quantity", 0.0);
    const std::string sku = text_of(line, "skuId");
    const std::string shelf = text_of(line, "shelfId");
    auto change = [&](const std::string& warehouse, const std::string& shelf_id,
                      const std::string& type, std::map<std::string, double> deltas,
                      std::optional<double> cost = std::nullopt) {
      changes.push_back(
          {warehouse, sku, shelf_id, type, std::move(deltas), no, operator_name, cost});
    };
    if (kind == "in") {
      std::optional<double> cost;
      if (line.contains("unitCost") && line["unitCost"].is_number())
        cost = line["unitCost"].get<double>();
      change(source, shelf, "inbound", {{"quantity", q}}, cost);
    } else if (kind == "out") {
      change(source, shelf, "outbound", {{"quantity", -q}});
    } else if (kind == "transfer") {
      std::optional<double> cost;
      if (auto row = store.get(kLedgerCollection, scope, ledger_row_id(source, sku));
          row && row->contains("unitCost") && (*row)["unitCost"].is_number()) {
        cost = (*row)["unitCost"].get<double>();
      }
      change(source, shelf, "transfer_out", {{"quantity", -q}});
      change(target, "", "transfer_in", {{"quantity", q}}, cost);
    } else if (kind == "dispatch") {
      change(source, shelf, "lock", {{"quantity", -q}, {"reservedQuantity", q}});
    } else if (kind == "exchange") {
      // An exchange hands out good stock for the returned goods, which come back as defective.
      change(source, shelf, "adjust", {{"quantity", -q}, {"defective", q}});
    }
  }
  return changes;
}

// The single header row. Its first cell SKU is what the import checks, case-insensitively, to
// recognise the template.
SheetRows template_rows() { return {{"SKU", "Shelf Code", "Quantity", "Unit Cost", "Remark"}}; }

// Whole numbers print without decimals, so 12.0 becomes 12. The 1e15 bound keeps the cast within
// long long. Fractions and larger values use scalar_text.
std::string number_text(const json& value) {
  if (!value.is_number()) return "";
  const double v = value.get<double>();
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return scalar_text(value);
}

std::string lower(std::string text) {
  // The byte is passed to tolower as unsigned char, because a negative char value is undefined for
  // tolower. Only single-byte letters change.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A product by id or by its SKU code.
std::optional<json> find_material(const Store& store, const std::string& scope,
                                  const std::string& code) {
  // An id match wins. Otherwise the first material whose skuCode or sku equals the code is
  // returned, and the scan stops there.
  if (auto byId = store.get("materials", scope, code)) return byId;
  std::optional<json> found;
  store.scan("materials", scope, [&](const json& doc) {
    if (text_of(doc, "skuCode") == code || text_of(doc, "sku") == code) {
      found = doc;
      return false;
    }
    return true;
  });
  return found;
}

std::optional<json> find_shelf(const Store& store, const std::string& scope,
                               const std::string& warehouse, const std::string& code) {
  std::optional<json> found;
  // The match is limited to the given warehouse, by shelf id or shelf code, and the first match
  // wins.
  store.scan("shelves", scope, [&](const json& doc) {
    if (text_of(doc, "warehouseId") == warehouse &&
        (text_of(doc, "id") == code || text_of(doc, "shelfCode") == code)) {
      found = doc;
      return false;
    }
    return true;
  });
  return found;
}

// One line of an uploaded template: SKU code or id, shelf code, quantity, unit cost, remark.
json line_from_cells(std::vector<std::string> cells, const Store& store, const std::string& scope,
                     const std::string& warehouse) {
  // Missing trailing cells become empty strings, and cells past the fifth are dropped.
  cells.resize(5);
  auto material = find_material(store, scope, cells[0]);
  if (!material) throw ApiError(400, "产品不存在：" + cells[0]);
  json line{{"skuId", text_of(*material, "id")}};
  if (!cells[1].empty()) {
    auto shelf = find_shelf(store, scope, warehouse, cells[1]);
    if (!shelf) throw ApiError(400, "货架不属于所选仓库：" + cells[1]);
    line["shelfId"] = text_of(*shelf, "id");
  }
  // strtod must consume the whole cell. So 3 and 2.5 are accepted, while 3x, an empty cell, 0 and
  // negative values are refused.
  char* end = nullptr;
  const double q = std::strtod(cells[2].c_str(), &end);
  if (cells[2].empty() || *end != '\0' || !std::isfinite(q) || q <= 0) {
    throw ApiError(400, "数量必须大于 0：" + cells[2]);
  }
  line["quantity"] = q;
  // An empty cost cell leaves unitCost out. A present one must parse fully and be finite and no
  // lower than 0.
  if (!cells[3].empty()) {
    const double cost = std::strtod(cells[3].c_str(), &end);
    if (*end != '\0' || !std::isfinite(cost) || cost < 0) {
      throw ApiError(400, "单价不是有效数字：" + cells[3]);
    }
    line["unitCost"] = cost;
  }
  if (!cells[4].empty()) line["notes"] = cells[4];
  return line;
}

// The header of an import: kind, warehouse and target from the form.
json import_header(const Call& c) {
  // Kind and warehouse come from the upload form. A target is added only when non-empty, so
  // check_header still refuses a transfer without one.
  json body{{"kind", c.form("kind")}, {"warehouseId", c.form("warehouseId")}};
  const std::string target = c.form("targetWarehouseId");
  if (!target.empty()) body["targetWarehouseId"] = target;
  return body;
}

}  // namespace

std::vector<CollectionDecl> warehouse_order_collections() { return {orders()}; }

void add_warehouse_order_routes(App& app) {
  const std::string base = "/vezade/warehouse/orders";
  // The declaration is static because exported.decl keeps its address after this function returns.
  static const CollectionDecl decl = orders();

  // Completion moves the stock first; when the ledger refuses, the order stays approved.
  RecordAction complete;
  complete.path = base + "/{id}/complete";
  complete.collection = kOrders;
  complete.from = {"approved"};
  complete.refused = "不能完成，只有已审核的单据可以完成";
  complete.run = [](Call& c, const json& order) -> json {
    // If apply_ledger_changes throws, the update below never runs. So a refused ledger change
    // leaves the order approved.
    const std::string& scope = c.scope();
    apply_ledger_changes(c.app.store, scope,
                         ledger_changes(c.app.store, scope, order, c.operator_name()));
    auto updated = c.app.store.update(kOrders, scope, c.param("id"), [&](json& doc) {
      doc["status"] = "completed";
      doc["completedAt"] = iso_now();
      // effectiveAt keeps a value given at creation. Otherwise it takes the completion time, which
      // is also written to updatedAt.
      if (text_of(doc, "effectiveAt").empty()) doc["effectiveAt"] = doc["completedAt"];
      doc["updatedAt"] = doc["completedAt"];
    });
    if (!updated) throw ApiError(404, "记录不存在");
    present_order(*updated, c.hooks());
    return *updated;
  };
  record_action(app, std::move(complete));

  // Stock of one product per warehouse, from the ledger.
  route(app, "GET", "/vezade/warehouse/inventory/by-sku/{skuId}", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          // An unknown product gives 404 before the ledger is read.
          const std::string sku = c.param("skuId");
          if (!app.store.get("materials", c.scope(), sku))
            throw ApiError(404, "产品不存在：" + sku);
          json rows = json::array();
          // Each ledger row of the product gives one entry. The warehouse name comes from the
          // ledger row as stored, and missing quantities read as 0.
          app.store.scan(kLedgerCollection, c.scope(), [&](const json& doc) {
            if (text_of(doc, "skuId") != sku) return true;
            rows.push_back({{"warehouseId", text_of(doc, "warehouseId")},
                            {"warehouseName", text_of(doc, "warehouseName")},
                            {"quantity", doc.value("quantity", 0.0)},
                            {"reservedQuantity", doc.value("reservedQuantity", 0.0)}});
            return true;
          });
          return json{{"skuId", sku}, {"byWarehouse", rows}};
        });

  WorkbookExport exported;
  exported.method = "POST";
  exported.path = base + "/export";
  exported.decl = &decl;
  // The list filters are read from the request body, and the export stops at 500 orders. kind must
  // be valid before anything is read.
  exported.filtersInBody = true;
  exported.limit = 500;
  exported.header = {"Order No.",        "Kind",         "Warehouse",
                     "Target Warehouse", "Quantity",     "Status",
                     "Effective Time",   "Created Time", "Remark"};
  exported.check = [](Call& c) { require_kind(text_of(c.body, "kind")); };
  // Each exported row is presented first, so the warehouse names are current.
  exported.row = [](json& doc, const Call& c) -> std::vector<std::string> {
    present_order(doc, c.hooks());
    return {text_of(doc, "orderNo"),
            text_of(doc, "kind"),
            text_of(doc, "warehouseName"),
            text_of(doc, "targetWarehouseName"),
            number_text(doc.value("totalQuantity", json())),
            text_of(doc, "status"),
            text_of(doc, "effectiveAt"),
            text_of(doc, "createdAt"),
            text_of(doc, "remark")};
  };
  exported.fileName = [](const Call& c) {
    return "warehouse-orders-" + text_of(c.body, "kind") + ".xlsx";
  };
  workbook_export(app, std::move(exported));

  WorkbookTemplate blank;
  blank.path = base + "/excel-template";
  blank.header = template_rows()[0];
  // The template's kind comes from the query string, and only the file name depends on it.
  blank.check = [](Call& c) { require_kind(c.query("kind")); };
  blank.fileName = [](const Call& c) {
    return "warehouse-order-" + c.query("kind") + "-template.xlsx";
  };
  workbook_template(app, std::move(blank));

  // An uploaded template becomes one draft order of the given kind and warehouse(s): every row is
  // checked first, and one bad row refuses the file.
  WorkbookImport upload;
  upload.path = base + "/upload-excel";
  upload.mode = WorkbookImport::Mode::AllOrNothing;
  // The form header is checked before any row, so a bad kind or warehouse refuses the file without
  // mapping lines. The first cell must read SKU in any case.
  upload.prepare = [](Call& c, const SheetRows& rows) {
    check_header(import_header(c), c.hooks());
    if (rows.empty() || rows[0].empty() || lower(rows[0][0]) != "sku") {
      throw ApiError(400,
                     "工作簿不是出入库单导入模板（第一行应为表头 SKU、Shelf Code、Quantity…）");
    }
  };
  upload.map = [](const std::vector<std::string>& cells, std::size_t, Call& c) {
    // Shelf codes resolve within the form's warehouseId, which is the source warehouse for a
    // transfer.
    return line_from_cells(cells, c.app.store, c.scope(), c.form("warehouseId"));
  };
  upload.finish = [](Call& c, std::vector<json>& lines) -> json {
    // The lines are checked again as a whole order, with the same rules as a create. The order is
    // then stored as a draft with fresh timestamps, and compute_order gives its number, line ids
    // and total.
    if (lines.empty()) throw ApiError(400, "工作簿中没有明细行");
    json body = import_header(c);
    body["items"] = json(lines);
    check_items(body, c.hooks());
    body["status"] = "draft";
    body["createdAt"] = body["updatedAt"] = iso_now();
    compute_order(body, c.hooks());
    auto id = c.app.store.insert(kOrders, c.scope(), "", decl.idPrefix, body);
    if (!id) throw ApiError(500, "保存失败");
    // The answer reports the new id, the order number and how many lines were stored.
    return json{{"id", *id}, {"orderNo", body["orderNo"]}, {"imported", body["items"].size()}};
  };
  workbook_import(app, std::move(upload));
}

}  // namespace velmor::sandbox
