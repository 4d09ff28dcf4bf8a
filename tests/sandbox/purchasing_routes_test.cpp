// Purchase orders and supplier quotes of the sandbox over HTTP: the workflow as declared
// transitions (409 when refused), receiving to partial and received, the batch calls, line updates
// and the tier quote.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Prefix that call puts before every path.
const std::string kApi = "/api/v1/vezade";

// A new fixture, and so a new sandbox, per test. h depends on sb being declared first.
class PurchasingRoutes : public ::testing::Test {
 protected:
  SandboxProcess sb;
  httplib::Headers h = SandboxProcess::auth(sb.login());

  SandboxProcess::Reply call(const std::string& method, const std::string& path,
                             const json& body = json::object()) const {
    return sb.call_json(method, kApi + path, body, h);
  }
  // Empty string when the order has no poStatus field.
  std::string status_of(const std::string& id) const {
    return call("GET", "/purchase-orders/" + id).body.value("poStatus", "");
  }
};

TEST_F(PurchasingRoutes, WorkflowFollowsDeclaredTransitionsAndRefusesOthers) {
  // The total is 10 × 2.5 + 5 × 1 = 30. A new order starts as "draft".
  auto created = call("POST", "/purchase-orders",
                      {{"supplierId", "sup-001"},
                       {"items",
                        {{{"skuId", "m-001"}, {"quantity", 10}, {"unitPrice", 2.5}},
                         {{"skuId", "m-002"}, {"quantity", 5}, {"unitPrice", 1}}}}});
  ASSERT_EQ(created.status, 201) << created.text;
  const std::string id = created.body["id"];
  EXPECT_EQ(created.body["poStatus"], "draft");
  EXPECT_EQ(created.body["totalAmount"], 30.0);
  const std::string line1 = created.body["items"][0]["id"], line2 = created.body["items"][1]["id"];

  // The refusal message names the current status.
  auto refused = call("POST", "/purchase-orders/" + id + "/close");
  EXPECT_EQ(refused.status, 409);
  EXPECT_NE(refused.body.value("message", "").find("draft"), std::string::npos);

  EXPECT_EQ(call("POST", "/purchase-orders/" + id + "/submit").status, 200);
  // A rejection with a whitespace-only comment is refused, while an approval accepts an empty one.
  EXPECT_EQ(call("POST", "/purchase-orders/" + id + "/reject", {{"comment", "  "}}).status, 400);
  EXPECT_EQ(call("POST", "/purchase-orders/" + id + "/approve", {{"comment", ""}}).status, 200);
  EXPECT_EQ(call("POST", "/purchase-orders/" + id + "/send").status, 200);

  auto part = call("POST", "/purchase-orders/" + id + "/receive",
                   {{"items", {{{"itemId", line1}, {"receivedQty", 10}}}}, {"ftype", "in"}});
  ASSERT_EQ(part.status, 200) << part.text;
  EXPECT_EQ(part.body["poStatus"], "partial");
  // 6 against 5 ordered is over-receipt and is refused. With no ftype given, the request is
  // treated as a receipt.
  auto over = call("POST", "/purchase-orders/" + id + "/receive",
                   {{"items", {{{"itemId", line2}, {"receivedQty", 6}}}}});
  EXPECT_EQ(over.status, 400);
  // A return takes quantity off: 10 − 3 = 7.
  auto back = call("POST", "/purchase-orders/" + id + "/receive",
                   {{"items", {{{"itemId", line1}, {"receivedQty", 3}}}}, {"ftype", "return"}});
  EXPECT_EQ(back.body["receivedQuantity"], 7.0);
  call("POST", "/purchase-orders/" + id + "/receive",
       {{"items",
         {{{"itemId", line1}, {"receivedQty", 3}}, {{"itemId", line2}, {"receivedQty", 5}}}}});
  EXPECT_EQ(status_of(id), "received");
  // Close is allowed from "received". A closed order then refuses cancel.
  EXPECT_EQ(call("POST", "/purchase-orders/" + id + "/close").status, 200);
  EXPECT_EQ(call("POST", "/purchase-orders/" + id + "/cancel", {{"reason", ""}}).status, 409);
}

