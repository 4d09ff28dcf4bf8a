// Overseas dispatch forms: the header, its SKU entries, boxes with their cases and the logistics
// record, kept in one document per form; the review; and the fee reports computed from the forms'
// logistics records.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>

#include "app.h"
#include "domains/domains.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kForms = "dispatch_oversea";
// Audit states: a form moves from draft (0) to submitted (1) through /submit, then to approved (2)
// or rejected (9) through /examine.
constexpr int kDraft = 0, kSubmitted = 1, kApproved = 2, kRejected = 9;

// Only JSON numbers count. Strings, missing keys and other types give 0.0.
double number_of(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Rounds to two decimals. Example: 3.14159 → 314.159 → 314 → 3.14.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// A missing or non-integer auditStatus reads as draft.
int audit_status(const json& form) {
  auto it = form.find("auditStatus");
  return it != form.end() && it->is_number_integer() ? it->get<int>() : kDraft;
}

// A number ≥ 0 of the body, or nullopt when absent.
std::optional<double> amount_of(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  // Refuses strings, NaN, infinities and negatives with 400. Zero is allowed. An absent or null
  // key returns nullopt instead of failing.
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
    throw ApiError(400, std::string("字段 ") + key + " 必须是不小于 0 的数字");
  }
  return it->get<double>();
}

// The parts of a form that only the detail answers.
void strip_parts(json& form) {
  // Removes entries, boxes, the logistics record and the id counter, so lists stay small and the
  // detail is the only place these parts appear.
  for (const char* key : {"entries", "boxes", "trans", "seq"}) form.erase(key);
}

// Bumps the per-form counter stored in seq and builds an id from the prefix, the form id and the
// new count. Example: form "do-7" with seq 2 gives "doe-do-7-3" and stores seq 3. Ids stay unique
// within a form because seq only grows.
std::string next_id(json& form, const char* prefix) {
  const long long seq = form.value("seq", 0LL) + 1;
  form["seq"] = seq;
  return std::string(prefix) + text_of(form, "id") + "-" + std::to_string(seq);
}

CollectionDecl forms() {
  CollectionDecl decl;
  decl.name = kForms;
  decl.path = "/vezade/dispatch-oversea";
  decl.idPrefix = "do-";
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.filters = {{"formNo", {}, Match::Contains},
                  {"fromWarehouseId", {}, Match::Exact},
                  {"toWarehouseId", {}, Match::Exact},
                  {"country", {}, Match::Exact},
                  {"auditStatus", {}, Match::Exact}};
  // With existing set, this is an update: the parts, counters and audit state may change only
  // through their own routes, so each is refused here.
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    for (const char* key : {"entries", "boxes", "trans", "seq", "auditStatus", "boxNum"}) {
      if (existing && body.contains(key)) {
        throw ApiError(400, std::string("字段 ") + key + " 不能在这里修改");
      }
    }
    for (const char* key : {"fromWarehouseId", "toWarehouseId"}) {
      // On create, both warehouses are required. On update, each is checked only when the body
      // names it. Either way it must exist in the caller's scope.
      if (existing && !body.contains(key)) continue;
      const std::string id = text_of(body, key);
      if (id.empty()) throw ApiError(400, "请选择出库仓与目标仓");
      if (!ctx.store.get("warehouses", ctx.scope, id)) throw ApiError(400, "仓库不存在: " + id);
    }
    if (!existing && body.contains("entries") && !body["entries"].is_array()) {
      throw ApiError(400, "entries 必须是数组");
    }
  };
  // Fills defaults so every stored form has entries and boxes arrays, a boxNum matching the box
  // count, an audit state, a creator and a createDate.
  decl.compute = [](json& form, const HookContext& ctx) {
    if (!form.contains("entries") || !form["entries"].is_array()) form["entries"] = json::array();
    if (!form.contains("boxes") || !form["boxes"].is_array()) form["boxes"] = json::array();
    form["boxNum"] = form["boxes"].size();
    if (!form.contains("auditStatus")) form["auditStatus"] = kDraft;
    if (!form.contains("creator")) form["creator"] = ctx.principal.userId;
    if (!form.contains("createDate")) form["createDate"] = form.value("createdAt", iso_now());
    if (text_of(form, "formNo").empty()) {
      // When no form number is given, it is "DO" followed by the current milliseconds since the
      // epoch.
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      form["formNo"] =
          "DO" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
  };
  // Lists and generic reads show only the header.
  decl.present = [](json& form, const HookContext&) { strip_parts(form); };
  return decl;
}

