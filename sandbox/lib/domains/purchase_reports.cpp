// Purchase reports computed from the purchase orders and the payments of the finance documents,
// purchase plan templates, and the download centre's export tasks (queued, run for a few seconds,
// then served as a real file).
#include <chrono>
#include <cmath>
#include <map>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "routes.h"
#include "store.h"
#include "tokens.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kOrders = "purchase-orders";
constexpr const char* kFinForms = "purchase_fin_forms";
constexpr const char* kTemplates = "purchase_plan_templates";
constexpr const char* kTasks = "download_reports";
// The finished files by their token: which enterprise's task a public address names.
constexpr const char* kFiles = "download_files";
// All file entries live under this one scope, so a token can be looked up before the enterprise is
// known; each entry points back to its task's scope and id.
constexpr const char* kFilesScope = "all";

double num(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0;
}

double round2(double v) { return std::round(v * 100) / 100; }

// Missing and null fields read as empty text; other values go through scalar_text.
std::string text(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && !it->is_null() ? scalar_text(*it) : std::string();
}

// The report filters: each applies only when given.
struct ReportFilter {
  std::string dateFrom, dateTo, supplierId, skuId, status, method, warehouseId;

  // Every field is read as text, so a numeric filter value is compared by its text form.
  static ReportFilter of(const json& body) {
    ReportFilter f;
    f.dateFrom = text(body, "dateFrom");
    f.dateTo = text(body, "dateTo");
    f.supplierId = text(body, "supplierId");
    f.skuId = text(body, "skuId");
    f.status = text(body, "status");
    f.method = text(body, "method");
    f.warehouseId = text(body, "warehouseId");
    return f;
  }
  // A date-time within the chosen days (the "to" day counts whole).
  bool in_dates(const std::string& when) const {
    // Compares the first ten characters as text, which orders correctly only for zero-padded
    // year-month-day stamps. An empty stamp gives an empty day, which fails any dateFrom.
    const std::string day = when.substr(0, 10);
    return (dateFrom.empty() || day >= dateFrom) && (dateTo.empty() || day <= dateTo);
  }
  // An empty wanted value matches everything.
  static bool is(const std::string& wanted, const std::string& value) {
    return wanted.empty() || wanted == value;
  }
};

// Names the reports show, looked up once per report.
struct Names {
  std::map<std::string, std::string> suppliers, skuCodes, skuNames, warehouses;

  // Runs three full scans per report; ids missing from them later show as empty names. Suppliers
  // are labelled by shortName.
  explicit Names(const HookContext& ctx) {
    ctx.store.scan("suppliers", ctx.scope, [&](const json& s) {
      suppliers[text(s, "id")] = text(s, "shortName");
      return true;
    });
    ctx.store.scan("materials", ctx.scope, [&](const json& m) {
      skuCodes[text(m, "id")] = text(m, "skuCode");
      skuNames[text(m, "id")] = text(m, "skuName");
      return true;
    });
    ctx.store.scan("warehouses", ctx.scope, [&](const json& w) {
      warehouses[text(w, "id")] = text(w, "name");
      return true;
    });
  }
  // Unknown ids give an empty string, never an error.
  static std::string of(const std::map<std::string, std::string>& names, const std::string& id) {
    auto it = names.find(id);
    return it == names.end() ? std::string() : it->second;
  }
};

// Copies every order of the scope; reports filter the copies afterwards.
std::vector<json> orders_of(const HookContext& ctx) {
  std::vector<json> out;
  ctx.store.scan(kOrders, ctx.scope, [&](const json& po) {
    out.push_back(po);
    return true;
  });
  return out;
}

// totalin wins whenever the key exists, even if its value is not a number (it then reads as 0).
double received_of(const json& line) {
  return line.contains("totalin") ? num(line, "totalin") : num(line, "receivedQty");
}

