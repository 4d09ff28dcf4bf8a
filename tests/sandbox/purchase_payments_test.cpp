// Payments of purchase-order lines over HTTP: requests wait for review and move the line and order
// payment status, amounts below 0 are refused, freight is split and posted as shipping payments,
// and receipts and line edits show in the line's history.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Prefix that call puts before every path.
const std::string kApi = "/api/v1/vezade";

// gtest builds a new fixture per test, so each test starts its own sandbox. h is initialised from
// sb.login(), which relies on sb being declared first.
class PurchasePayments : public ::testing::Test {
 protected:
  SandboxProcess sb;
  httplib::Headers h = SandboxProcess::auth(sb.login());

  // Serialises body as JSON, prefixes kApi and sends the login headers. A GET therefore also
  // carries "{}" as its body.
  SandboxProcess::Reply call(const std::string& method, const std::string& path,
                             const json& body = json::object()) const {
    return sb.call_json(method, kApi + path, body, h);
  }
  // Fetches the whole order and scans its items for line_id. With no match it returns a null json,
  // so indexing it yields null and the following check fails instead of throwing.
  json line(const std::string& po, const std::string& line_id) const {
    const json order = call("GET", "/purchase-orders/" + po).body;
    for (const auto& l : order["items"])
      if (l["id"] == line_id) return l;
    return json();
  }
  // Empty string when the order has no paymentStatus field.
  std::string payment_status(const std::string& po) const {
    return call("GET", "/purchase-orders/" + po).body.value("paymentStatus", "");
  }
};

TEST_F(PurchasePayments, ReviewMovesLineAndOrderPaymentStatus) {
  // po-005 (sent): poi-501 ordered 1320, poi-502 ordered 660.
  auto applied = call("POST", "/purchase-orders/payments/apply",
                      {{"poItemId", "poi-501"}, {"costAmount", 1320}, {"shipAmount", 0}});
  ASSERT_EQ(applied.status, 200) << applied.text;
  ASSERT_EQ(applied.body.size(), 1u);  // no record for the zero freight
  // A request still awaiting review shows paystatus 3 on the line, and the order as a whole stays
  // unpaid.
  EXPECT_EQ(line("po-005", "poi-501")["paystatus"], 3);
  EXPECT_EQ(payment_status("po-005"), "unpaid");

  auto other = call("POST", "/purchase-orders/payments/apply",
                    {{"poItemId", "poi-502"}, {"costAmount", 100}, {"remark", "定金"}});
  ASSERT_EQ(other.status, 200) << other.text;

  // Each apply reply is an array of created records; the first record's id is the one reviewed.
  const std::string approve_id = applied.body[0]["id"], reject_id = other.body[0]["id"];
  // The reason " " is whitespace only and counts as missing.
  EXPECT_EQ(call("POST", "/purchase-orders/payments/" + reject_id + "/approve",
                 {{"decision", "reject"}, {"remark", " "}})
                .status,
            400);  // a rejection needs its reason
  EXPECT_EQ(call("POST", "/purchase-orders/payments/" + reject_id + "/approve",
                 {{"decision", "reject"}, {"remark", "金额不对"}})
                .status,
            200);
  EXPECT_EQ(call("POST", "/purchase-orders/payments/" + approve_id + "/approve",
                 {{"decision", "approve"}})
                .status,
            200);
  EXPECT_EQ(call("POST", "/purchase-orders/payments/" + approve_id + "/approve",
                 {{"decision", "approve"}})
                .status,
            409);  // reviewed once only

  // After approval the line is paid (paystatus 1) with totalpay equal to the full 1320 ordered.
  // The rejected request leaves poi-502 at 0.
  EXPECT_EQ(line("po-005", "poi-501")["paystatus"], 1);
  EXPECT_EQ(line("po-005", "poi-501")["totalpay"], 1320.0);
  EXPECT_EQ(line("po-005", "poi-502")["paystatus"], 0);
  EXPECT_EQ(payment_status("po-005"), "partial");

  // The rejected record stays in the line's list with auditStatus 3.
  auto records = call("GET", "/purchase-orders/items/poi-502/payments");
  ASSERT_EQ(records.body.size(), 1u);
  EXPECT_EQ(records.body[0]["auditStatus"], 3);

  // Confirming poi-502 directly, with poi-501 already paid, brings the whole order to "paid".
  EXPECT_EQ(
      call("POST", "/purchase-orders/payments/confirm", {{"poItemId", "poi-502"}, {"status", "1"}})
          .status,
      200);
  EXPECT_EQ(payment_status("po-005"), "paid");

  // Cancelling the approved payment takes it off the line again; the marked line stays paid.
  EXPECT_EQ(call("DELETE", "/purchase-orders/payments/" + approve_id).status, 204);
  EXPECT_EQ(line("po-005", "poi-501")["paystatus"], 0);
  EXPECT_EQ(payment_status("po-005"), "partial");
}

// Each body is sent twice: to apply, and then, with status "normal" added, to confirm. Both
// endpoints must give the same status.
TEST_F(PurchasePayments, AmountsMustNotBeNegativeAndOneMustBePositive) {
  struct Case {
    json body;
    int status;
  };
  for (const Case& c : {
           // The cases are: a negative cost, a negative freight of -0.01, both zero, and an amount
           // as a string, all 400. Freight alone (cost absent) is accepted.
           Case{{{"costAmount", -5}, {"shipAmount", 10}}, 400},
           Case{{{"costAmount", 10}, {"shipAmount", -0.01}}, 400},
           Case{{{"costAmount", 0}, {"shipAmount", 0}}, 400},
           Case{{{"costAmount", "10"}}, 400},
           Case{{{"shipAmount", 8}}, 200},
       }) {
    // The body is copied so the shared case data is not modified when poItemId and status are
    // added.
    json body = c.body;
    body["poItemId"] = "poi-401";
    EXPECT_EQ(call("POST", "/purchase-orders/payments/apply", body).status, c.status) << body;
    body["status"] = "normal";
    EXPECT_EQ(call("POST", "/purchase-orders/payments/confirm", body).status, c.status) << body;
  }
  // Cancelled orders take no payments.
  EXPECT_EQ(
      call("POST", "/purchase-orders/payments/apply", {{"poItemId", "poi-901"}, {"costAmount", 1}})
          .status,
      409);
  // An unknown line id gives 404, distinct from the 409 of a cancelled order.
  EXPECT_EQ(
      call("POST", "/purchase-orders/payments/apply", {{"poItemId", "nope"}, {"costAmount", 1}})
          .status,
      404);
}