// Takes a copy so the parts can be split out and the header stripped without touching the caller's
// document. A missing trans is answered as null.
json detail_of(json form) {
  json answer = {{"entries", form.value("entries", json::array())},
                 {"boxes", form.value("boxes", json::array())},
                 {"trans", form.contains("trans") ? form["trans"] : json(nullptr)}};
  strip_parts(form);
  answer["form"] = std::move(form);
  return answer;
}

json load_form(App& app, const Call& c) {
  auto form = app.store.get(kForms, c.scope(), c.param("id"));
  if (!form) throw ApiError(404, "调拨单不存在");
  return *form;
}

// Changes a form under the store lock; `frozen` refuses an approved form's entries and boxes.
json change_form(App& app, const Call& c, bool frozen, const std::function<void(json&)>& change) {
  auto updated = app.store.update(kForms, c.scope(), c.param("id"), [&](json& form) {
    // Approved forms refuse changes only when frozen is true. The logistics routes pass false, so
    // freight can still be recorded after approval.
    if (frozen && audit_status(form) == kApproved) {
      throw ApiError(409, "已审核通过的调拨单不能修改明细和装箱");
    }
    change(form);
    // Recomputed after every change so boxNum always equals the number of boxes.
    form["boxNum"] = form["boxes"].size();
    form["updatedAt"] = iso_now();
  });
  if (!updated) throw ApiError(404, "调拨单不存在");
  return detail_of(*updated);
}

json& box_of(json& form, const std::string& box_id) {
  // Looks only in this form's boxes. An unknown id is a 404, which also stops the surrounding
  // change.
  for (json& box : form["boxes"]) {
    if (text_of(box, "id") == box_id) return box;
  }
  throw ApiError(404, "箱子不存在");
}

json entry_of(json& form, const json& given) {
  if (!given.is_object()) throw ApiError(400, "明细行必须是对象");
  json entry = given;
  if (entry.contains("sellerSku") && !entry["sellerSku"].is_null() &&
      !entry["sellerSku"].is_string()) {
    throw ApiError(400, "sellerSku 必须是文本");
  }
  // An absent or null amount becomes 0. A negative or non-numeric amount is refused.
  entry["amount"] = amount_of(given, "amount").value_or(0);
  // A given id is kept, so save-all can resend existing rows without renumbering them.
  if (text_of(entry, "id").empty()) entry["id"] = next_id(form, "doe-");
  return entry;
}

json new_box(json& form, const json& body) {
  auto number = body.find("boxNum");
  // Box numbers must be integers of at least 1 and unique within the form. Example: adding box 3
  // when a box 3 exists gives 409.
  if (number == body.end() || !number->is_number_integer() || number->get<long long>() < 1) {
    throw ApiError(400, "箱号必须是正整数");
  }
  for (const json& box : form["boxes"]) {
    if (box.value("boxNum", 0LL) == number->get<long long>()) {
      throw ApiError(409, "箱号 " + number->dump() + " 已存在");
    }
  }
  // Units default to cm and kg. Dimensions and weight are stored only when given.
  json box = {{"id", next_id(form, "dob-")},
              {"boxNum", *number},
              {"unit", text_of(body, "unit").empty() ? "cm" : text_of(body, "unit")},
              {"wunit", text_of(body, "wunit").empty() ? "kg" : text_of(body, "wunit")},
              {"cases", json::array()}};
  for (const char* key : {"length", "width", "height", "weight"}) {
    if (auto value = amount_of(body, key)) box[key] = *value;
  }
  return box;
}

