// Side documents of purchasing: preprocess orders (work on goods before use), purchase change
// orders (approved, then applied to the order), purchase finance documents with their payments, and
// consumable purchase orders.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <regex>

#include "app.h"
#include "domains/domains.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// Name of the collection that holds preprocess orders; the store calls and the declaration below
// both use it.
constexpr const char* kPreprocess = "purchase_preprocess";
constexpr const char* kChanges = "purchase_changes";
constexpr const char* kFinForms = "purchase_fin_forms";
constexpr const char* kConsumableOrders = "purchase_consumable_orders";
// The purchase order collection. Change orders and finance documents read it, and applying a
// change writes to it.
constexpr const char* kOrders = "purchase-orders";

// One counter feeds every number made here and every payment id. Its seed comes from the clock, so
// a clock value ending in 1234 starts it at 12340. It is atomic so that concurrent requests never
// draw the same value.
std::atomic<long> next_number{static_cast<long>(std::time(nullptr) % 10000) * 10};

// "PP20261214-0031": a prefix, today's date and a running number.
std::string make_number(const std::string& prefix) {
  // The date comes from UTC through gmtime_r, so near midnight it can differ from the local date.
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char day[16];
  std::strftime(day, sizeof day, "%Y%m%d", &tm);
  // The counter is shared by all prefixes and never resets each day. Each call takes the next
  // value, so consecutive PP and CHG numbers skip the values used by one another.
  return prefix + day + "-" + std::to_string(++next_number);
}

// A number is generated only when the field is missing, is not a string, or is an empty string. A
// number the client supplies is kept as given.
void number_if_missing(json& record, const char* field, const std::string& prefix) {
  if (!record.contains(field) || !record[field].is_string() ||
      record[field].get<std::string>().empty()) {
    record[field] = make_number(prefix);
  }
}

// A missing key or a value of another type gives the fallback. A string "5" therefore reads as 0,
// not 5.
double num(const json& doc, const char* key, double fallback = 0) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : fallback;
}

// Rounds to cents: 12.3456 becomes 1234.56, rounds to 1235, and ends as 12.35.
double round2(double v) { return std::round(v * 100) / 100; }

// An absent value becomes the empty string, so callers can store or search it without checking.
std::string body_text(const json& body, const char* key) {
  return optional_string(body, key).value_or("");
}

// The value must match one listed word exactly, case included. Anything else is a 400 that names
// the field and the value.
void one_of(const json& body, const char* key, std::initializer_list<const char*> allowed) {
  const std::string value = require_string(body, key);
  for (const char* a : allowed) {
    if (value == a) return;
  }
  throw ApiError(400, std::string("不支持的 ") + key + "：" + value);
}

// Copies a display name from the linked record. The record is left unchanged if the id field is
// missing or not a string, or if no linked record has that id. If the linked record exists but
// lacks the source field, the name becomes an empty string.
void name_from(json& record, const HookContext& ctx, const char* id_field, const char* collection,
               const char* name_field, const char* source_field) {
  if (!record.contains(id_field) || !record[id_field].is_string()) return;
  if (auto found = ctx.store.get(collection, ctx.scope, record[id_field].get<std::string>()))
    record[name_field] = found->value(source_field, "");
}

// A purchase order named by its id or its number.
std::optional<json> find_order(const HookContext& ctx, const std::string& key) {
  // An empty key matches nothing and skips the store entirely.
  if (key.empty()) return std::nullopt;
  // A lookup by id is tried first. Only when that fails are the orders scanned for a matching
  // poNumber.
  if (auto po = ctx.store.get(kOrders, ctx.scope, key)) return po;
  std::optional<json> found;
  ctx.store.scan(kOrders, ctx.scope, [&](const json& po) {
    if (po.value("poNumber", "") == key) found = po;
    // The callback returns true until a match is held, then false.
    return !found;
  });
  return found;
}

// ---- preprocess orders ----

// The product is named in the notes as "sku:<id>" (the create call has no field of its own).
std::string sku_from_notes(const std::string& notes) {
  // Captures the text after "sku:" up to the next "|" or whitespace. The tag must open the notes
  // or follow a "|". For example, "urgent | sku:mat-12 x" gives "mat-12". No tag gives an empty
  // string.
  static const std::regex pattern(R"((?:^|\|)\s*sku:([^|\s]+))");
  std::smatch m;
  return std::regex_search(notes, m, pattern) ? m[1].str() : std::string();
}

