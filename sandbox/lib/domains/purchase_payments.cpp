// Payments of purchase-order lines: requests that wait for review, direct payments, marking a line
// paid, review and cancellation, and freight split over lines and posted as shipping payments.
// Every change works out the lines' payment fields (`paystatus`, `totalpay`, `orderprice`) and the
// order's `paymentStatus` again from the stored payments.
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "app.h"
#include "http_util.h"
#include "routes.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kOrders = "purchase-orders";
constexpr const char* kPayments = "purchase-payments";

// Payment writes read the payments, then rewrite the order: one at a time.
std::mutex payment_mutex;

// Values of a payment's auditStatus. A payment without one reads as 0 and counts neither as
// pending nor as paid.
enum Audit { kApproved = 1, kPending = 2, kRejected = 3 };

// Rounds to cents, e.g. 3.14159 becomes 3.14.
double round2(double v) { return std::round(v * 100) / 100; }

// Missing keys and non-numbers read as 0, so an amount stored as text adds nothing.
double num(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0;
}

// An amount of the body: absent or null is 0; anything else must be a number of at least 0.
double amount_of(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return 0;
  // NaN and infinities are refused along with strings and booleans, so later sums stay finite.
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    throw ApiError(400, std::string(key) + " 必须是数字");
  if (it->get<double>() < 0) throw ApiError(400, std::string(key) + " 不能为负数");
  return it->get<double>();
}

// Both text and integer ids are accepted and given back as text. A missing, null or empty value is
// reported as missing; any other type is reported as not text.
std::string text_id(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null() || scalar_text(*it).empty())
    throw ApiError(400, std::string("缺少字段 ") + key);
  if (!it->is_string() && !it->is_number_integer())
    throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
  return scalar_text(*it);
}

// Holds copies of the order and the line as they were when found; writes go through the store, not
// through these.
struct LineRef {
  std::string poId;
  json po;
  json line;
};

// Scans the scope's orders and stops at the first line with this id, so the cost grows with the
// number of orders; answers 404 when no order holds the line.
LineRef find_line(const Store& store, const std::string& scope, const std::string& line_id) {
  std::optional<LineRef> found;
  store.scan(kOrders, scope, [&](const json& po) {
    for (const auto& line : po.value("items", json::array())) {
      if (scalar_text(line.value("id", json())) == line_id) {
        found = LineRef{po.value("id", ""), po, line};
        return false;
      }
    }
    return true;
  });
  if (!found) throw ApiError(404, "采购明细不存在：" + line_id);
  return *found;
}

// A cancelled order takes no payments; freight can be allocated while the order is still drafted.
LineRef payable_line(const Store& store, const std::string& scope, const std::string& line_id) {
  LineRef ref = find_line(store, scope, line_id);
  // Only a cancelled order is refused; drafted, sent or closed orders all pass.
  const std::string status = ref.po.value("poStatus", "");
  if (status == "cancelled") throw ApiError(409, "当前状态（" + status + "）不能付款");
  return ref;
}

// Approved totals of one line, with cost and shipping kept apart, and whether any request still
// waits for review.
struct LinePaid {
  double cost = 0, ship = 0;
  bool pending = false;
};

