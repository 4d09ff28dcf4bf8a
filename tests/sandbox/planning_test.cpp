// Purchase plans, smart restock and stocking plans over HTTP: plans move only along their
// transitions, allocations are checked and replaced whole, restock suggestions follow the stock
// ledger and the sales, and stocking plan items and forms refuse bad quantities and move through
// approval once.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Fixture for the planning tests; the paths below leave out the API prefix handed to
// SignedInApiTest.
class Planning : public SignedInApiTest {
 protected:
  Planning() : SignedInApiTest("/api/v1/vezade") {}

  // Returns only the HTTP status of the transition call, so tests compare against 200, 400 or 409.
  // The comment key is added only when non-empty, so the default sends a body with no comment
  // field at all, which is how a reject without its reason is tested.
  int move(const std::string& id, const std::string& target,
           const std::string& comment = "") const {
    json body{{"target", target}};
    if (!comment.empty()) body["comment"] = comment;
    return call("POST", "/purchase/plans/" + id + "/status", body).status;
  }
};

// One plan is walked through its whole life in a fixed order, each step relying on the state the
// previous one left. The first loop expects 409 even for the unknown target "bogus", not 400.
TEST_F(Planning, PlanStatusFollowsItsTransitionsOnly) {
  // pl-001 is a draft: nothing but submit or cancel.
  for (const char* target : {"approved", "sourcing", "po_generated", "closed", "draft", "bogus"})
    EXPECT_EQ(move("pl-001", target), 409) << target;
  // Submitting first is what makes a move back to draft possible; from submitted that move counts
  // as a reject.
  EXPECT_EQ(move("pl-001", "submitted"), 200);
  // A reject without a comment is a bad request (400), not a conflict, and leaves the plan
  // submitted so the next call can still reject it.
  EXPECT_EQ(move("pl-001", "draft"), 400) << "a reject needs its reason";
  EXPECT_EQ(move("pl-001", "draft", "数量太多"), 200);
  // From draft again, each target is legal only from the one before it, ending in closed.
  for (const char* target : {"submitted", "approved", "sourcing", "po_generated", "closed"})
    EXPECT_EQ(move("pl-001", target), 200) << target;
  EXPECT_EQ(move("pl-001", "cancelled"), 409) << "a closed plan stays closed";
  auto plan = call("GET", "/purchase/plans/pl-001/detail").body;
  EXPECT_EQ(plan["status"], "closed");
  // Index 1 holds the reject only because the log's first entry is the submit; the test requires
  // the reason to be stored on that log entry.
  EXPECT_EQ(plan["statusLog"][1]["comment"], "数量太多");
}

// Worked totals: quantity 2.5 + 4 = 6.5; amount 2.5 × 10 = 25, the second item having no unitPrice
// and adding nothing.
TEST_F(Planning, CreatedPlanCarriesTotalsAndItsAllocationIsReplacedWhole) {
  auto created = call("POST", "/purchase/plans",
                      {{"planName", "测试计划"},
                       {"items",
                        {{{"skuId", "m-001"}, {"totalQty", 2.5}, {"unitPrice", 10}},
                         {{"skuId", "m-002"}, {"totalQty", 4}}}}});
  ASSERT_EQ(created.status, 201) << created.text;
  EXPECT_EQ(created.body["status"], "draft");
  EXPECT_EQ(created.body["totalQuantity"], 6.5);
  EXPECT_EQ(created.body["totalAmount"], 25.0);
  const std::string path = "/purchase/plans/" + created.body["id"].get<std::string>();
  // Each body is refused with 400: an empty item list, a zero quantity, an unknown SKU id.
  for (const json& bad :
       {json{{"items", json::array()}}, json{{"items", {{{"skuId", "m-001"}, {"totalQty", 0}}}}},
        json{{"items", {{{"skuId", "nope"}, {"totalQty", 1}}}}}})
    EXPECT_EQ(call("POST", "/purchase/plans", bad).status, 400) << bad.dump();

  // Two identical rows, sent as the plan's whole allocation list.
  const json two = {{{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"qty", 1}},
                    {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"qty", 1}}};
  ASSERT_EQ(call("PUT", path + "/warehouse-materials", {{"materials", two}}).status, 200);
  auto detail = call("GET", path + "/detail").body;
  ASSERT_EQ(detail["warehouseMaterials"].size(), 2u) << "equal allocations are not merged";
  // warehouseName is not in the request; the detail fills it in from the warehouse id.
  EXPECT_EQ(detail["warehouseMaterials"][0]["warehouseName"], "深圳龙华自营仓");
  // Three refused lists: m-009, for which this plan has no item, an unknown warehouse, and a
  // negative quantity.
  for (const json& bad : {json{{{"warehouseId", "wh-sz01"}, {"skuId", "m-009"}, {"qty", 1}}},
                          json{{{"warehouseId", "nope"}, {"skuId", "m-001"}, {"qty", 1}}},
                          json{{{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"qty", -1}}}})
    EXPECT_EQ(call("PUT", path + "/warehouse-materials", {{"materials", bad}}).status, 400)
        << bad.dump();
  // Still two rows after three refused PUTs, so a failed replace leaves the earlier list
  // untouched.
  EXPECT_EQ(call("GET", path + "/detail").body["warehouseMaterials"].size(), 2u);
}