json trans_of(const json& body) {
  json trans = json::object();
  // Text fields are copied only when present and not null. Any other type is refused.
  for (const char* key : {"orderNum", "companyId", "channelId", "transTypeId", "remark"}) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) continue;
    if (!it->is_string()) throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    trans[key] = *it;
  }
  // wtype defaults to 0 when absent or non-integer. An integer other than 0 or 1 is refused.
  const int wtype =
      body.contains("wtype") && body["wtype"].is_number_integer() ? body["wtype"].get<int>() : 0;
  if (wtype != 0 && wtype != 1) throw ApiError(400, "wtype 必须是 0 或 1");
  trans["wtype"] = wtype;
  trans["wunit"] = text_of(body, "wunit").empty() ? "kg" : text_of(body, "wunit");
  for (const char* key : {"singlePrice", "transWeight", "otherFee"}) {
    if (auto value = amount_of(body, key)) trans[key] = *value;
  }
  // Example: singlePrice 2.5 × transWeight 12 + otherFee 5 gives totalFee 35. Missing amounts
  // count as 0.
  trans["totalFee"] = round2(number_of(trans, "singlePrice") * number_of(trans, "transWeight") +
                             number_of(trans, "otherFee"));
  return trans;
}

json examine(App& app, Call& c) {
  const std::string decision = optional_string(c.body, "decision").value_or("");
  if (decision != "approve" && decision != "reject") {
    throw ApiError(400, "decision 必须是 approve 或 reject");
  }
  auto updated = app.store.update(kForms, c.scope(), c.param("id"), [&](json& form) {
    // Only submitted forms can be reviewed. Drafts, approved and rejected forms get 409.
    if (audit_status(form) != kSubmitted) throw ApiError(409, "只有已提交的调拨单可以审核");
    form["auditStatus"] = decision == "approve" ? kApproved : kRejected;
    form["auditTime"] = iso_now();
    form["auditor"] = c.who.userId;
  });
  if (!updated) throw ApiError(404, "调拨单不存在");
  return detail_of(*updated);
}

// ---- reports ----

struct ReportFilter {
  std::string from, to, country, fromWarehouse, toWarehouse;
  bool matches(const json& form) const {
    // Compares the first ten characters of createDate with the YYYY-MM-DD bounds as strings. Empty
    // bounds and empty filters match everything.
    const std::string day = text_of(form, "createDate").substr(0, 10);
    return (from.empty() || day >= from) && (to.empty() || day <= to) &&
           (country.empty() || text_of(form, "country") == country) &&
           (fromWarehouse.empty() || text_of(form, "fromWarehouseId") == fromWarehouse) &&
           (toWarehouse.empty() || text_of(form, "toWarehouseId") == toWarehouse);
  }
};

ReportFilter report_filter(const json& body) {
  // Missing filter keys become empty strings, which the matcher treats as no filter.
  auto text = [&](const char* key) { return optional_string(body, key).value_or(""); };
  return {text("dateFrom"), text("dateTo"), text("country"), text("fromWarehouseId"),
          text("toWarehouseId")};
}

// The forms of the filter that carry a logistics record, oldest first.
std::vector<json> charged_forms(App& app, const Call& c) {
  const ReportFilter filter = report_filter(c.body);
  std::vector<json> found;
  app.store.scan(kForms, c.scope(), [&](const json& form) {
    // Forms without an object trans are left out, so a form without a logistics record never
    // appears in any report.
    if (form.contains("trans") && form["trans"].is_object() && filter.matches(form)) {
      // Inserting each match at the front reverses the store's visiting order.
      found.insert(found.begin(), form);
    }
    return true;
  });
  return found;
}

// Recomputed from the stored amounts with the same formula trans_of uses, rather than read from
// totalFee.
double fee_of(const json& trans) {
  return round2(number_of(trans, "singlePrice") * number_of(trans, "transWeight") +
                number_of(trans, "otherFee"));
}