// The lines' payment fields and the order's payment status, from the payments stored now.
void settle_order(Store& store, const std::string& scope, const std::string& po_id) {
  // Pass one sums the order's approved payments per line and notes pending ones. Pass two rewrites
  // every line and the order from those sums, so the results never depend on the earlier stored
  // values.
  std::map<std::string, LinePaid> paid;
  store.scan(kPayments, scope, [&](const json& p) {
    if (p.value("poId", "") != po_id) return true;
    LinePaid& line = paid[p.value("poItemId", "")];
    const int audit = p.value("auditStatus", 0);
    if (audit == kPending) line.pending = true;
    // Rejected and pending payments add no money.
    if (audit != kApproved) return true;
    (p.value("projectKind", "") == "ship" ? line.ship : line.cost) += num(p, "amount");
    return true;
  });
  store.update(kOrders, scope, po_id, [&](json& po) {
    double cost_total = 0, amount_total = 0;
    bool all_paid = true, any_paid = false;
    for (auto& line : po["items"]) {
      const LinePaid& p = paid[scalar_text(line.value("id", json()))];
      const double amount = num(line, "amount");
      line["orderprice"] = amount;
      line["totalpay"] = round2(p.cost + p.ship);
      int status = 0;
      // Status 1 (paid) when the line is marked paid, or when approved cost reaches its amount
      // within half a cent (e.g. amount 100 and cost 99.996). Otherwise 3 while a request waits, 2
      // when any approved cost or freight exists, else 0. Freight alone never makes a line paid.
      if (line.value("markedPaid", false) || (amount > 0 && p.cost >= amount - 0.005))
        status = 1;
      else if (p.pending)
        status = 3;
      else if (p.cost + p.ship > 0)
        status = 2;
      line["paystatus"] = status;
      cost_total += p.cost;
      amount_total += amount;
      all_paid = all_paid && status == 1;
      // A line counts toward partial once it is paid or has any approved money; a pending request
      // alone leaves it out.
      any_paid = any_paid || status == 1 || p.cost + p.ship > 0;
    }
    // Overpaid when approved cost passes the summed line amounts by more than half a cent; paid
    // when every line is status 1 and there is at least one line; partial when some line counts;
    // unpaid otherwise. Two lines of 50 with one fully paid give partial.
    if (amount_total > 0 && cost_total > amount_total + 0.005)
      po["paymentStatus"] = "overpaid";
    else if (all_paid && !po["items"].empty())
      po["paymentStatus"] = "paid";
    else
      po["paymentStatus"] = any_paid ? "partial" : "unpaid";
  });
}

// One record per kind with an amount above 0.
json add_payments(Call& c, const LineRef& ref, double cost, double ship, int audit) {
  json created = json::array();
  std::optional<std::string> remark = optional_string(c.body, "remark");
  // Cost comes first, then shipping. A zero amount writes nothing, so cost 10 with ship 0 gives
  // one record.
  for (auto [kind, amount] : {std::pair{"cost", cost}, std::pair{"ship", ship}}) {
    if (amount <= 0) continue;
    json doc{{"poId", ref.poId},      {"poItemId", scalar_text(ref.line["id"])},
             {"projectKind", kind},   {"amount", round2(amount)},
             {"auditStatus", audit},  {"applicant", c.operator_name()},
             {"appliedAt", iso_now()}};
    if (remark && !remark->empty()) doc["remark"] = *remark;
    // Each record is inserted on its own, then carries the id the store gave it in the answer.
    auto id = c.app.store.insert(kPayments, c.scope(), "", "pay-", doc);
    doc["id"] = *id;
    created.push_back(doc);
  }
  return created;
}

// Amounts of a request or a direct payment: none below 0 and at least one above 0.
std::pair<double, double> checked_amounts(const json& body) {
  const double cost = amount_of(body, "costAmount"), ship = amount_of(body, "shipAmount");
  // Cost 0 with ship 5 passes; both 0 or absent is refused.
  if (cost <= 0 && ship <= 0) throw ApiError(400, "请填写付款金额");
  return {cost, ship};
}

