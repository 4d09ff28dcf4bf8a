// 1688 settlement statements: per account and period the orders, order refunds, payments and
// payment refunds of the marketplace bill. The entries live inside their statement, whose totals
// (paid, refunded, last payment date) follow from them after every change.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <regex>

#include "app.h"
#include "domains/domains.h"
#include "routes.h"
#include "store.h"
#include "tokens.h"

namespace velmor::sandbox {

namespace {

// Every statement, with its four entry arrays embedded, is one document of this collection.
constexpr const char* kSettlements = "alibaba_settlements";
const std::string kBase = "/vezade/alibaba/settlements";

// Entry kind: path segment → the statement's array, its id prefix and the amount field.
struct EntryKind {
  const char* segment;
  const char* list;
  const char* idPrefix;
  const char* amountField;
};
// For the returns, the URL segment (kebab-case) differs from the array name (camelCase). Only
// orders keep their amount in "payAmount".
const EntryKind kOrders{"orders", "orders", "sto-", "payAmount"};
const EntryKind kOrderReturns{"order-returns", "orderReturns", "str-", "returnAmount"};
const EntryKind kPays{"pays", "pays", "stp-", "amount"};
const EntryKind kPayReturns{"pay-returns", "payReturns", "stpr-", "amount"};
// This order is shared by recompute, head_of, detail_of and the list presenter.
const EntryKind* const kKinds[] = {&kOrders, &kOrderReturns, &kPays, &kPayReturns};

// Missing keys, non-numeric values and unparsable strings all count as 0. std::stod reads a
// leading number, so "12.5" and "12.5abc" both give 12.5.
double num(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    try {
      return std::stod(it->get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

// Rounds to cents; for example 3.14159 becomes 3.14.
double round2(double v) { return std::round(v * 100) / 100; }

std::string text(const json& doc, const char* key) {
  auto it = doc.find(key);
  // A missing key and an explicit null both give an empty string.
  return it != doc.end() && !it->is_null() ? scalar_text(*it) : std::string();
}

// An amount of a body: absent counts 0; not a number or below zero is refused.
double amount_of(const json& body, const char* key, bool required) {
  auto it = body.find(key);
  // Null is treated like absence. An absent optional amount yields 0; an absent required one is a
  // 400.
  if (it == body.end() || it->is_null()) {
    if (required) throw ApiError(400, std::string(key) + " 不能为空");
    return 0;
  }
  // Numbers sent as strings, such as "5", are refused rather than parsed.
  if (!it->is_number()) throw ApiError(400, std::string(key) + " 必须是数字");
  const double value = it->get<double>();
  if (!std::isfinite(value) || value < 0) throw ApiError(400, std::string(key) + " 不能小于 0");
  return value;
}

// Totals of a statement from its entries; `hasUnpaid` is what the "仅未付清" filter matches.
void recompute(json& st) {
  for (const auto* kind : kKinds)
    if (!st.contains(kind->list) || !st[kind->list].is_array()) st[kind->list] = json::array();
  double pays = 0, payReturns = 0, returns = 0;
  std::string last;
  for (const auto& p : st["pays"]) {
    pays += num(p, "amount");
    // Pay times are compared as strings, so the latest one is found only when all use the same
    // zero-padded format.
    last = std::max(last, text(p, "payTime"));
  }
  for (const auto& r : st["payReturns"]) payReturns += num(r, "amount");
  for (const auto& r : st["orderReturns"]) returns += num(r, "returnAmount");
  st["payAmount"] = round2(pays);
  st["payReturnAmount"] = round2(payReturns);
  st["returnAmount"] = round2(returns);
  st["payDate"] = last.empty() ? json(nullptr) : json(last);
  // The unpaid test is amount minus net paid (pays minus pay refunds) above half a cent; order
  // refunds play no part. Amount 100 with pays 60 and refunds 10 leaves 50, so true. Pays of 100
  // give 0, so false.
  st["hasUnpaid"] = num(st, "amount") - (pays - payReturns) > 0.005;
}

json head_of(const json& st) {
  // head_of works on a copy; the stored statement keeps its lists.
  json head = st;
  for (const auto* kind : kKinds) head.erase(kind->list);
  head.erase("hasUnpaid");
  return head;
}

json detail_of(const json& st) {
  json out{{"settlement", head_of(st)}};
  for (const auto* kind : kKinds) out[kind->list] = st.value(kind->list, json::array());
  return out;
}

json require_settlement(const Call& c) {
  // A copy of the stored statement is returned; editing it changes nothing in the store.
  auto st = c.app.store.get(kSettlements, c.scope(), c.param("id"));
  if (!st) throw ApiError(404, "对账单不存在");
  return *st;
}

json change(Call& c, const std::function<void(json&)>& edit) {
  // The first check gives a 404 before any edit runs. The one after update covers the record
  // vanishing in between.
  require_settlement(c);
  auto st = c.app.store.update(kSettlements, c.scope(), c.param("id"), [&](json& doc) {
    // The edit runs first and the totals are recomputed afterwards, so every change leaves the
    // totals consistent with the lists. An ApiError thrown by the edit, such as the missing-entry
    // 404, passes straight out of change.
    edit(doc);
    recompute(doc);
    doc["updatedAt"] = iso_now();
  });
  if (!st) throw ApiError(404, "对账单不存在");
  return detail_of(*st);
}

// The text fields an entry keeps (empty ones are left out, as the client omits them).
const std::map<std::string, std::vector<const char*>> kEntryTexts = {
    {"orders", {"orderId", "name", "payTime", "payType"}},
    {"orderReturns", {"orderId", "name", "returnTime", "returnType", "returnTo"}},
    {"pays", {"payTime", "payMethod", "payType", "voucherNo", "remark"}},
    {"payReturns", {"returnTime", "returnType", "number"}}};

json entry_of(const EntryKind& kind, const json& body) {
  json entry = json::object();
  // Only the text keys listed for this kind are copied, and empty strings are left out.
  for (const char* key : kEntryTexts.at(kind.list)) {
    auto value = optional_string(body, key);
    if (value && !value->empty()) entry[key] = *value;
  }
  // Kinds are told apart by address, so only the four constants above match.
  const bool isOrder = &kind == &kOrders;
  // Orders and order refunds cannot exist without an order number.
  if ((isOrder || &kind == &kOrderReturns) && !entry.contains("orderId"))
    throw ApiError(400, "订单号不能为空");
  // The order payAmount is optional and defaults to 0; every other kind needs its amount.
  entry[kind.amountField] = amount_of(body, kind.amountField, !isOrder);
  return entry;
}

void add_entry_routes(App& app, const EntryKind& kind, bool removable) {
  // For example, "/vezade/alibaba/settlements/{id}/pays".
  const std::string path = kBase + "/{id}/" + kind.segment;
  route(app, "GET", path, Access::Enterprise, Body::None, [&kind](Call& c) -> Reply {
    return require_settlement(c).value(kind.list, json::array());
  });
  route(app, "POST", path, Access::Enterprise, Body::Object, [&kind](Call& c) -> Reply {
    json entry = entry_of(kind, c.body);
    // Entry ids are the kind's prefix plus random hex and are not checked for collisions.
    entry["id"] = kind.idPrefix + random_hex(6);
    return Reply(201, change(c, [&](json& st) { st[kind.list].push_back(entry); }));
  });
  // Kinds registered as not removable get no DELETE route.
  if (!removable) return;
  route(app, "DELETE", path + "/{entryId}", Access::Enterprise, Body::None,
        [&kind](Call& c) -> Reply {
          const std::string id = c.param("entryId");
          return change(c, [&](json& st) {
            auto& list = st[kind.list];
            // Only the first entry with that id is erased; a missing one gives 404 and the
            // statement is left unchanged.
            auto it = std::find_if(list.begin(), list.end(),
                                   [&](const json& e) { return text(e, "id") == id; });
            if (it == list.end()) throw ApiError(404, "记录不存在");
            list.erase(it);
          });
        });
}

bool is_date(const std::string& s) {
  // The regex is compiled once, and regex_match requires the whole string to fit the digit
  // pattern.
  static const std::regex pattern(R"(\d{4}-\d{2}-\d{2})");
  return std::regex_match(s, pattern);
}

// Sets the pay date of every linked order named in `rows`; unknown order ids are reported.
json batch_pay_dates(Call& c) {
  auto rows = c.body.find("rows");
  if (rows == c.body.end() || !rows->is_array() || rows->empty())
    throw ApiError(400, "rows 不能为空");
  std::map<std::string, std::string> dates;
  std::size_t line = 0;
  for (const auto& row : *rows) {
    ++line;
    const std::string orderId = row.is_object() ? text(row, "orderId") : "";
    const std::string payDate = row.is_object() ? text(row, "payDate") : "";
    // Non-object rows fall through as empty strings and fail here. The message names the 1-based
    // row.
    if (orderId.empty() || !is_date(payDate))
      throw ApiError(400, "第 " + std::to_string(line) + " 行：需要订单号和 YYYY-MM-DD 日期");
    // A repeated order id keeps the date of its last row.
    dates[orderId] = payDate;
  }
  std::vector<std::string> ids;
  // All ids are collected before any update, so nothing is written while the scan is running.
  c.app.store.scan(kSettlements, c.scope(), [&](const json& st) {
    ids.push_back(text(st, "id"));
    return true;
  });
  std::map<std::string, bool> found;
  for (const auto& id : ids) {
    c.app.store.update(kSettlements, c.scope(), id, [&](json& st) {
      // One order id matching in several statements gets the date in each of them. recompute and
      // updatedAt are not touched here.
      for (auto& order : st["orders"]) {
        auto hit = dates.find(text(order, "orderId"));
        if (hit == dates.end()) continue;
        order["payDate"] = hit->second;
        found[hit->first] = true;
      }
    });
  }
  json missing = json::array();
  for (const auto& [orderId, _] : dates)
    if (!found.count(orderId)) missing.push_back(orderId);
  // "updated" counts distinct order ids found, not order entries changed.
  return {{"updated", found.size()}, {"missing", missing}};
}

std::vector<json> all(const Call& c) {
  std::vector<json> out;
  c.app.store.scan(kSettlements, c.scope(), [&](const json& st) {
    out.push_back(st);
    return true;
  });
  return out;
}

json export_rows(const Call& c) {
  json rows = json::array();
  for (const auto& st : all(c)) {
    rows.push_back({{"account", text(st, "alibabaAccount")},
                    {"postDate", text(st, "postDate").substr(0, 10)},
                    {"amount", num(st, "amount")},
                    {"payAmount", round2(num(st, "payAmount") - num(st, "payReturnAmount"))},
                    {"returnAmount", num(st, "returnAmount")},
                    {"payDate", text(st, "payDate").substr(0, 10)},
                    {"remark", text(st, "remark")}});
  }
  return {{"headers", {"账号", "账期", "应付", "已付", "退款", "最后付款日", "备注"}},
          {"rows", rows},
          {"filename", "1688-settlements.xlsx"}};
}

json due_date(const Call& c) {
  std::map<std::string, std::array<double, 2>> months;  // amount, paid
  for (const auto& st : all(c)) {
    // Statements are grouped by the "YYYY-MM" prefix of their post date. Those without one fall
    // under "-", which std::map sorts ahead of the numeric months.
    const std::string month = text(st, "postDate").substr(0, 7);
    auto& m = months[month.empty() ? "-" : month];
    m[0] += num(st, "amount");
    m[1] += num(st, "payAmount") - num(st, "payReturnAmount");
  }
  json byMonth = json::array();
  for (const auto& [month, m] : months) {
    byMonth.push_back({{"month", month},
                       {"amount", round2(m[0])},
                       {"paid", round2(m[1])},
                       {"unpaid", round2(std::max(0.0, m[0] - m[1]))}});
  }
  return {{"byMonth", byMonth}};
}

json create(Call& c) {
  json st{{"alibabaAccount", optional_string(c.body, "alibabaAccount").value_or("")},
          {"amount", amount_of(c.body, "amount", false)},
          {"quantity", amount_of(c.body, "quantity", false)}};
  if (auto date = optional_string(c.body, "postDate"); date && !date->empty()) {
    // Only the first ten characters are checked, but the whole text is stored, so a time part may
    // follow.
    if (!is_date(date->substr(0, 10))) throw ApiError(400, "postDate 必须是 YYYY-MM-DD 日期");
    st["postDate"] = *date;
  }
  if (auto remark = optional_string(c.body, "remark"); remark && !remark->empty())
    st["remark"] = *remark;
  // recompute gives the new statement its empty lists and zero totals; hasUnpaid is true as soon
  // as amount exceeds half a cent.
  recompute(st);
  st["createdAt"] = st["updatedAt"] = iso_now();
  auto id = c.app.store.insert(kSettlements, c.scope(), "", "st-", st);
  return detail_of(*c.app.store.get(kSettlements, c.scope(), *id));
}

}  // namespace

std::vector<CollectionDecl> settlement_collections() {
  CollectionDecl decl;
  decl.name = kSettlements;
  decl.path = kBase;
  decl.idPrefix = "st-";
  // Listing is a POST to "/list" returning paged rows; these filters apply to the stored fields.
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.filters = {{"alibabaAccount", {}, Match::Contains},
                  {"postDateFrom", {"postDate"}, Match::AtLeast},
                  {"postDateTo", {"postDate"}, Match::AtMost},
                  {"hasUnpaid", {}, Match::Exact}};
  // The result is discarded; amount_of is called only for its 400 on a bad amount.
  decl.validate = [](const json& body, const json*, const HookContext&) {
    for (const char* key : {"amount", "quantity"}) amount_of(body, key, false);
  };
  decl.compute = [](json& st, const HookContext&) { recompute(st); };
  // Listed statements lose their entry arrays but, unlike head_of, keep hasUnpaid.
  decl.present = [](json& st, const HookContext&) {
    for (const auto* kind : kKinds) st.erase(kind->list);
  };
  return {decl};
}

void add_settlement_routes(App& app) {
  route(app, "POST", kBase, Access::Enterprise, Body::Object,
        [](Call& c) -> Reply { return Reply(201, create(c)); });
  route(app, "GET", kBase + "/{id}", Access::Enterprise, Body::None,
        [](Call& c) -> Reply { return detail_of(require_settlement(c)); });
  add_entry_routes(app, kOrders, true);
  // Order refunds are the kind that gets no DELETE route.
  add_entry_routes(app, kOrderReturns, false);
  add_entry_routes(app, kPays, true);
  add_entry_routes(app, kPayReturns, true);
  route(app, "POST", kBase + "/upload-pay-date-batch", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply { return batch_pay_dates(c); });
  route(app, "GET", kBase + "/reports/download", Access::Enterprise, Body::None,
        [](Call& c) -> Reply { return export_rows(c); });
  route(app, "GET", kBase + "/reports/due-date", Access::Enterprise, Body::None,
        [](Call& c) -> Reply { return due_date(c); });
  // The body is required to be an object but is not read; the totals cover every statement in
  // scope.
  route(app, "POST", kBase + "/reports/summary", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply {
          double amount = 0, paid = 0;
          const auto rows = all(c);
          for (const auto& st : rows) {
            amount += num(st, "amount");
            paid += num(st, "payAmount") - num(st, "payReturnAmount");
          }
          return json{{"count", rows.size()},
                      {"amount", round2(amount)},
                      {"paid", round2(paid)},
                      {"unpaid", round2(std::max(0.0, amount - paid))}};
        });
}

}  // namespace velmor::sandbox