json fee_detail(App& app, Call& c) {
  json rows = json::array();
  double total_fee = 0, total_weight = 0;
  for (const json& form : charged_forms(app, c)) {
    const json& trans = form["trans"];
    const double fee = fee_of(trans);
    total_fee += fee;
    total_weight += number_of(trans, "transWeight");
    rows.push_back({{"formId", form["id"]},
                    {"formNo", text_of(form, "formNo")},
                    {"country", text_of(form, "country")},
                    {"boxNum", form.value("boxNum", 0)},
                    {"transWeight", number_of(trans, "transWeight")},
                    {"singlePrice", number_of(trans, "singlePrice")},
                    {"otherFee", number_of(trans, "otherFee")},
                    {"totalFee", fee},
                    {"orderNum", text_of(trans, "orderNum")}});
  }
  // Totals are rounded once at the end. Each row's fee was already rounded to cents.
  return {{"summary",
           {{"count", rows.size()},
            {"totalFee", round2(total_fee)},
            {"totalWeight", round2(total_weight)}}},
          {"rows", rows}};
}

// A form's fee is spread over its SKUs by units.
json sku_fee(App& app, Call& c) {
  std::map<std::string, std::pair<double, double>> by_sku;  // units, fee
  for (const json& form : charged_forms(app, c)) {
    // units is the total amount across all entries, including those without a sellerSku. Their
    // share of the fee is assigned to no SKU.
    double units = 0;
    for (const json& entry : form.value("entries", json::array())) {
      units += number_of(entry, "amount");
    }
    // Forms with no positive units are skipped, which also avoids dividing by zero.
    if (units <= 0) continue;
    const double fee = fee_of(form["trans"]);
    for (const json& entry : form["entries"]) {
      const double amount = number_of(entry, "amount");
      const std::string sku = text_of(entry, "sellerSku");
      if (amount <= 0 || sku.empty()) continue;
      by_sku[sku].first += amount;
      // Example: fee 40 with SKU A amount 3 and SKU B amount 1 gives units 4, so A gets 30 and B
      // gets 10.
      by_sku[sku].second += fee * amount / units;
    }
  }
  json summary = json::array();
  // std::map keeps the SKUs in ascending order. Each SKU here has a positive total amount, so the
  // average divides safely. It is rounded to four decimals, e.g. 30 / 3 = 10.
  for (const auto& [sku, sums] : by_sku) {
    summary.push_back({{"sku", sku},
                       {"totalAmount", sums.first},
                       {"totalFee", round2(sums.second)},
                       {"avgUnitFee", std::round(sums.second / sums.first * 10000.0) / 10000.0}});
  }
  return {{"summary", summary}};
}

json summary_by_country(App& app, Call& c) {
  std::map<std::string, std::tuple<int, double, double>> groups;  // count, fee, weight
  for (const json& form : charged_forms(app, c)) {
    // Groups by country text. Forms without a country fall into the "" group, which sorts first.
    auto& [count, fee, weight] = groups[text_of(form, "country")];
    ++count;
    fee += fee_of(form["trans"]);
    weight += number_of(form["trans"], "transWeight");
  }
  json out = json::array();
  for (const auto& [key, sums] : groups) {
    out.push_back({{"key", key},
                   {"count", std::get<0>(sums)},
                   {"totalFee", round2(std::get<1>(sums))},
                   {"totalWeight", round2(std::get<2>(sums))}});
  }
  return {{"groupBy", "country"}, {"groups", out}};
}

// What the four data buttons show: the service's documents for the form, as JSON.
json box_label(const json& form) {
  json boxes = json::array();
  for (const json& box : form.value("boxes", json::array())) {
    // size is null when length is missing or 0. Otherwise it is [length, width, height], with 0
    // for a missing side.
    boxes.push_back({{"boxNum", box.value("boxNum", 0)},
                     {"size", box.value("length", 0.0) == 0.0
                                  ? json(nullptr)
                                  : json{box.value("length", 0.0), box.value("width", 0.0),
                                         box.value("height", 0.0)}},
                     {"weight", box.contains("weight") ? box["weight"] : json(nullptr)},
                     {"cases", box.value("cases", json::array())}});
  }
  return {{"formNo", text_of(form, "formNo")}, {"boxes", boxes}};
}

}  // namespace

std::vector<CollectionDecl> dispatch_oversea_collections() { return {forms()}; }