// Shares of the total by weight when every line has one, else by the lines' amounts (equal when
// they have none); rounded to cents, the last line taking the rounding rest.
json split_freight(const Store& store, const std::string& scope, const json& body) {
  const double total = amount_of(body, "totalFee");
  if (total <= 0) throw ApiError(400, "请填写总运费");
  const json lines = body.value("lines", json());
  if (!lines.is_array() || lines.empty()) throw ApiError(400, "请至少选择一行明细");
  std::vector<std::string> ids;
  std::vector<double> weights, amounts;
  std::size_t weighed = 0;
  for (const auto& entry : lines) {
    if (!entry.is_object()) throw ApiError(400, "分摊明细格式错误");
    ids.push_back(text_id(entry, "poItemId"));
    // Each line must exist in some order of the scope, cancelled orders included; its amount is
    // the fallback basis.
    const LineRef ref = find_line(store, scope, ids.back());
    const double weight = amount_of(entry, "weight");
    if (weight > 0) ++weighed;
    weights.push_back(weight);
    amounts.push_back(num(ref.line, "amount"));
  }
  // Weights go all or nothing. A weight of 0 counts as none, so weights 2 and 0 are refused.
  if (weighed != 0 && weighed != ids.size())
    throw ApiError(400, "请为每一行填写重量，或全部留空按金额分摊");
  std::vector<double> basis = weighed ? weights : amounts;
  double sum = 0;
  for (double b : basis) sum += b;
  // When the basis sums to 0, every line gets an equal weight of 1.
  if (sum <= 0) basis.assign(ids.size(), 1), sum = static_cast<double>(ids.size());
  json out = json::array();
  double given = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Each share is rounded on its own and the last line takes what is left. A total of 100 over
    // amounts 10, 20, 30 gives 16.67, 33.33, then 100 - 50 = 50.
    const double fee = i + 1 == ids.size() ? round2(total - given) : round2(total * basis[i] / sum);
    given += fee;
    out.push_back({{"poItemId", ids[i]}, {"itemFee", fee}});
  }
  return out;
}

std::string require_payment(Store& store, const std::string& scope, const std::string& id,
                            json* payment) {
  // Copies the stored payment out and answers its order id, which the caller needs to settle that
  // order.
  auto found = store.get(kPayments, scope, id);
  if (!found) throw ApiError(404, "付款记录不存在：" + id);
  *payment = *found;
  return found->value("poId", "");
}

}  // namespace