// Absent or null is accepted. Otherwise the value must be a whole non-negative number: 3 passes,
// while 2.5, -1 and "3" are refused.
void check_count(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return;
  if (!it->is_number() || it->get<double>() < 0 ||
      std::floor(it->get<double>()) != it->get<double>())
    throw ApiError(400, std::string(key) + " 必须是不小于 0 的整数");
}

// Records a check result against the order's quantity, which compute copied from totalSkus. An
// absent failQty or reworkQty counts as 0.
void record_result(json& order, const json& body) {
  for (const char* key : {"passQty", "failQty", "reworkQty"}) check_count(body, key);
  const double total = num(order, "quantity");
  const double pass = num(body, "passQty"), fail = num(body, "failQty"),
               rework = num(body, "reworkQty");
  // passQty alone is required. A zero fail or rework count may be left out.
  if (!body.contains("passQty")) throw ApiError(400, "缺少字段 passQty");
  if (pass > total) throw ApiError(400, "合格数量不能超过加工数量");
  // With quantity 100, pass 90, fail 5 and rework 10 sum to 105, so the result is refused even
  // though pass alone fits.
  if (pass + fail + rework > total) throw ApiError(400, "合格、不合格与返工数量之和超过加工数量");
  // Counts are stored as integers. Each result call replaces the previous one rather than adding
  // to it.
  order["passedQuantity"] = static_cast<long long>(pass);
  order["failedQuantity"] = static_cast<long long>(fail);
  order["reworkQuantity"] = static_cast<long long>(rework);
  if (auto remark = optional_string(body, "remark")) order["resultRemark"] = *remark;
}

CollectionDecl preprocess_orders() {
  CollectionDecl decl;
  decl.name = kPreprocess;
  decl.path = "/vezade/purchase/preprocess";
  decl.idPrefix = "pp-";
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.filters = {{"search", {"formNo", "skuCode"}, Match::Contains},
                  {"preprocessType", {}, Match::Exact},
                  {"status", {}, Match::Exact}};
  // New orders start pending. With update and delete off, later changes to an order come from the
  // actions declared below.
  decl.initialStatus = "pending";
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.required = {"preprocessKind", "warehouseId"};
  // The flow is pending, then in_progress, then completed. The result step is only accepted while
  // in progress, and cancel is allowed from either open state.
  decl.actions = {
      {"start", {"pending"}, "in_progress"},
      {"result", {"in_progress"}, ""},
      {"complete", {"in_progress"}, "completed"},
      {"cancel", {"pending", "in_progress"}, "cancelled"},
  };
  // Create-time checks: the kind must be one of five words, the warehouse must exist, and
  // totalSkus must be a positive number (fractions pass here). A SKU tag in the notes must name an
  // existing material.
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    one_of(body, "preprocessKind", {"qc", "labeling", "packaging", "rework", "split"});
    const std::string warehouse = require_string(body, "warehouseId");
    if (!ctx.store.get("warehouses", ctx.scope, warehouse))
      throw ApiError(400, "仓库不存在：" + warehouse);
    const json qty = body.value("totalSkus", json());
    if (!qty.is_number() || qty.get<double>() <= 0) throw ApiError(400, "数量必须大于 0");
    const std::string sku = sku_from_notes(body_text(body, "notes"));
    if (!sku.empty() && !ctx.store.get("materials", ctx.scope, sku))
      throw ApiError(400, "产品不存在：" + sku);
  };
  // Copies the input fields into the names the rest of the code reads. The preprocessType filter
  // reads preprocessType, record_result reads quantity, and present reads skuId.
  decl.compute = [](json& order, const HookContext&) {
    number_if_missing(order, "formNo", "PP");
    if (order.contains("preprocessKind")) order["preprocessType"] = order["preprocessKind"];
    if (order.contains("totalSkus")) order["quantity"] = order["totalSkus"];
    const std::string sku = sku_from_notes(order.value("notes", ""));
    if (!sku.empty()) order["skuId"] = sku;
  };
  // Looks up the warehouse name and the material's skuCode from their linked records.
  decl.present = [](json& order, const HookContext& ctx) {
    name_from(order, ctx, "warehouseId", "warehouses", "warehouseName", "name");
    name_from(order, ctx, "skuId", "materials", "skuCode", "skuCode");
  };
  // A cancel with no reason stores an empty cancelReason.
  decl.onAction = [](json& order, const std::string& action, const json& body, const HookContext&) {
    if (action == "result") record_result(order, body);
    if (action == "cancel") order["cancelReason"] = body_text(body, "reason");
    // Completing without a recorded result passes everything.
    if (action == "complete" && !order.contains("passedQuantity"))
      order["passedQuantity"] = num(order, "quantity");
  };
  return decl;
}

