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
#include "workbook.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kOrders = "warehouse_orders";

// Kind → document number prefix.
const std::map<std::string, std::string>& kinds() {
  static const std::map<std::string, std::string> all = {
      {"in", "IN"}, {"out", "OUT"}, {"transfer", "TR"}, {"dispatch", "DP"}, {"exchange", "EX"}};
  return all;
}

// Target status of a transition → the statuses it may start from.
const std::map<std::string, std::vector<std::string>>& transitions() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"pending", {"draft"}},
      {"approved", {"pending"}},
  };
  return table;
}

std::atomic<long> next_number{static_cast<long>(std::time(nullptr) % 10000) * 10};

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

std::string text_of(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool is_date_time(const std::string& text) {
  static const std::regex pattern(
      R"(\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}(:\d{2}(\.\d{1,9})?)?(Z|[+-]\d{2}:?\d{2})?)?)");
  return std::regex_match(text, pattern);
}

void require_kind(const std::string& kind) {
  if (!kinds().count(kind)) {
    throw ApiError(400, "kind 必须是 in、out、transfer、dispatch 或 exchange");
  }
}

json require_warehouse(const HookContext& ctx, const std::string& id, const std::string& what) {
  if (id.empty()) throw ApiError(400, "请选择" + what);
  auto warehouse = ctx.store.get("warehouses", ctx.scope, id);
  if (!warehouse) throw ApiError(400, what + "不存在：" + id);
  return *warehouse;
}

// The header checks shared by create and import: kind, warehouse and (for a transfer) target.
void check_header(const json& body, const HookContext& ctx) {
  for (const char* key :
       {"kind", "warehouseId", "targetWarehouseId", "notes", "remark", "effectiveAt"}) {
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
  const std::string kind = text_of(body, "kind");
  require_kind(kind);
  const std::string source = text_of(body, "warehouseId");
  require_warehouse(ctx, source, kind == "transfer" ? "调出仓库" : "仓库");
  if (kind == "transfer") {
    const std::string target = text_of(body, "targetWarehouseId");
    require_warehouse(ctx, target, "调入仓库");
    if (target == source) throw ApiError(400, "调入仓库不能与调出仓库相同");
  }
  const std::string effective = text_of(body, "effectiveAt");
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
    if (!qty.is_number() || !std::isfinite(qty.get<double>()) || qty.get<double>() <= 0) {
      throw ApiError(400, where + "数量必须大于 0");
    }
    const json cost = line.value("unitCost", json());
    if (!cost.is_null() && (!cost.is_number() || cost.get<double>() < 0)) {
      throw ApiError(400, where + "单价必须是不小于 0 的数字");
    }
    if (line.contains("notes") && !line["notes"].is_null() && !line["notes"].is_string()) {
      throw ApiError(400, where + "备注必须是文本");
    }
    const json shelf = line.value("shelfId", json());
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
  if (text_of(order, "orderNo").empty()) order["orderNo"] = make_order_no(text_of(order, "kind"));
  if (order.contains("notes")) {
    if (!order.contains("remark")) order["remark"] = order["notes"];
    order.erase("notes");
  }
  if (!order.contains("items") || !order["items"].is_array()) order["items"] = json::array();
  double total = 0;
  for (auto& line : order["items"]) {
    if (!line.contains("id")) line["id"] = "woi-" + std::to_string(++next_number);
    total += line.value("quantity", 0.0);
  }
  order["totalQuantity"] = total;
}

// Answers carry the current warehouse names and the lines' product codes.
void present_order(json& order, const HookContext& ctx) {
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
    if (to == "approved" && text_of(order, "kind") == "dispatch") {
      throw ApiError(409, "配货单需通过审核（examine）批准");
    }
    order["status"] = to;
  } else if (action == "examine") {
    if (text_of(order, "kind") != "dispatch") throw ApiError(409, "只有配货单需要审核");
    auto approved = body.find("approved");
    if (approved == body.end() || !approved->is_boolean()) {
      throw ApiError(400, "approved 必须是 true 或 false");
    }
    // A rejected dispatch goes back to draft, so it can be corrected and submitted again.
    order["status"] = approved->get<bool>() ? "approved" : "draft";
    order["reviewedAt"] = iso_now();
  } else if (action == "cancel") {
    order["cancelledAt"] = iso_now();
  }
}

CollectionSpec orders() {
  CollectionSpec spec;
  spec.name = kOrders;
  spec.path = "/vezade/warehouse/orders";
  spec.idPrefix = "wo-";
  spec.lists = {{"POST", "/list", ListShape::Array, true}};
  spec.maxPageSize = 500;
  spec.filters = {{"kind", {}, Match::Exact},
                  {"search", {"orderNo"}, Match::Contains},
                  {"status", {}, Match::Exact},
                  {"warehouseId", {"warehouseId", "targetWarehouseId"}, Match::Exact}};
  spec.initialStatus = "draft";
  spec.canUpdate = false;
  spec.canDelete = false;
  spec.actions = {
      {"transition", {"draft", "pending"}, "", nullptr},
      {"examine", {"pending"}, "", nullptr},
      {"cancel", {"draft", "pending", "approved"}, "cancelled", nullptr},
  };
  spec.validate = [](const json& body, const json*, const HookContext& ctx) {
    if (body.contains("status") && body["status"] != "draft") {
      throw ApiError(400, "新单据的状态由系统设为 draft");
    }
    check_header(body, ctx);
    check_items(body, ctx);
  };
  spec.compute = compute_order;
  spec.present = present_order;
  spec.onAction = on_action;
  return spec;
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

// Completions run one at a time, so two concurrent calls cannot both move the same order's stock.
std::mutex completion_mutex;

SheetRows template_rows() { return {{"SKU", "Shelf Code", "Quantity", "Unit Cost", "Remark"}}; }

std::string number_text(const json& value) {
  if (!value.is_number()) return "";
  const double v = value.get<double>();
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return scalar_text(value);
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A product by id or by its SKU code.
std::optional<json> find_material(const Store& store, const std::string& scope,
                                  const std::string& code) {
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

// The lines of an uploaded template (header row first; empty rows skipped).
json lines_from_sheet(const SheetRows& rows, const Store& store, const std::string& scope,
                      const std::string& warehouse) {
  if (rows.empty() || rows[0].empty() || lower(rows[0][0]) != "sku") {
    throw ApiError(400, "工作簿不是出入库单导入模板（第一行应为表头 SKU、Shelf Code、Quantity…）");
  }
  json items = json::array();
  for (std::size_t r = 1; r < rows.size(); ++r) {
    std::vector<std::string> cells = rows[r];
    cells.resize(5);
    bool blank = true;
    for (const auto& c : cells) blank = blank && c.find_first_not_of(" \t") == std::string::npos;
    if (blank) continue;
    const std::string where = "第 " + std::to_string(r + 1) + " 行：";
    auto material = find_material(store, scope, cells[0]);
    if (!material) throw ApiError(400, where + "产品不存在：" + cells[0]);
    json line{{"skuId", text_of(*material, "id")}};
    if (!cells[1].empty()) {
      auto shelf = find_shelf(store, scope, warehouse, cells[1]);
      if (!shelf) throw ApiError(400, where + "货架不属于所选仓库：" + cells[1]);
      line["shelfId"] = text_of(*shelf, "id");
    }
    char* end = nullptr;
    const double q = std::strtod(cells[2].c_str(), &end);
    if (cells[2].empty() || *end != '\0' || !std::isfinite(q) || q <= 0) {
      throw ApiError(400, where + "数量必须大于 0：" + cells[2]);
    }
    line["quantity"] = q;
    if (!cells[3].empty()) {
      const double cost = std::strtod(cells[3].c_str(), &end);
      if (*end != '\0' || !std::isfinite(cost) || cost < 0) {
        throw ApiError(400, where + "单价不是有效数字：" + cells[3]);
      }
      line["unitCost"] = cost;
    }
    if (!cells[4].empty()) line["notes"] = cells[4];
    items.push_back(std::move(line));
  }
  if (items.empty()) throw ApiError(400, "工作簿中没有明细行");
  return items;
}

std::string form_field(const httplib::Request& req, const char* key) {
  return req.has_file(key) ? req.get_file_value(key).content : std::string();
}

}  // namespace

std::vector<CollectionSpec> warehouse_order_collections() { return {orders()}; }

void add_warehouse_order_routes(App& app) {
  const std::string base = std::string(kApiPrefix) + "/vezade/warehouse/orders";
  static const CollectionSpec spec = orders();
  auto context = [&app](RequestContext& ctx) {
    Principal who = app.authorize(ctx, Guard::Enterprise);
    return who;
  };

  // Completion moves the stock first; when the ledger refuses, the order stays approved.
  app.router.add("POST", base + "/{id}/complete", [&app, context](RequestContext& ctx) {
    Principal who = context(ctx);
    const std::string scope = who.orgId;
    const std::string id = ctx.param("id");
    std::lock_guard lock(completion_mutex);
    auto order = app.store.get(kOrders, scope, id);
    if (!order) throw ApiError(404, "记录不存在");
    const std::string status = text_of(*order, "status");
    if (status != "approved") {
      throw ApiError(409, "当前状态（" + status + "）不能完成，只有已审核的单据可以完成");
    }
    const User* user = app.accounts.user_by_id(who.userId);
    const std::string operator_name = user ? user->displayName : who.userId;
    apply_ledger_changes(app.store, scope, ledger_changes(app.store, scope, *order, operator_name));
    auto updated = app.store.update(kOrders, scope, id, [&](json& doc) {
      doc["status"] = "completed";
      doc["completedAt"] = iso_now();
      if (text_of(doc, "effectiveAt").empty()) doc["effectiveAt"] = doc["completedAt"];
      doc["updatedAt"] = doc["completedAt"];
    });
    if (!updated) throw ApiError(404, "记录不存在");
    HookContext hooks{who, app.store, scope, app.accounts};
    present_order(*updated, hooks);
    send_json(ctx.res, 200, *updated);
  });

  // Stock of one product per warehouse, from the ledger.
  app.router.add("GET", std::string(kApiPrefix) + "/vezade/warehouse/inventory/by-sku/{skuId}",
                 [&app, context](RequestContext& ctx) {
                   Principal who = context(ctx);
                   const std::string sku = ctx.param("skuId");
                   if (!app.store.get("materials", who.orgId, sku))
                     throw ApiError(404, "产品不存在：" + sku);
                   json rows = json::array();
                   app.store.scan(kLedgerCollection, who.orgId, [&](const json& doc) {
                     if (text_of(doc, "skuId") != sku) return true;
                     rows.push_back({{"warehouseId", text_of(doc, "warehouseId")},
                                     {"warehouseName", text_of(doc, "warehouseName")},
                                     {"quantity", doc.value("quantity", 0.0)},
                                     {"reservedQuantity", doc.value("reservedQuantity", 0.0)}});
                     return true;
                   });
                   send_json(ctx.res, 200, json{{"skuId", sku}, {"byWarehouse", rows}});
                 });

  app.router.add("POST", base + "/export", [&app, context](RequestContext& ctx) {
    Principal who = context(ctx);
    json body = parse_object_body(ctx.req.body);
    QueryParams params = params_from_body(body);
    const std::string kind = text_of(body, "kind");
    require_kind(kind);
    Paging paging = paging_for(ListShape::Array, spec, params);
    const std::size_t limit = paging.pageSize > 0 ? static_cast<std::size_t>(paging.pageSize) : 500;
    HookContext hooks{who, app.store, who.orgId, app.accounts};
    SheetRows rows = {{"Order No.", "Kind", "Warehouse", "Target Warehouse", "Quantity", "Status",
                       "Effective Time", "Created Time", "Remark"}};
    std::vector<json> picked;
    app.store.scan(kOrders, who.orgId, [&](const json& doc) {
      if (record_matches(spec, doc, params)) picked.push_back(doc);
      return picked.size() < limit;
    });
    for (json& doc : picked) {
      present_order(doc, hooks);
      rows.push_back({text_of(doc, "orderNo"), kind, text_of(doc, "warehouseName"),
                      text_of(doc, "targetWarehouseName"),
                      number_text(doc.value("totalQuantity", json())), text_of(doc, "status"),
                      text_of(doc, "effectiveAt"), text_of(doc, "createdAt"),
                      text_of(doc, "remark")});
    }
    send_workbook(ctx.res, rows, "warehouse-orders-" + kind + ".xlsx");
  });

  app.router.add("GET", base + "/excel-template", [context](RequestContext& ctx) {
    context(ctx);
    const std::string kind = ctx.req.get_param_value("kind");
    require_kind(kind);
    send_workbook(ctx.res, template_rows(), "warehouse-order-" + kind + "-template.xlsx");
  });

  // An uploaded template becomes one draft order of the given kind and warehouse(s).
  app.router.add("POST", base + "/upload-excel", [&app, context](RequestContext& ctx) {
    Principal who = context(ctx);
    if (!ctx.req.is_multipart_form_data() || !ctx.req.has_file("file")) {
      throw ApiError(400, "请以表单字段 file 上传文件");
    }
    const auto file = ctx.req.get_file_value("file");
    if (ends_with_ci(file.filename, ".xls")) {
      throw ApiError(400, "暂不支持 .xls，请另存为 .xlsx 后导入");
    }
    if (!ends_with_ci(file.filename, ".xlsx")) throw ApiError(400, "只接受 .xls / .xlsx 文件");
    json body{{"kind", form_field(ctx.req, "kind")},
              {"warehouseId", form_field(ctx.req, "warehouseId")}};
    const std::string target = form_field(ctx.req, "targetWarehouseId");
    if (!target.empty()) body["targetWarehouseId"] = target;
    HookContext hooks{who, app.store, who.orgId, app.accounts};
    check_header(body, hooks);
    SheetRows rows;
    try {
      rows = xlsx_rows(file.content);
    } catch (const std::runtime_error& e) {
      throw ApiError(400, e.what());
    }
    body["items"] = lines_from_sheet(rows, app.store, who.orgId, body["warehouseId"]);
    check_items(body, hooks);
    body["status"] = "draft";
    body["createdAt"] = body["updatedAt"] = iso_now();
    compute_order(body, hooks);
    auto id = app.store.insert(kOrders, who.orgId, "", spec.idPrefix, body);
    if (!id) throw ApiError(500, "保存失败");
    send_json(ctx.res, 200,
              json{{"id", *id}, {"orderNo", body["orderNo"]}, {"imported", body["items"].size()}});
  });
}

}  // namespace velmor::sandbox