TEST_F(PurchasePayments, FreightSplitsByWeightElseByAmountAndPostsTheShares) {
  auto by_weight = call(
      "POST", "/purchase/share",
      {{"totalFee", 100},
       {"lines",
        {{{"poItemId", "poi-501"}, {"weight", 1}}, {{"poItemId", "poi-502"}, {"weight", 2}}}}});
  ASSERT_EQ(by_weight.status, 200) << by_weight.text;
  // 100 × 1 / 3 = 33.333, which rounds to 33.33. The last line takes 100 − 33.33 = 66.67 instead
  // of its own rounded share.
  EXPECT_EQ(by_weight.body[0]["itemFee"], 33.33);
  EXPECT_EQ(by_weight.body[1]["itemFee"], 66.67);  // the rounding rest: the shares sum to the total

  // Without weights: by the lines' amounts (1320 and 660).
  auto by_amount =
      call("POST", "/purchase/share",
           {{"totalFee", 30}, {"lines", {{{"poItemId", "poi-501"}}, {{"poItemId", "poi-502"}}}}});
  // The amounts sum to 1320 + 660 = 1980. So 30 × 1320 / 1980 = 20 and 30 × 660 / 1980 = 10.
  EXPECT_EQ(by_amount.body[0]["itemFee"], 20.0);
  EXPECT_EQ(by_amount.body[1]["itemFee"], 10.0);

  // A zero total fee is refused even with a valid line.
  EXPECT_EQ(
      call("POST", "/purchase/share", {{"totalFee", 0}, {"lines", {{{"poItemId", "poi-501"}}}}})
          .status,
      400);
  EXPECT_EQ(call("POST", "/purchase/share",
                 {{"totalFee", 10},
                  {"lines", {{{"poItemId", "poi-501"}, {"weight", 1}}, {{"poItemId", "poi-502"}}}}})
                .status,
            400);  // some weighed, some not

  // The share reply is posted back unchanged as the lines to pay.
  auto posted = call("POST", "/purchase/auto-ship-pay", {{"lines", by_weight.body}});
  ASSERT_EQ(posted.status, 200) << posted.text;
  auto ship = call("GET", "/purchase-orders/items/poi-502/payments").body;
  // poi-502 gets a single "ship" record for its 66.67 share, with auditStatus 1. The line then
  // shows paystatus 2.
  ASSERT_EQ(ship.size(), 1u);
  EXPECT_EQ(ship[0]["projectKind"], "ship");
  EXPECT_EQ(ship[0]["amount"], 66.67);
  EXPECT_EQ(ship[0]["auditStatus"], 1);
  EXPECT_EQ(line("po-005", "poi-502")["paystatus"], 2);
}

TEST_F(PurchasePayments, ReceiptsAndEditsShowInTheLineHistory) {
  // A receipt of 20 ("in") followed by a return of 5 ("return") gives two history entries for
  // poi-501.
  ASSERT_EQ(call("POST", "/purchase-orders/po-005/receive",
                 {{"items", {{{"itemId", "poi-501"}, {"receivedQty", 20}}}}, {"ftype", "in"}})
                .status,
            200);
  ASSERT_EQ(call("POST", "/purchase-orders/po-005/receive",
                 {{"items", {{{"itemId", "poi-501"}, {"receivedQty", 5}}}}, {"ftype", "return"}})
                .status,
            200);
  auto history = call("GET", "/purchase-orders/items/poi-501/history").body;
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]["ftype"], "return");  // newest first
  EXPECT_EQ(history[1]["ftype"], "in");
  // The receipt entry carries its quantity as amount, along with the warehouse and the operator's
  // name from the seed data.
  EXPECT_EQ(history[1]["amount"], 20);
  EXPECT_EQ(history[1]["warehousename"], "深圳龙华自营仓");
  EXPECT_EQ(history[1]["operator"], "王敏");

  // The quantity edit from 100 to 120 is recorded with both values.
  ASSERT_EQ(call("PATCH", "/purchase-orders/po-001/items/poi-101", {{"quantity", 120}}).status,
            200);
  auto edits = call("GET", "/purchase-orders/items/poi-101/history").body;
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0]["beforeValue"]["quantity"], 100);
  EXPECT_EQ(edits[0]["afterValue"]["quantity"], 120);

  // The purchase history adds the order's workflow entries; the line's records come again with the
  // same ids.
  ASSERT_EQ(call("POST", "/purchase-orders/po-001/submit").status, 200);
  // The filters go in the query string. The submit entry comes first, then the earlier edit,
  // reusing the edit's id.
  auto purchase = call("GET", "/purchase/history?poId=po-001&poItemId=poi-101").body;
  ASSERT_EQ(purchase.size(), 2u);
  EXPECT_EQ(purchase[0]["changeKind"], "submit");
  EXPECT_EQ(purchase[1]["id"], edits[0]["id"]);
}

}  // namespace
}  // namespace velmor::sandbox::testing