// ---- change orders ----

// The service's kinds and the page's change types.
const std::map<std::string, std::string> kChangeTypes = {{"qty", "quantity"},
                                                         {"price", "price"},
                                                         {"delivery", "delivery"},
                                                         {"cancel", "cancel_line"},
                                                         {"add_line", "add_line"}};

// Reads field.value, where field must be an object. A missing field, a non-object field or no
// value key gives an empty string.
std::string value_of(const json& record, const char* field) {
  auto it = record.find(field);
  if (it == record.end() || !it->is_object()) return "";
  return it->contains("value") ? scalar_text((*it)["value"]) : "";
}

// Pulls every number out of free text in order, signs and decimals included. "A100 to 30 at 4.5"
// gives [100, 30, 4.5], so a digit inside a SKU code counts as a number too.
std::vector<double> numbers_in(const std::string& text) {
  static const std::regex pattern(R"(-?\d+(?:\.\d+)?)");
  std::vector<double> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it)
    out.push_back(std::stod(it->str()));
  return out;
}

// The line a change names: the one whose SKU code the before or after text mentions, else the
// order's only line.
json& line_named(json& po, const std::string& before, const std::string& after) {
  // The caller has already made items an array. Matching is by substring, and the first line whose
  // non-empty skuCode appears in either text is chosen.
  json& lines = po["items"];
  for (auto& line : lines) {
    const std::string code = line.value("skuCode", "");
    if (!code.empty() &&
        (before.find(code) != std::string::npos || after.find(code) != std::string::npos))
      return line;
  }
  // With no code mentioned, a single-line order needs no SKU in the text. Several lines without
  // one is a 400.
  if (lines.size() == 1) return lines[0];
  throw ApiError(400, "请在变更前/后值中写明要变更的 SKU");
}

// The material named in an added line's text by its SKU code (or id).
std::optional<json> material_in(const HookContext& ctx, const std::string& text) {
  // Takes the first material whose skuCode or id appears anywhere in the text.
  std::optional<json> found;
  ctx.store.scan("materials", ctx.scope, [&](const json& m) {
    const std::string code = m.value("skuCode", "");
    if ((!code.empty() && text.find(code) != std::string::npos) ||
        text.find(m.value("id", "\x01")) != std::string::npos)
      found = m;
    return !found;
  });
  return found;
}

// Changes a copy of the order in place according to changeKind. Every failure throws before the
// caller stores anything.
void write_change(json& po, const json& change, const HookContext& ctx) {
  const std::string kind = change.value("changeKind", "");
  const std::string before = value_of(change, "beforeData"), after = value_of(change, "afterData");
  const std::vector<double> figures = numbers_in(after);
  if (kind == "delivery") {
    // The first date-shaped piece of the after text becomes the expected delivery date. Any other
    // text around it is ignored.
    static const std::regex date(R"(\d{4}-\d{2}-\d{2})");
    std::smatch m;
    if (!std::regex_search(after, m, date)) throw ApiError(400, "变更后值须为交期 YYYY-MM-DD");
    po["expectedDeliveryDate"] = m.str();
  } else if (kind == "add_line") {
    auto material = material_in(ctx, after);
    if (!material) throw ApiError(400, "变更后值须写明新增行的 SKU 与数量");
    // Only numbers after the SKU code are read, because the code's own digits would otherwise come
    // first. For "add B7 x 20 at 3.5" the rest is " x 20 at 3.5", giving [20, 3.5]: quantity 20
    // and unit price 3.5. Without a second number the price is 0.
    std::vector<double> rest = numbers_in(after.substr(after.find(material->value("skuCode", "")) +
                                                       material->value("skuCode", "").size()));
    if (rest.empty() || rest[0] <= 0 || std::floor(rest[0]) != rest[0])
      throw ApiError(400, "新增行的数量必须是大于 0 的整数");
    json line{{"skuId", material->value("id", "")},
              {"skuCode", material->value("skuCode", "")},
              {"productCode", material->value("skuCode", "")},
              {"quantity", static_cast<long long>(rest[0])},
              {"unitPrice", rest.size() > 1 ? rest[1] : 0.0},
              {"receivedQty", 0}};
    po["items"].push_back(line);
  } else {
    // Delivery and added lines are handled above. The other kinds change one existing line found
    // by line_named.
    json& line = line_named(po, before, after);
    if (kind == "cancel") {
      // Cancelling a line cuts its quantity down to what has already been received. The line stays
      // on the order.
      line["quantity"] = num(line, "receivedQty");
    } else if (figures.empty()) {
      throw ApiError(400, "变更后值须为数字");
    } else if (kind == "qty") {
      // The last number is used, so SKU digits earlier in the text are passed over. "A100 qty 30"
      // gives 30.
      const double qty = figures.back();
      if (qty <= 0 || std::floor(qty) != qty) throw ApiError(400, "数量必须是大于 0 的整数");
      // The new quantity must be a positive integer no smaller than receivedQty.
      if (qty < num(line, "receivedQty")) throw ApiError(400, "数量不能少于已收数量");
      line["quantity"] = qty;
    } else if (kind == "price") {
      if (figures.back() < 0) throw ApiError(400, "单价不能为负数");
      line["unitPrice"] = figures.back();
    }
  }
}