void add_purchase_payment_routes(App& app) {
  const std::string base = "/vezade/purchase-orders";
  route(app, "POST", base + "/payments/apply", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply {
          // The lock covers the whole check, insert and settle, so no other locked payment write
          // of this process runs in between.
          std::lock_guard lock(payment_mutex);
          const LineRef ref = payable_line(c.app.store, c.scope(), text_id(c.body, "poItemId"));
          auto [cost, ship] = checked_amounts(c.body);
          // Requests start pending, so settling sets the line to status 3 until a review.
          json created = add_payments(c, ref, cost, ship, kPending);
          settle_order(c.app.store, c.scope(), ref.poId);
          return created;
        });
  // `status` "normal" pays at once; "1" marks the line paid without a payment.
  route(app, "POST", base + "/payments/confirm", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply {
          std::lock_guard lock(payment_mutex);
          const LineRef ref = payable_line(c.app.store, c.scope(), text_id(c.body, "poItemId"));
          const std::string status =
              c.body.contains("status") ? scalar_text(c.body["status"]) : std::string();
          json answer = json::array();
          // Status "1" only sets markedPaid; the settle below then reports the line as paid, and
          // the answer stays an empty array.
          if (status == "1") {
            const std::string line_id = scalar_text(ref.line["id"]);
            c.app.store.update(kOrders, c.scope(), ref.poId, [&](json& po) {
              for (auto& line : po["items"])
                if (scalar_text(line.value("id", json())) == line_id) line["markedPaid"] = true;
            });
          } else if (status == "normal") {
            auto [cost, ship] = checked_amounts(c.body);
            // Direct payments are approved at once and count in the settle below.
            answer = add_payments(c, ref, cost, ship, kApproved);
          } else {
            throw ApiError(400, "status 必须是 normal 或 1");
          }
          settle_order(c.app.store, c.scope(), ref.poId);
          return answer;
        });
  route(app, "GET", base + "/items/{lineId}/payments", Access::Enterprise, Body::None,
        [](Call& c) -> Reply {
          const std::string line_id = c.param("lineId");
          // Called only for its 404 when no order holds the line.
          find_line(c.app.store, c.scope(), line_id);
          json out = json::array();
          c.app.store.scan(kPayments, c.scope(), [&](const json& p) {
            // Inserting at the front reverses the scan order in the answer. This read takes no
            // lock.
            if (p.value("poItemId", "") == line_id) out.insert(out.begin(), p);
            return true;
          });
          return out;
        });
  route(app, "POST", base + "/payments/{paymentId}/approve", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply {
          std::lock_guard lock(payment_mutex);
          json payment;
          const std::string po_id =
              require_payment(c.app.store, c.scope(), c.param("paymentId"), &payment);
          // Only pending payments can be reviewed; approved or rejected ones answer 409.
          if (payment.value("auditStatus", 0) != kPending)
            throw ApiError(409, "该付款已审核，不能再次审核");
          const std::string decision = require_string(c.body, "decision");
          if (decision != "approve" && decision != "reject")
            throw ApiError(400, "decision 必须是 approve 或 reject");
          const std::string remark = optional_string(c.body, "remark").value_or("");
          // A reject needs a remark with at least one non-blank character.
          if (decision == "reject" && remark.find_first_not_of(" \t\r\n") == std::string::npos)
            throw ApiError(400, "驳回必须填写原因");
          auto updated =
              c.app.store.update(kPayments, c.scope(), c.param("paymentId"), [&](json& p) {
                p["auditStatus"] = decision == "approve" ? kApproved : kRejected;
                p["auditor"] = c.operator_name();
                p["auditedAt"] = iso_now();
                if (decision == "reject") p["auditRemark"] = remark;
              });
          settle_order(c.app.store, c.scope(), po_id);
          return *updated;
        });
  route(app, "DELETE", base + "/payments/{paymentId}", Access::Enterprise, Body::None,
        [](Call& c) -> Reply {
          std::lock_guard lock(payment_mutex);
          json payment;
          const std::string po_id =
              require_payment(c.app.store, c.scope(), c.param("paymentId"), &payment);
          // The payment is removed whatever its audit state, then the order is settled so its
          // fields drop that payment's effect.
          c.app.store.remove(kPayments, c.scope(), c.param("paymentId"));
          settle_order(c.app.store, c.scope(), po_id);
          return Reply::none();
        });
  // Only computes the shares; nothing is written, so no lock is taken.
  route(app, "POST", "/vezade/purchase/share", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply { return split_freight(c.app.store, c.scope(), c.body); });
  // Each share above 0 becomes an approved shipping payment of its line.
  route(app, "POST", "/vezade/purchase/auto-ship-pay", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply {
          std::lock_guard lock(payment_mutex);
          const json lines = c.body.value("lines", json());
          if (!lines.is_array() || lines.empty()) throw ApiError(400, "请先分摊运费");
          std::vector<std::pair<LineRef, double>> shares;
          // Every entry is checked, and its order must take payments, before anything is written,
          // so one bad entry leaves no payments behind.
          for (const auto& entry : lines) {
            if (!entry.is_object()) throw ApiError(400, "分摊明细格式错误");
            LineRef ref = payable_line(c.app.store, c.scope(), text_id(entry, "poItemId"));
            shares.emplace_back(std::move(ref), amount_of(entry, "itemFee"));
          }
          json created = json::array();
          std::set<std::string> orders;
          for (const auto& [ref, fee] : shares) {
            // A share of 0 creates nothing. Freight is booked as approved shipping, which never by
            // itself makes a line paid.
            for (auto& p : add_payments(c, ref, 0, fee, kApproved)) created.push_back(p);
            orders.insert(ref.poId);
          }
          // Reached only when every share was 0, and then nothing was inserted.
          if (created.empty()) throw ApiError(400, "分摊金额均为 0，没有可入账的运费");
          // Each touched order is settled once, even when several of its lines were paid.
          for (const auto& id : orders) settle_order(c.app.store, c.scope(), id);
          return created;
        });
}

}  // namespace velmor::sandbox