TEST_F(Planning, RestockFollowsStockAndSales) {
  auto preview =
      call("POST", "/replenishment/recompute", {{"dryRun", true}, {"planName", "manual-x"}});
  ASSERT_EQ(preview.status, 200) << preview.text;
  // The preview's count is kept to check that the stored run produces the same number of items.
  const int before = preview.body["itemCount"];
  EXPECT_GT(before, 0);
  auto plans = call("GET", "/replenishment/plans?status=draft").body;
  for (const auto& p : plans) EXPECT_NE(p["planName"], "manual-x") << "a dry run stores nothing";

  auto stored =
      call("POST", "/replenishment/recompute", {{"dryRun", false}, {"planName", "manual-x"}});
  ASSERT_EQ(stored.status, 200);
  auto plan = call("GET", "/replenishment/plans/" + stored.body["planId"].get<std::string>()).body;
  // The stored plan must hold exactly as many items as the dry run reported.
  EXPECT_EQ(plan["items"].size(), static_cast<std::size_t>(before));
  bool saw_timer = false;
  for (const auto& item : plan["items"]) {
    // VM-1005 sells 5 a day with 40 on hand and 50 coming: 50 days of need less 90.
    if (item["skuCode"] == "VM-1005") {
      saw_timer = true;
      EXPECT_EQ(item["dailyAvgSales"], 5.33);
      EXPECT_EQ(item["daysOfVezade"], 7.5);
    }
    // No sales: no days of supply at all.
    if (item["dailyAvgSales"] == 0) {
      EXPECT_FALSE(item.contains("daysOfVezade")) << item.dump();
    }
  }
  // Guards against a missing VM-1005 row letting its checks pass silently.
  EXPECT_TRUE(saw_timer);
  // Receiving the goods ends the suggestion for that SKU.
  auto received = call("POST", "/inventory/receive",
                       {{"warehouseId", "wh-sz01"}, {"skuId", "m-005"}, {"quantity", 500}});
  // The receipt adds 500 of m-005 to wh-sz01; the later check relies on m-005 being listed as
  // VM-1005.
  ASSERT_EQ(received.status, 200) << received.text;
  auto again =
      call("POST", "/replenishment/recompute", {{"dryRun", false}, {"planName", "manual-x"}});
  // Recomputing with the same plan name on the same day answers with the stored planId rather than
  // a new plan.
  EXPECT_EQ(again.body["planId"], stored.body["planId"]) << "the same day's draft is replaced";
  const auto replaced =
      call("GET", "/replenishment/plans/" + again.body["planId"].get<std::string>()).body;
  for (const auto& item : replaced["items"]) EXPECT_NE(item["skuCode"], "VM-1005");
}