void add_dispatch_oversea_routes(App& app) {
  const std::string base = "/vezade/dispatch-oversea";
  // A new form answers as the detail does, with the header under `form`.
  route(app, "POST", base, Access::Enterprise, Body::Object, [&app](Call& c) -> Reply {
    // Creation goes through the declaration's hooks directly so the answer can take the detail
    // shape. Dropping any client id makes the store assign one with the "do-" prefix.
    const CollectionDecl decl = forms();
    HookContext hooks = c.hooks();
    decl.validate(c.body, nullptr, hooks);
    json form = c.body;
    form.erase("id");
    form["createdAt"] = form["updatedAt"] = iso_now();
    decl.compute(form, hooks);
    auto id = app.store.insert(kForms, c.scope(), "", decl.idPrefix, form);
    // The store returns no id when the insert fails, which is reported as 409.
    if (!id) throw ApiError(409, "调拨单已存在");
    return Reply(201, detail_of(*app.store.get(kForms, c.scope(), *id)));
  });
  route(app, "GET", base + "/{id}", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return detail_of(load_form(app, c)); });
  route(app, "POST", base + "/{id}/examine", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return examine(app, c); });
  // How a draft reaches review: the service's own step, which no screen offers.
  route(app, "POST", base + "/{id}/submit", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          auto updated = app.store.update(kForms, c.scope(), c.param("id"), [](json& form) {
            // Only a draft passes, so forms in any other state, including rejected ones, are
            // refused with 409.
            if (audit_status(form) != kDraft) throw ApiError(409, "只有草稿调拨单可以提交");
            form["auditStatus"] = kSubmitted;
          });
          if (!updated) throw ApiError(404, "调拨单不存在");
          return detail_of(*updated);
        });
  route(app, "POST", base + "/{id}/entries/save-all", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          auto given = c.body.find("entries");
          if (given == c.body.end() || !given->is_array())
            throw ApiError(400, "entries 必须是数组");
          // Replaces every entry at once. Each row goes through entry_of, so one bad row refuses
          // the whole list and nothing changes.
          return change_form(app, c, true, [&](json& form) {
            json entries = json::array();
            for (const json& entry : *given) entries.push_back(entry_of(form, entry));
            form["entries"] = entries;
          });
        });
  route(app, "POST", base + "/{id}/entries", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          return change_form(
              app, c, true, [&](json& form) { form["entries"].push_back(entry_of(form, c.body)); });
        });
  route(app, "DELETE", base + "/{id}/entries/{entryId}", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          return change_form(app, c, true, [&](json& form) {
            auto& entries = form["entries"];
            const auto before = entries.size();
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [&](const json& e) {
                                           return text_of(e, "id") == c.param("entryId");
                                         }),
                          entries.end());
            // When no entry was removed the id was unknown, giving 404.
            if (entries.size() == before) throw ApiError(404, "明细行不存在");
          });
        });
  route(app, "GET", base + "/{id}/boxes", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return load_form(app, c).value("boxes", json::array()); });
  route(app, "POST", base + "/{id}/boxes", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          return change_form(app, c, true,
                             [&](json& form) { form["boxes"].push_back(new_box(form, c.body)); });
        });
  route(app, "PATCH", base + "/{id}/boxes/{boxId}", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          return change_form(app, c, true, [&](json& form) {
            json& box = box_of(form, c.param("boxId"));
            for (const char* key : {"length", "width", "height", "weight"}) {
              // A key sent as null stores 0. A negative or non-numeric value is refused.
              if (c.body.contains(key)) box[key] = amount_of(c.body, key).value_or(0);
            }
          });
        });
  route(app, "DELETE", base + "/{id}/boxes/{boxId}", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          return change_form(app, c, true, [&](json& form) {
            // Called only to give 404 when the box does not exist, before anything is removed.
            box_of(form, c.param("boxId"));
            auto& boxes = form["boxes"];
            boxes.erase(
                std::remove_if(boxes.begin(), boxes.end(),
                               [&](const json& b) { return text_of(b, "id") == c.param("boxId"); }),
                boxes.end());
          });
        });
  route(app, "POST", base + "/{id}/boxes/{boxId}/cases", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          std::string sku = optional_string(c.body, "sku").value_or("");
          // Trims spaces and tabs from both ends. An all-blank SKU becomes empty and is refused
          // below.
          sku.erase(0, sku.find_first_not_of(" \t"));
          sku.erase(sku.find_last_not_of(" \t") + 1);
          auto quantity = c.body.find("quantity");
          if (sku.empty()) throw ApiError(400, "请输入 SKU");
          // Input is checked before the form is changed, so bad input never uses up an id number.
          if (quantity == c.body.end() || !quantity->is_number() || quantity->get<double>() <= 0) {
            throw ApiError(400, "数量必须大于 0");
          }
          return change_form(app, c, true, [&](json& form) {
            const std::string id = next_id(form, "doc-");
            box_of(form, c.param("boxId"))["cases"].push_back(
                {{"id", id}, {"sku", sku}, {"quantity", *quantity}});
          });
        });
  route(app, "DELETE", base + "/{id}/cases/{caseId}", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          return change_form(app, c, true, [&](json& form) {
            for (json& box : form["boxes"]) {
              auto& cases = box["cases"];
              // Searches every box. The first case with the id is removed, and the lambda returns
              // before the 404 below.
              for (auto it = cases.begin(); it != cases.end(); ++it) {
                if (text_of(*it, "id") == c.param("caseId")) {
                  cases.erase(it);
                  return;
                }
              }
            }
            throw ApiError(404, "装箱 SKU 不存在");
          });
        });
  route(app, "GET", base + "/{id}/trans", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    json form = load_form(app, c);
    return form.contains("trans") ? form["trans"] : json(nullptr);
  });
  route(app, "POST", base + "/{id}/trans", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          // Built and checked outside the update, so invalid logistics input fails before the form
          // is touched.
          json trans = trans_of(c.body);
          return change_form(app, c, false, [&](json& form) { form["trans"] = trans; });
        });
  route(app, "DELETE", base + "/{id}/trans", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          // Removing the logistics record also drops the form from all three fee reports.
          return change_form(app, c, false, [](json& form) { form.erase("trans"); });
        });
  route(app, "GET", base + "/{id}/box-label-excel", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return box_label(load_form(app, c)); });
  route(app, "GET", base + "/{id}/pdf-payload", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          json form = load_form(app, c);
          return json{{"title", "海外仓调拨发货单"},
                      {"formNo", text_of(form, "formNo")},
                      {"fromWarehouseId", text_of(form, "fromWarehouseId")},
                      {"toWarehouseId", text_of(form, "toWarehouseId")},
                      {"country", text_of(form, "country")},
                      {"entries", form.value("entries", json::array())},
                      {"boxNum", form.value("boxNum", 0)}};
        });
  route(app, "GET", base + "/{id}/arrival-record", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          json form = load_form(app, c);
          // A form counts as arrived whenever it has an arrivalTime key. None of the routes here
          // set one.
          return json{
              {"formNo", text_of(form, "formNo")},
              {"arrivalTime", form.contains("arrivalTime") ? form["arrivalTime"] : json(nullptr)},
              {"arrived", form.contains("arrivalTime")}};
        });
  route(app, "GET", base + "/{id}/ship-line", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          json form = load_form(app, c);
          // Without a logistics record, the route's fields are empty strings.
          json trans = form.contains("trans") ? form["trans"] : json::object();
          return json{{"formNo", text_of(form, "formNo")},
                      {"companyId", text_of(trans, "companyId")},
                      {"channelId", text_of(trans, "channelId")},
                      {"transTypeId", text_of(trans, "transTypeId")},
                      {"orderNum", text_of(trans, "orderNum")}};
        });
  route(app, "POST", base + "/reports/fee-detail", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return fee_detail(app, c); });
  route(app, "POST", base + "/reports/sku-fee", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return sku_fee(app, c); });
  route(app, "POST", base + "/reports/summary", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return summary_by_country(app, c); });
}

}  // namespace velmor::sandbox