TEST_F(PurchasingRoutes, BatchCallsChangeWhatTheyMayAndReportEachOrder) {
  // po-001 is a draft, po-002 pending: po-002 is approved, po-001 reported with its reason.
  auto mixed = call("POST", "/purchase-orders/entries/approval", {{"ids", "po-002,po-001"}});
  ASSERT_EQ(mixed.status, 200) << mixed.text;
  EXPECT_EQ(mixed.body["succeeded"], 1);
  EXPECT_EQ(mixed.body["failed"], 1);
  ASSERT_EQ(mixed.body["results"].size(), 2u);
  EXPECT_EQ(mixed.body["results"][0]["status"], "approved");
  EXPECT_EQ(mixed.body["results"][1]["ok"], false);
  // The failure message names the order number.
  EXPECT_NE(mixed.body["results"][1]["message"].get<std::string>().find("PO20261201-001"),
            std::string::npos);
  EXPECT_EQ(status_of("po-002"), "approved");
  EXPECT_EQ(status_of("po-001"), "draft");
  // Nothing changed: refused with the first reason.
  auto none = call("POST", "/purchase-orders/entries/approval", {{"ids", "po-001,nope"}});
  EXPECT_EQ(none.status, 409);
  EXPECT_NE(none.body.value("message", "").find("draft"), std::string::npos);
  // An ids string that is only separators holds no ids, so the request is invalid rather than
  // refused.
  EXPECT_EQ(call("POST", "/purchase-orders/entries/approval", {{"ids", " , "}}).status, 400);

  // A purchase return puts po-003 back to draft and stores the remark on the order.
  EXPECT_EQ(
      call("POST", "/purchase-orders/entries/purchase-return", {{"ids", "po-003"}, {"remark", "x"}})
          .status,
      200);
  EXPECT_EQ(status_of("po-003"), "draft");
  EXPECT_EQ(call("GET", "/purchase-orders/po-003").body["returnRemark"], "x");
  // The autopay list takes "po-005" and marks that order paid. "po-009" is refused with 409.
  EXPECT_EQ(call("POST", "/purchase-orders/payments/autopay", {{"poItemIds", {"po-005"}}}).status,
            200);
  EXPECT_EQ(call("GET", "/purchase-orders/po-005").body["paymentStatus"], "paid");
  EXPECT_EQ(call("POST", "/purchase-orders/payments/autopay", {{"poItemIds", {"po-009"}}}).status,
            409);
}

TEST_F(PurchasingRoutes, LinesChangeOnlyWhileEditable) {
  auto ok =
      call("PATCH", "/purchase-orders/po-001/items/poi-101", {{"quantity", 4}, {"unitPrice", 2}});
  ASSERT_EQ(ok.status, 200) << ok.text;
  EXPECT_DOUBLE_EQ(ok.body["totalAmount"].get<double>(), 448.0);  // 4 × 2 + 50 × 8.8
  // Quantity 0 is invalid. Editing a line of po-004, which is not editable, is refused with 409.
  EXPECT_EQ(call("PATCH", "/purchase-orders/po-001/items/poi-101", {{"quantity", 0}}).status, 400);
  EXPECT_EQ(call("PATCH", "/purchase-orders/po-004/items/poi-401", {{"quantity", 1}}).status, 409);
}

TEST_F(PurchasingRoutes, QuotesUseTheMatchingTierElseTheDefaultPrice) {
  struct Case {
    int qty;
    double price;
    const char* source;
  };
  // 5 is below every tier, so the default 12.5 applies. 10, 499 and 5000 each fall in a tier. 5000
  // hits the last tier, which has no maxQty, as the tiers check confirms.
  for (const Case& c : {Case{5, 12.5, "default"}, Case{10, 12, "tier"}, Case{499, 11.2, "tier"},
                        Case{5000, 10.5, "tier"}}) {
    auto q = call("GET", "/suppliers/sku-relations/ssr-001/quote?qty=" + std::to_string(c.qty));
    ASSERT_EQ(q.status, 200) << q.text;
    EXPECT_EQ(q.body["unitPrice"], c.price) << c.qty;
    EXPECT_EQ(q.body["source"], c.source) << c.qty;
  }
  // qty must be positive.
  EXPECT_EQ(call("GET", "/suppliers/sku-relations/ssr-001/quote?qty=0").status, 400);
  auto tiers = call("GET", "/suppliers/sku-relations/ssr-001/tiers");
  ASSERT_EQ(tiers.body.size(), 3u);
  EXPECT_FALSE(tiers.body[2].contains("maxQty"));
  // A SKU with no supplier relation still answers, marking the tier as "no_supplier".
  auto none = call("GET", "/material/getRealityPrice?skuId=m-999&qty=3");
  EXPECT_EQ(none.body["tier"], "no_supplier");
}

}  // namespace
}  // namespace velmor::sandbox::testing