TEST_F(Planning, StockingItemsAndFormsRefuseBadQuantitiesAndApproveOnce) {
  // Zero, negative, text and null quantities must each be refused with 400 and add nothing.
  for (const json& q : {json(0), json(-2), json("abc"), json(nullptr)}) {
    auto r = call("POST", "/order-plan/item",
                  {{"sku", "VM-1001"}, {"warehouseId", "wh-sz01"}, {"quantity", q}, {"ftype", 1}});
    EXPECT_EQ(r.status, 400) << q.dump();
  }
  ASSERT_EQ(call("POST", "/order-plan/item",
                 {{"sku", "VM-1003"}, {"warehouseId", "wh-sz01"}, {"quantity", 7}, {"ftype", 1}})
                .status,
            201);
  // The filter by product id finds the item added with the typed SKU code.
  auto ship = call("POST", "/order-plan/list",
                   {{"page", 1}, {"pageSize", 30}, {"ftype", 1}, {"sku", "m-003"}})
                  .body;
  // Exactly one row assumes no other ftype 1 item for m-003 exists before this test adds its 7
  // units.
  ASSERT_EQ(ship["total"], 1);
  EXPECT_EQ(ship["rows"][0]["quantity"], 7);
  auto summary = call("GET", "/order-plan/summary").body;
  // The summary is an array; its entry at index 1 must count 3 after the addition.
  EXPECT_EQ(summary[1]["count"], 3);

  // One zero-quantity entry is enough to refuse the whole form.
  EXPECT_EQ(call("POST", "/order-plan/forms",
                 {{"warehouseId", "wh-sz01"}, {"entries", {{{"sku", "A"}, {"quantity", 0}}}}})
                .status,
            400);
  // A rejected form may still be approved; out only once, after approval.
  EXPECT_EQ(call("POST", "/order-plan/forms/opf-005/done-out", json::object()).status, 409);
  ASSERT_EQ(call("POST", "/order-plan/forms/opf-005/done", json::object()).status, 200);
  // Approval happens once; the second call is 409.
  EXPECT_EQ(call("POST", "/order-plan/forms/opf-005/done", json::object()).status, 409);
  ASSERT_EQ(call("POST", "/order-plan/forms/opf-005/done-out", json::object()).status, 200);
  // Going out also happens once, only after approval.
  EXPECT_EQ(call("POST", "/order-plan/forms/opf-005/done-out", json::object()).status, 409);
  auto detail = call("GET", "/order-plan/forms/opf-005").body;
  // auditStatus 2 is the approved state, the value the list filter below asks for.
  EXPECT_EQ(detail["form"]["auditStatus"], 2);
  EXPECT_EQ(detail["form"]["isOut"], true);
  EXPECT_EQ(detail["entries"][0]["materialId"], "m-005");
  auto approved =
      call("POST", "/order-plan/forms/list", {{"page", 1}, {"pageSize", 20}, {"auditStatus", 2}})
          .body;
  // Three approved forms, opf-005 now among them.
  EXPECT_EQ(approved["total"], 3);

  // A SKU with a space and a "#" is sent encoded as one path segment.
  ASSERT_EQ(call("POST", "/order-plan/shipcycle", {{"sku", "A#B 1"}, {"minCycle", 9}}).status, 201);
  // %23 and %20 stand for '#' and space; sent raw, '#' would start a URL fragment and cut the SKU
  // short.
  auto cycles = call("GET", "/order-plan/shipcycle/A%23B%201").body;
  ASSERT_EQ(cycles.size(), 1u);
  // A second POST for the same SKU answers 200, updating the one cycle row instead of adding
  // another.
  EXPECT_EQ(call("POST", "/order-plan/shipcycle", {{"sku", "A#B 1"}, {"minCycle", 12}}).status,
            200);
  EXPECT_EQ(call("GET", "/order-plan/shipcycle/A%23B%201").body[0]["minCycle"], 12);
}

}  // namespace
}  // namespace velmor::sandbox::testing