// What has been paid on an order: all of it once the order says so, else the payments of its
// finance documents (never more than the order's amount).
std::map<std::string, double> paid_by_order(const HookContext& ctx,
                                            const std::vector<json>& orders) {
  std::map<std::string, double> paid;
  // Only invoice forms count, summed per purchaseOrderId.
  ctx.store.scan(kFinForms, ctx.scope, [&](const json& form) {
    if (form.value("formType", "") == "invoice")
      paid[text(form, "purchaseOrderId")] += num(form, "paidAmount");
    return true;
  });
  std::map<std::string, double> out;
  for (const auto& po : orders) {
    const std::string id = text(po, "id"), status = text(po, "paymentStatus");
    const double total = num(po, "totalAmount");
    // A total of 100 with invoices paying 130 gives 100; with 40 it gives 40. An order with no
    // invoice gets 0 unless its status is paid or overpaid.
    out[id] = (status == "paid" || status == "overpaid") ? total : std::min(total, paid[id]);
  }
  return out;
}

json detail_report(const HookContext& ctx, const ReportFilter& f) {
  Names names(ctx);
  json rows = json::array();
  double qty = 0, amount = 0;
  for (const auto& po : orders_of(ctx)) {
    // Order filters use createdAt, supplier and poStatus; the SKU filter applies to each line
    // below.
    if (!f.in_dates(text(po, "createdAt")) || !f.is(f.supplierId, text(po, "supplierId")) ||
        !f.is(f.status, text(po, "poStatus")))
      continue;
    for (const auto& line : po.value("items", json::array())) {
      const std::string sku = text(line, "skuId");
      if (!f.is(f.skuId, sku)) continue;
      rows.push_back({{"id", text(line, "id")},
                      {"poNumber", text(po, "poNumber")},
                      {"poStatus", text(po, "poStatus")},
                      {"supplierName", Names::of(names.suppliers, text(po, "supplierId"))},
                      {"skuCode", Names::of(names.skuCodes, sku)},
                      {"skuName", Names::of(names.skuNames, sku)},
                      {"quantity", num(line, "quantity")},
                      {"receivedQuantity", received_of(line)},
                      {"unitPrice", num(line, "unitPrice")},
                      {"amount", round2(num(line, "quantity") * num(line, "unitPrice"))},
                      {"currency", text(po, "currencyCode")},
                      {"orderDate", text(po, "createdAt")},
                      {"expectedDeliveryDate", text(po, "expectedDeliveryDate")}});
      // The summary sums unrounded line amounts and rounds once, so it can differ by cents from
      // the sum of the rounded rows.
      qty += num(line, "quantity");
      amount += num(line, "quantity") * num(line, "unitPrice");
    }
  }
  json summary{{"totalRows", rows.size()}, {"totalQuantity", qty}, {"totalAmount", round2(amount)}};
  return {{"rows", rows}, {"summary", summary}};
}

json payment_report(const HookContext& ctx, const ReportFilter& f) {
  Names names(ctx);
  json rows = json::array();
  double amount = 0;
  // Every finance form counts here, whatever its formType. The supplier filter applies to the
  // form; date and method filter each of its payments.
  ctx.store.scan(kFinForms, ctx.scope, [&](const json& form) {
    if (!f.is(f.supplierId, text(form, "supplierId"))) return true;
    for (const auto& pay : form.value("payments", json::array())) {
      if (!f.in_dates(text(pay, "paidAt")) || !f.is(f.method, text(pay, "method"))) continue;
      rows.push_back({{"id", text(pay, "id")},
                      {"paymentNo", text(pay, "paymentNo")},
                      {"financeFormNo", text(form, "formNo")},
                      {"poNumber", text(form, "poNumber")},
                      {"supplierName", Names::of(names.suppliers, text(form, "supplierId"))},
                      {"amount", num(pay, "amount")},
                      {"currency", text(form, "currency")},
                      {"method", text(pay, "method")},
                      {"reference", text(pay, "reference")},
                      {"paidAt", text(pay, "paidAt")}});
      amount += num(pay, "amount");
    }
    return true;
  });
  return {{"rows", rows},
          {"summary", {{"totalRows", rows.size()}, {"totalAmount", round2(amount)}}}};
}