// Applying writes the change into its purchase order; a change the order can't take is refused and
// the change order stays approved.
// The order's totals follow its lines by the order collection's own rule.
void recompute_order(json& po, const HookContext& ctx) {
  // Runs the compute hook of the order collection's declaration, found by name. If no declaration
  // has that name, or it has no compute, the totals are left as they were.
  for (auto& decl : declared_collections()) {
    if (decl.name == kOrders && decl.compute) decl.compute(po, ctx);
  }
}

// Apply moves a change from approved to applied. Its hook finds the order through purchaseOrderId,
// which compute resolved from poId, so a change whose poId never resolved fails here with a 404.
Action apply_change() {
  return {"apply",
          {"approved"},
          "applied",
          nullptr,
          [](const json& change, const json&, const HookContext& ctx) {
            const std::string id = change.value("purchaseOrderId", "");
            auto current = ctx.store.get(kOrders, ctx.scope, id);
            if (!current) throw ApiError(404, "采购单不存在：" + id);
            const std::string status = current->value("poStatus", "");
            if (status == "closed" || status == "cancelled")
              throw ApiError(409, "采购单已" + std::string(status == "closed" ? "关闭" : "取消") +
                                      "，不能应用变更");
            // The new order is worked out first (it reads the products), then stored in one write.
            json po = *current;
            // An order with no items array gets an empty one, so the line lookups and push_back
            // have an array to work on.
            if (!po.contains("items") || !po["items"].is_array()) po["items"] = json::array();
            write_change(po, change, ctx);
            po["updatedAt"] = iso_now();
            recompute_order(po, ctx);
            // The stored order is replaced whole with the copy built above.
            ctx.store.update(kOrders, ctx.scope, id, [&](json& stored) { stored = po; });
          }};
}

CollectionDecl change_orders() {
  CollectionDecl decl;
  decl.name = kChanges;
  decl.path = "/vezade/purchase/changes";
  decl.idPrefix = "chg-";
  decl.shape = ListShape::Array;
  decl.initialStatus = "pending";
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.required = {"poId", "changeKind"};
  // A change is approved or rejected while pending. Only an approved change can be applied.
  decl.actions = {
      {"approve", {"pending"}, "approved"}, {"reject", {"pending"}, "rejected"}, apply_change()};
  // The kind must be a key of kChangeTypes. poId may be an order id or a poNumber. beforeData and
  // afterData may be absent or null, but otherwise must be objects.
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    const std::string kind = require_string(body, "changeKind");
    if (!kChangeTypes.count(kind)) throw ApiError(400, "不支持的变更类型：" + kind);
    if (!find_order(ctx, require_string(body, "poId")))
      throw ApiError(400, "采购单不存在：" + require_string(body, "poId"));
    for (const char* key : {"beforeData", "afterData"}) {
      if (body.contains(key) && !body[key].is_object() && !body[key].is_null())
        throw ApiError(400, std::string(key) + " 必须是对象");
    }
  };
  // Flattens the before and after values to text for listing, and maps the kind to the page's
  // change type.
  decl.compute = [](json& change, const HookContext& ctx) {
    number_if_missing(change, "changeNo", "CHG");
    auto type = kChangeTypes.find(change.value("changeKind", ""));
    if (type != kChangeTypes.end()) change["changeType"] = type->second;
    change["beforeValue"] = value_of(change, "beforeData");
    change["afterValue"] = value_of(change, "afterData");
    // The order is resolved only once, at the first compute. Later computes keep the
    // purchaseOrderId found then. If poId matches no order, no purchaseOrderId is set.
    if (!change.contains("purchaseOrderId")) {
      if (auto po = find_order(ctx, change.value("poId", ""))) {
        change["purchaseOrderId"] = po->value("id", "");
        change["poNumber"] = po->value("poNumber", "");
      }
    }
  };
  decl.onAction = [](json& change, const std::string& action, const json& body,
                     const HookContext&) {
    const std::string comment = body_text(body, "comment");
    // A rejection needs a comment that is not blank; spaces, tabs and line breaks alone count as
    // blank. Approval accepts an empty comment.
    if (action == "reject" && comment.find_first_not_of(" \t\r\n") == std::string::npos)
      throw ApiError(400, "驳回必须填写原因");
    if (action == "approve") change["approveComment"] = comment;
    if (action == "reject") change["rejectReason"] = comment;
  };
  return decl;
}

// ---- finance documents ----

void settle(json& form) {
  const double amount = num(form, "amount"), paid = num(form, "paidAmount");
  form["paymentStatus"] = paid <= 0 ? "unpaid" : (paid + 1e-9 >= amount ? "paid" : "partial");
}

CollectionDecl finance_documents() {
  CollectionDecl decl;
  decl.name = kFinForms;
  decl.path = "/vezade/purchase/fin-forms";
  decl.idPrefix = "fin-";
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.filters = {{"search", {"formNo", "poNumber", "supplierName"}, Match::Contains},
                  {"formType", {}, Match::Exact}};
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.required = {"formType", "amount"};
  // formType must be invoice, credit or debit, and amount must be positive. supplierId and
  // purchaseOrderId are optional, but each must resolve if given, the order by id or by number.
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    one_of(body, "formType", {"invoice", "credit", "debit"});
    const json amount = body.value("amount", json());
    if (!amount.is_number() || amount.get<double>() <= 0) throw ApiError(400, "金额必须大于 0");
    if (auto supplier = optional_string(body, "supplierId");
        supplier && !ctx.store.get("suppliers", ctx.scope, *supplier))
      throw ApiError(400, "供应商不存在：" + *supplier);
    if (auto po = optional_string(body, "purchaseOrderId"); po && !find_order(ctx, *po))
      throw ApiError(400, "采购单不存在：" + *po);
  };
  // Fills defaults: CNY currency, nothing paid and an empty payments list. Status is then worked
  // out again each time compute runs.
  decl.compute = [](json& form, const HookContext& ctx) {
    number_if_missing(form, "formNo", "FIN");
    if (!form.contains("currency")) form["currency"] = "CNY";
    if (!form.contains("paidAmount")) form["paidAmount"] = 0;
    if (!form.contains("payments")) form["payments"] = json::array();
    // The linked order is kept by id, whichever way it was named.
    if (form.contains("purchaseOrderId") && form["purchaseOrderId"].is_string()) {
      if (auto po = find_order(ctx, form["purchaseOrderId"].get<std::string>())) {
        form["purchaseOrderId"] = po->value("id", "");
        form["poNumber"] = po->value("poNumber", "");
        if (!form.contains("supplierId")) form["supplierId"] = po->value("supplierId", "");
      }
    }
    settle(form);
  };
  decl.present = [](json& form, const HookContext& ctx) {
    name_from(form, ctx, "supplierId", "suppliers", "supplierName", "shortName");
  };
  return decl;
}

// Amount and method are checked before the store is touched. The paid check is inside the update,
// so it reads the stored status.
json record_payment(Call& c) {
  const json& body = c.body;
  const json amount = body.value("amount", json());
  if (!amount.is_number() || amount.get<double>() <= 0) throw ApiError(400, "付款金额必须大于 0");
  one_of(body, "method", {"bank_transfer", "alipay", "wechat", "cash", "credit", "other"});
  auto updated = c.app.store.update(kFinForms, c.scope(), c.param("id"), [&](json& form) {
    if (form.value("paymentStatus", "") == "paid") throw ApiError(409, "该单据已付清");
    // One payment draws the shared counter twice: once for its id and once through make_number for
    // its paymentNo.
    json payment{{"id", "pay-" + std::to_string(++next_number)},
                 {"paymentNo", make_number("PAY")},
                 {"amount", round2(amount.get<double>())},
                 {"method", body["method"]},
                 {"paidAt", optional_string(body, "paidAt").value_or(iso_now().substr(0, 10))},
                 {"reference", body_text(body, "reference")},
                 {"remark", body_text(body, "remark")}};
    form["payments"].push_back(payment);
    // Overpayment is not refused. With amount 100 and 80 paid, paying 50 gives paidAmount 130 and
    // the status paid.
    form["paidAmount"] = round2(num(form, "paidAmount") + amount.get<double>());
    form["updatedAt"] = iso_now();
    settle(form);
  });
  // An empty result means no finance form has this id in scope.
  if (!updated) throw ApiError(404, "记录不存在");
  return *updated;
}