// When an order last received goods: its last receive in the history, else its last change.
std::string received_at(const json& po) {
  // Without a receive entry, the order's updatedAt stands in; with several, the last one in
  // history order wins.
  std::string at = text(po, "updatedAt");
  for (const auto& entry : po.value("history", json::array())) {
    if (text(entry, "action") == "receive") at = text(entry, "at");
  }
  return at;
}

json receive_report(const HookContext& ctx, const ReportFilter& f) {
  // Only orders in these statuses appear in this report.
  static const std::set<std::string> receiving = {"sent", "partial", "received", "closed"};
  Names names(ctx);
  json rows = json::array();
  double ordered = 0, received = 0;
  for (const auto& po : orders_of(ctx)) {
    const std::string at = received_at(po);
    // The date filter applies to that receive time, not to the order's creation.
    if (!receiving.count(text(po, "poStatus")) || !f.in_dates(at) ||
        !f.is(f.supplierId, text(po, "supplierId")))
      continue;
    for (const auto& line : po.value("items", json::array())) {
      const std::string sku = text(line, "skuId");
      std::string warehouse = text(line, "warehouseId");
      // A line without a warehouse takes the order's.
      if (warehouse.empty()) warehouse = text(po, "warehouseId");
      if (!f.is(f.skuId, sku) || !f.is(f.warehouseId, warehouse)) continue;
      const double q = num(line, "quantity"), r = received_of(line);
      // Short quantity never goes below 0, and receivedAt stays null while nothing of the line was
      // received.
      rows.push_back({{"id", text(line, "id")},
                      {"poNumber", text(po, "poNumber")},
                      {"supplierName", Names::of(names.suppliers, text(po, "supplierId"))},
                      {"warehouseName", Names::of(names.warehouses, warehouse)},
                      {"skuCode", Names::of(names.skuCodes, sku)},
                      {"skuName", Names::of(names.skuNames, sku)},
                      {"orderedQuantity", q},
                      {"receivedQuantity", r},
                      {"shortQuantity", std::max(0.0, q - r)},
                      {"receivedAt", r > 0 ? json(at) : json(nullptr)}});
      ordered += q;
      received += r;
    }
  }
  json summary{{"totalRows", rows.size()}, {"totalOrdered", ordered}, {"totalReceived", received}};
  return {{"rows", rows}, {"summary", summary}};
}

json summary_report(const HookContext& ctx, const ReportFilter& f, const std::string& group_by) {
  // Any other groupBy is refused before any scan.
  if (group_by != "supplier" && group_by != "sku" && group_by != "month" && group_by != "status")
    throw ApiError(400, "groupBy 必须是 supplier、sku、month 或 status");
  Names names(ctx);
  const std::vector<json> orders = orders_of(ctx);
  const auto paid = paid_by_order(ctx, orders);
  struct Group {
    std::string label;
    std::set<std::string> orders;
    double qty = 0, received = 0, amount = 0, paid = 0;
  };
  std::map<std::string, Group> groups;
  std::set<std::string> counted;
  double total_amount = 0, total_paid = 0;
  for (const auto& po : orders) {
    // Cancelled orders are left out, and orders are kept by their createdAt within the dates.
    if (text(po, "poStatus") == "cancelled" || !f.in_dates(text(po, "createdAt"))) continue;
    const std::string id = text(po, "id");
    const double po_total = num(po, "totalAmount");
    const double po_paid = paid.count(id) ? paid.at(id) : 0;
    for (const auto& line : po.value("items", json::array())) {
      // Keys are taken per line, so an order with two SKUs lands in two sku groups, while
      // supplier, month and status put all its lines in one group.
      std::string key, label;
      if (group_by == "supplier") {
        key = text(po, "supplierId");
        label = Names::of(names.suppliers, key);
      } else if (group_by == "sku") {
        key = text(line, "skuId");
        label = Names::of(names.skuCodes, key);
      } else if (group_by == "month") {
        // Month is the first seven characters of createdAt.
        key = label = text(po, "createdAt").substr(0, 7);
      } else {
        key = label = text(po, "poStatus");
      }
      Group& g = groups[key];
      g.label = label;
      g.orders.insert(id);
      // Group amounts come from quantity times unit price, not from the order total. The paid
      // share is pro rata: an order total of 200 with 50 paid gives a line worth 80 a paid share
      // of 20.
      const double amount = num(line, "quantity") * num(line, "unitPrice");
      g.qty += num(line, "quantity");
      g.received += received_of(line);
      g.amount += amount;
      // A line carries its share of what was paid on the order.
      g.paid += po_total > 0 ? po_paid * amount / po_total : 0;
    }
    // The KPI adds each order once, from its totalAmount, however many groups it fell into; an
    // order without lines still counts here.
    if (counted.insert(id).second) {
      total_amount += po_total;
      total_paid += po_paid;
    }
  }
  json rows = json::array();
  // Rows come out in the map's key order.
  for (const auto& [key, g] : groups) {
    rows.push_back({{"groupKey", key},
                    {"groupLabel", g.label},
                    {"orderCount", g.orders.size()},
                    {"totalQuantity", g.qty},
                    {"receivedQuantity", g.received},
                    {"totalAmount", round2(g.amount)},
                    {"paidAmount", round2(g.paid)}});
  }
  // totalUnpaid is the order totals minus what was paid on them, both rounded separately.
  json kpi{{"totalOrders", counted.size()},
           {"totalAmount", round2(total_amount)},
           {"totalPaid", round2(total_paid)},
           {"totalUnpaid", round2(total_amount - total_paid)}};
  return {{"rows", rows}, {"kpi", kpi}};
}

// Paid against received per supplier: what was paid, what the received goods are worth.
json pay_received_report(const HookContext& ctx, const ReportFilter& f) {
  // Paid amounts and the supplier list come from the supplier summary, with its date filter and
  // without cancelled orders.
  json summary = summary_report(ctx, f, "supplier");
  Names names(ctx);
  std::map<std::string, double> received_value;
  // Received value sums every order of the scope, cancelled ones and those outside the dates
  // included, at each line's unit price.
  for (const auto& po : orders_of(ctx)) {
    for (const auto& line : po.value("items", json::array()))
      received_value[text(po, "supplierId")] += received_of(line) * num(line, "unitPrice");
  }
  json rows = json::array();
  for (const auto& row : summary["rows"]) {
    const std::string key = text(row, "groupKey");
    // A supplier with nothing received shows 0.
    rows.push_back({{"supplierId", key},
                    {"supplierName", text(row, "groupLabel")},
                    {"paidAmount", row["paidAmount"]},
                    {"receivedAmount", round2(received_value[key])}});
  }
  return {{"rows", rows}};
}

// ---- plan templates ----

CollectionDecl plan_templates() {
  CollectionDecl decl;
  decl.name = kTemplates;
  decl.path = "/vezade/purchase-plan-templates";
  decl.idPrefix = "tpl-";
  decl.shape = ListShape::Array;
  decl.required = {"name"};
  decl.actions = {{"mark-run", {}, ""}};
  decl.validate = [](const json& body, const json* existing, const HookContext&) {
    // A name is required on create and whenever an update sends one, and it must not be blank.
    if (!existing || body.contains("name")) {
      const std::string name = require_string(body, "name");
      if (name.find_first_not_of(" \t\r\n") == std::string::npos)
        throw ApiError(400, "请填写模板名");
    }
    if (body.contains("items") && !body["items"].is_array())
      throw ApiError(400, "items 必须是数组");
    // Each item must be an object, and subs, when present, a list.
    for (const auto& item : body.value("items", json::array())) {
      if (!item.is_object()) throw ApiError(400, "明细项格式错误");
      if (item.contains("subs") && !item["subs"].is_array()) throw ApiError(400, "subs 必须是数组");
    }
  };
  decl.compute = [](json& tpl, const HookContext&) {
    // Defaults are set only for missing fields, so a later save keeps isRun and refreshTime.
    if (!tpl.contains("items")) tpl["items"] = json::array();
    if (!tpl.contains("isRun")) tpl["isRun"] = false;
    if (!tpl.contains("refreshTime")) tpl["refreshTime"] = nullptr;
  };
  // The detail answer is {model, items}; the list rows carry the same.
  decl.present = [](json& tpl, const HookContext&) {
    // model is a copy of the whole template minus items; the items stay on the record beside it.
    json model = tpl;
    model.erase("items");
    tpl["model"] = model;
  };
  decl.onAction = [](json& tpl, const std::string& action, const json&, const HookContext&) {
    // mark-run sets isRun and stamps refreshTime again each time it is called.
    if (action == "mark-run") {
      tpl["isRun"] = true;
      tpl["refreshTime"] = iso_now();
    }
  };
  return decl;
}