// ---- consumable purchase orders ----

void check_consumable_items(const json& items, const HookContext& ctx) {
  // Needs a non-empty array of objects. Rows are numbered from 1 in messages. Each consumableId
  // must exist, quantity must be positive (fractions pass), and unitPrice may be left out but must
  // not be negative.
  if (!items.is_array() || items.empty()) throw ApiError(400, "请至少添加一行耗材");
  int n = 0;
  for (const auto& item : items) {
    const std::string where = "第 " + std::to_string(++n) + " 行";
    if (!item.is_object()) throw ApiError(400, where + "格式错误");
    const std::string id = item.contains("consumableId") ? scalar_text(item["consumableId"]) : "";
    if (id.empty() || !ctx.store.get("material_consumables", ctx.scope, id))
      throw ApiError(400, where + "耗材不存在");
    const json qty = item.value("quantity", json());
    if (!qty.is_number() || qty.get<double>() <= 0) throw ApiError(400, where + "数量必须大于 0");
    const json price = item.value("unitPrice", json(0));
    if (!price.is_number() || price.get<double>() < 0)
      throw ApiError(400, where + "单价必须是不小于 0 的数字");
  }
}

CollectionDecl consumable_orders() {
  CollectionDecl decl;
  decl.name = kConsumableOrders;
  decl.path = "/vezade/purchase/consumable-orders";
  decl.idPrefix = "cpo-";
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.filters = {{"search", {"orderNo", "supplierName"}, Match::Contains},
                  {"status", {}, Match::Exact}};
  decl.initialStatus = "draft";
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.required = {"supplierId"};
  // The flow is draft, then ordered, then received. Cancel is allowed before receipt.
  decl.actions = {{"order", {"draft"}, "ordered"},
                  {"receive", {"ordered"}, "received"},
                  {"cancel", {"draft", "ordered"}, "cancelled"}};
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    const std::string supplier = require_string(body, "supplierId");
    if (!ctx.store.get("suppliers", ctx.scope, supplier))
      throw ApiError(400, "供应商不存在：" + supplier);
    check_consumable_items(body.value("items", json()), ctx);
  };
  // A missing unitPrice is stored as 0. The total is the sum of quantity times price, rounded to
  // cents: 2 × 3.5 plus 10 × 0.25 gives 9.5.
  decl.compute = [](json& order, const HookContext&) {
    number_if_missing(order, "orderNo", "CPO");
    if (!order.contains("currency")) order["currency"] = "CNY";
    double total = 0;
    for (auto& item : order["items"]) {
      if (!item.contains("unitPrice")) item["unitPrice"] = 0;
      total += num(item, "quantity") * num(item, "unitPrice");
    }
    order["itemCount"] = order["items"].size();
    order["totalAmount"] = round2(total);
  };
  decl.present = [](json& order, const HookContext& ctx) {
    name_from(order, ctx, "supplierId", "suppliers", "supplierName", "shortName");
  };
  decl.onAction = [](json& order, const std::string& action, const json& body, const HookContext&) {
    if (action == "cancel") order["cancelReason"] = body_text(body, "reason");
    // receivedAt is the time of the receive action. It is separate from the status change.
    if (action == "receive") order["receivedAt"] = iso_now();
  };
  return decl;
}

}  // namespace

// The four declarations this file adds, in one list for the caller to register.
std::vector<CollectionDecl> purchase_document_collections() {
  return {preprocess_orders(), change_orders(), finance_documents(), consumable_orders()};
}

// Payments get their own route, outside the collection actions, with enterprise access and an
// object body.
void add_purchase_document_routes(App& app) {
  route(app, "POST", "/vezade/purchase/fin-forms/{id}/payments", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply { return record_payment(c); });
}

}  // namespace velmor::sandbox