// Plan lines from the template: one per item with a product or a quantity, its sub-entries kept.
json materialize(Call& c) {
  auto tpl = c.app.store.get(kTemplates, c.scope(), c.param("id"));
  if (!tpl) throw ApiError(404, "模板不存在");
  Names names(c.hooks());
  json items = json::array();
  // Every template item becomes a row, and nothing is stored. skuCode is looked up by materialId
  // among the materials' ids.
  for (const auto& item : tpl->value("items", json::array())) {
    const std::string material = text(item, "materialId");
    items.push_back({{"materialId", material},
                     {"skuCode", Names::of(names.skuCodes, material)},
                     {"planAmount", num(item, "planAmount")},
                     {"itemPrice", num(item, "itemPrice")},
                     {"subs", item.value("subs", json::array())}});
  }
  return {{"templateId", tpl->value("id", "")},
          {"templateName", tpl->value("name", "")},
          {"generatedAt", iso_now()},
          {"items", items}};
}

// ---- download tasks ----

long long now_ms() {
  using namespace std::chrono;
  // Milliseconds since the epoch by the system clock.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A task's status comes only from its age: at 500 ms it is pending, at 2000 running, and from 3000
// done.
constexpr long long kPendingMs = 1000;  // queued this long, then running
constexpr long long kRunMs = 3000;      // done this long after queuing

// Maps each export kind to the collection whose records fill the file; unsalable and turnover go
// through the inventory report rows instead.
const std::map<std::string, std::string> kExportSources = {{"inventory", "inventory_ledger"},
                                                           {"orders", "warehouse_orders"},
                                                           {"purchase", kOrders},
                                                           {"ship", "shelf-inventory"},
                                                           {"material", "materials"},
                                                           {"unsalable", "inventory_ledger"},
                                                           {"turnover", "inventory_ledger"}};

// Every cell is wrapped in quotes, and each quote inside it is written twice.
std::string csv_cell(const std::string& value) {
  std::string out = "\"";
  for (char ch : value) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

// The export file: every record of the kind's source with its plain fields, as quoted CSV.
std::pair<std::string, std::size_t> export_file(const Store& store, const std::string& scope,
                                                const json& task) {
  const std::string ftype = task.value("ftype", "");
  auto source = kExportSources.find(ftype);
  std::vector<json> records;
  if (ftype == "unsalable" || ftype == "turnover") {
    // A report export holds the report's rows for the filters it was queued with.
    for (const auto& row :
         inventory_report_rows(store, scope, ftype, task.value("params", json::object())))
      records.push_back(row);
  } else if (source != kExportSources.end()) {
    // Records are read at each call, so the file shows current data, not what existed when the
    // task was queued.
    store.scan(source->second, scope, [&](const json& r) {
      records.push_back(r);
      return true;
    });
  }
  std::vector<std::string> header;
  std::set<std::string> seen;
  // The header is every plain (non-object, non-array) key, in first-seen order across all records.
  // Nested values are left out, and a record missing a key gets an empty cell.
  for (const auto& r : records) {
    for (auto& [key, value] : r.items()) {
      if (!value.is_structured() && seen.insert(key).second) header.push_back(key);
    }
  }
  std::string out = "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < header.size(); ++i) out += (i ? "," : "") + csv_cell(header[i]);
  out += "\n";
  for (const auto& r : records) {
    for (std::size_t i = 0; i < header.size(); ++i)
      out += (i ? "," : "") + csv_cell(text(r, header[i].c_str()));
    out += "\n";
  }
  // Returns the text and the number of records, not of text lines.
  return {out, records.size()};
}

std::string iso_of_ms(long long ms) {
  // Whole seconds in UTC; the milliseconds are dropped.
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// A task as the list shows it: its status follows the time since it was queued.
json present_task(const App& app, const std::string& scope, json task) {
  const long long queued = task.value("queuedAtMs", 0LL);
  // createTime falls back to createdAt, then to the queue time.
  if (!task.contains("createTime")) task["createTime"] = task.value("createdAt", iso_of_ms(queued));
  const long long age = now_ms() - queued;
  std::string status = task.value("status", "");
  // A stored failed status sticks; otherwise the status follows the age alone.
  if (status != "failed") status = age < kPendingMs ? "pending" : age < kRunMs ? "running" : "done";
  // A failReason turns done into failed, so a task with an unknown shop only shows as failed once
  // the run time has passed.
  if (status == "done" && !task.value("failReason", std::string()).empty()) status = "failed";
  task["status"] = status;
  if (status == "done") {
    // Each done listing builds the whole file just to report its row count and size.
    const auto [file, rows] = export_file(app.store, scope, task);
    task["rowsCount"] = rows;
    task["fileSizeBytes"] = file.size();
    if (!task.contains("doneTime")) task["doneTime"] = iso_of_ms(queued + kRunMs);
    // The address carries the file token, the only key the public route needs.
    task["contentUrl"] = app.base_url() + kApiPrefix + "/vezade/download-files/" +
                         task.value("fileToken", "") + ".csv";
  } else {
    task["rowsCount"] = nullptr;
    task["fileSizeBytes"] = nullptr;
    task["contentUrl"] = nullptr;
    if (status != "failed") task["doneTime"] = nullptr;
  }
  // The queue time, token and params are internal and never appear in an answer.
  task.erase("queuedAtMs");
  task.erase("fileToken");
  task.erase("params");
  return task;
}

json new_task(const std::string& ftype) {
  if (!kExportSources.count(ftype)) throw ApiError(400, "不支持的导出类型：" + ftype);
  // Unknown kinds are refused before anything is stored.
  return {{"ftype", ftype}, {"queuedAtMs", now_ms()}, {"fileToken", random_hex(16)}};
}

json store_task(App& app, const std::string& scope, json task) {
  task["createTime"] = iso_of_ms(task["queuedAtMs"]);
  // The task is stored first so its id can go into the file entry, which is keyed by the token in
  // the shared scope.
  auto id = app.store.insert(kTasks, scope, "", "dl-", task);
  app.store.insert(kFiles, kFilesScope, task["fileToken"], "",
                   json{{"scope", scope}, {"taskId", *id}});
  // Re-reads the stored task so the answer shows what was saved.
  return present_task(app, scope, *app.store.get(kTasks, scope, *id));
}

json enqueue(Call& c) {
  // ftype defaults to inventory.
  json task = new_task(optional_string(c.body, "ftype").value_or("inventory"));
  if (auto shop = optional_string(c.body, "shopId"); shop && !shop->empty()) {
    task["shopId"] = *shop;
    bool known = false;
    // The scan stops at the first snapshot of that shop; without one, the task is still stored,
    // with a failReason.
    c.app.store.scan("amazon_inventory_snapshots", c.scope(), [&](const json& s) {
      known = known || s.value("shopId", "") == *shop;
      return !known;
    });
    // The service runs the task and fails it: the shop is not one of the enterprise's.
    if (!known) task["failReason"] = "店铺不存在：" + *shop;
  }
  return store_task(c.app, c.scope(), std::move(task));
}

// The finished file, by the unguessable token its address carries (it opens outside the client).
Reply serve_file(Call& c) {
  std::string token = c.param("file");
  // A trailing .csv is cut, so both the token and token.csv work; a name of just .csv stays as it
  // is.
  if (token.size() > 4 && token.compare(token.size() - 4, 4, ".csv") == 0)
    token.resize(token.size() - 4);
  auto file_entry = token.empty() ? std::nullopt : c.app.store.get(kFiles, kFilesScope, token);
  const std::string scope = file_entry ? file_entry->value("scope", "") : "";
  auto task =
      file_entry ? c.app.store.get(kTasks, scope, file_entry->value("taskId", "")) : std::nullopt;
  // Serves only once the task reads as done; missing entries, deleted tasks, and pending, running
  // or failed tasks all give 404.
  if (task && present_task(c.app, scope, *task)["status"] == "done") {
    // The file is built again for this download.
    const auto [file, rows] = export_file(c.app.store, scope, *task);
    c.ctx.res.status = 200;
    c.ctx.res.set_header("Content-Disposition",
                         "attachment; filename=\"export-" + task->value("ftype", "") + ".csv\"");
    c.ctx.res.set_content(file, "text/csv; charset=utf-8");
    return Reply::written();
  }
  throw ApiError(404, "文件不存在或尚未生成");
}

}  // namespace

std::vector<CollectionDecl> purchase_report_collections() { return {plan_templates()}; }

json queue_download_task(App& app, const std::string& scope, const std::string& ftype,
                         const json& params) {
  // params stay with the task for report exports and are dropped from the answer.
  json task = new_task(ftype);
  task["params"] = params;
  return store_task(app, scope, std::move(task));
}

void add_purchase_report_routes(App& app) {
  const std::string reports = "/vezade/purchase/reports";
  // Every report is a POST whose body holds its filters; run receives the request's hook context
  // and the body.
  auto report = [&app, &reports](const std::string& name,
                                 std::function<json(const HookContext&, const json&)> run) {
    route(app, "POST", reports + "/" + name, Access::Enterprise, Body::Object,
          [run](Call& c) -> Reply { return run(c.hooks(), c.body); });
  };
  report("detail",
         [](const HookContext& h, const json& b) { return detail_report(h, ReportFilter::of(b)); });
  report("payment", [](const HookContext& h, const json& b) {
    return payment_report(h, ReportFilter::of(b));
  });
  report("receive", [](const HookContext& h, const json& b) {
    return receive_report(h, ReportFilter::of(b));
  });
  report("summary", [](const HookContext& h, const json& b) {
    // groupBy defaults to supplier.
    return summary_report(h, ReportFilter::of(b),
                          text(b, "groupBy").empty() ? "supplier" : text(b, "groupBy"));
  });
  report("time", [](const HookContext& h, const json& b) {
    // The time report is the summary grouped by month.
    return summary_report(h, ReportFilter::of(b), "month");
  });
  report("pay-rec-sum", [](const HookContext& h, const json& b) {
    return pay_received_report(h, ReportFilter::of(b));
  });

  route(app, "POST", "/vezade/purchase-plan-templates/{id}/materialize", Access::Enterprise,
        Body::None, [](Call& c) -> Reply { return materialize(c); });

  const std::string tasks = "/vezade/download-reports";
  route(app, "GET", tasks, Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    json rows = json::array();
    app.store.scan(kTasks, c.scope(), [&](const json& t) {
      rows.push_back(present_task(app, c.scope(), t));
      return true;
    });
    return rows;
  });
  route(app, "GET", tasks + "/{id}", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    auto task = app.store.get(kTasks, c.scope(), c.param("id"));
    if (!task) throw ApiError(404, "导出任务不存在");
    return present_task(app, c.scope(), *task);
  });
  // Creating a task answers 201 with the task as the list shows it.
  route(app, "POST", tasks, Access::Enterprise, Body::Object,
        [](Call& c) -> Reply { return Reply(201, enqueue(c)); });
  route(app, "DELETE", tasks + "/{id}", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    // Only the task is removed; its file entry stays, but the file route answers 404 once the task
    // is gone.
    if (!app.store.remove(kTasks, c.scope(), c.param("id"))) throw ApiError(404, "导出任务不存在");
    return Reply::none();
  });
  // Public route: the token alone selects the enterprise and the task.
  route(app, "GET", "/vezade/download-files/{file}", Access::Public, Body::None,
        [](Call& c) -> Reply { return serve_file(c); });
}

}  // namespace velmor::sandbox
