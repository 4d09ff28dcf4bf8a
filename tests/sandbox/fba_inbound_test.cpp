// FBA inbound, first-leg freight and third-party warehouses over HTTP: the dashboard counting what
// the plans and allocations hold, landed cost refusing missing amounts and writing the unit cost
// back, freight lines replaced per list and allocated by each basis, credentials never answering
// their secrets in clear, warehouse sync counts and batches with their expiry.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Fixture for the FBA, freight and third-party endpoints under /api/v1/vezade.
class FbaInbound : public SignedInApiTest {
 protected:
  FbaInbound() : SignedInApiTest("/api/v1/vezade") {}

  // Reads the dashboard's summary block, the counters the tests compare before and after a change.
  json summary() const {
    auto r = call("GET", "/fba-inbound/dashboard");
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body["summary"];
  }
};

TEST_F(FbaInbound, APlanAndAnAllocationShowOnTheDashboard) {
  const json before = summary();
  auto created = call("POST", "/fba-inbound/plans", {{"planName", "测试计划"}});
  ASSERT_EQ(created.status, 201) << created.text;
  EXPECT_EQ(created.body["planStatus"], "draft");
  // Seeded plan fip-001 holds two shipments.
  auto detail = call("GET", "/fba-inbound/plans/fip-001");
  ASSERT_EQ(detail.status, 200);
  EXPECT_EQ(detail.body["shipments"].size(), 2u);
  // The draft filter lists 2 plans, the new one among them.
  EXPECT_EQ(call("GET", "/fba-inbound/plans?status=draft").body.size(), 2u);

  auto allocated = call("POST", "/fba-inbound/allocate-cost",
                        {{"shipmentId", "fis-001"}, {"freight", 960}, {"customs", 0}, {"misc", 0}});
  ASSERT_EQ(allocated.status, 200) << allocated.text;
  EXPECT_EQ(allocated.body["allocatedItems"], 2);
  EXPECT_EQ(allocated.body["allocatedUnits"], 1920);
  // 960 spread over the shipment's 2 items, with 1920 units in all, gives 960 / 1920 = 0.5 per
  // unit.
  EXPECT_DOUBLE_EQ(allocated.body["unitLandedCost"].get<double>(), 0.5);

  const json after = summary();
  EXPECT_EQ(after["planTotal"], before["planTotal"].get<int>() + 1);
  EXPECT_EQ(after["planByStatus"]["draft"], before["planByStatus"]["draft"].get<int>() + 1);
  // Customs and misc were 0, so the total cost grows by the freight alone.
  EXPECT_DOUBLE_EQ(after["totalCost"].get<double>(), before["totalCost"].get<double>() + 960);

  // The unit landed cost went to every stock row of the shipment's SKUs, and into their unit cost.
  auto stock = call("GET", "/inventory/detail?skuId=m-001");
  ASSERT_FALSE(stock.body["data"].empty());
  for (const auto& row : stock.body["data"]) {
    EXPECT_DOUBLE_EQ(row["landedCost"].get<double>(), 0.5);
    // The unit cost is rebuilt as purchase unit cost plus unit fee plus the 0.5 landed cost,
    // within 1e-4.
    EXPECT_NEAR(row["unitCost"].get<double>(),
                row["purchaseUnitCost"].get<double>() + row["unitFee"].get<double>() + 0.5, 1e-4);
  }
}

TEST_F(FbaInbound, LandedCostRefusesMissingOrBadAmountsAndChangesNothing) {
  const double cost = summary()["totalCost"].get<double>();
  // Each body misses or breaks exactly one field and must be refused with 400.
  const json bad[] = {
      {{"shipmentId", "fis-001"}, {"freight", 10}, {"customs", 0}},                  // misc missing
      {{"shipmentId", "fis-001"}, {"freight", "abc"}, {"customs", 0}, {"misc", 0}},  // not a number
      {{"shipmentId", "fis-001"}, {"freight", -1}, {"customs", 0}, {"misc", 0}},     // negative
      {{"shipmentId", ""}, {"freight", 1}, {"customs", 0}, {"misc", 0}},             // no shipment
  };
  for (const auto& body : bad)
    EXPECT_EQ(call("POST", "/fba-inbound/allocate-cost", body).status, 400);
  EXPECT_EQ(call("POST", "/fba-inbound/allocate-cost",
                 {{"shipmentId", "nope"}, {"freight", 1}, {"customs", 0}, {"misc", 0}})
                .status,
            404);
  // A shipment without SKU lines has nothing to spread over.
  EXPECT_EQ(call("POST", "/fba-inbound/allocate-cost",
                 {{"shipmentId", "fis-004"}, {"freight", 1}, {"customs", 0}, {"misc", 0}})
                .status,
            409);
  // Total cost is unchanged, so none of the refused calls wrote a partial allocation.
  EXPECT_DOUBLE_EQ(summary()["totalCost"].get<double>(), cost);
}

TEST_F(FbaInbound, FreightListsAreReplacedOneAtATimeAndAllocatedByEachBasis) {
  // Posting a list replaces the order's cost items; here 900 + 100 gives the grand total of 1000.
  auto saved = call("POST", "/freight/orders/fo-003/cost-items",
                    {{"items",
                      {{{"costType", "sea_freight"}, {"amount", 900}},
                       {{"costType", "customs"}, {"amount", 100}, {"vendor", "清关行"}}}}});
  ASSERT_EQ(saved.status, 200) << saved.text;
  // Line A has 30 units, 10 kg and 1 m³; line B has 10 units, 30 kg and no volume.
  ASSERT_EQ(call("POST", "/freight/orders/fo-003/items",
                 {{"items",
                   {{{"sku", "A"}, {"quantity", 30}, {"weightKg", 10}, {"volumeM3", 1}},
                    {{"sku", "B"}, {"quantity", 10}, {"weightKg", 30}}}}})
                .status,
            200);
  auto detail = call("GET", "/freight/orders/fo-003");
  ASSERT_EQ(detail.status, 200);
  EXPECT_EQ(detail.body["costItems"].size(), 2u);
  EXPECT_EQ(detail.body["items"].size(), 2u);
  EXPECT_DOUBLE_EQ(detail.body["costSummary"]["grandTotal"].get<double>(), 1000);
  EXPECT_EQ(detail.body["order"]["orderNo"], "FL-2027-0101");

  struct Case {
    const char* basis;
    double shareOfA;
  } cases[] = {{"weight", 0.25}, {"volume", 1.0}, {"quantity", 0.75}};
  for (const auto& c : cases) {
    auto r = call("POST", "/freight/orders/fo-003/allocate", {{"basis", c.basis}});
    ASSERT_EQ(r.status, 200) << c.basis << r.text;
    const json& a = r.body["allocations"][0];
    EXPECT_DOUBLE_EQ(a["share"].get<double>(), c.shareOfA) << c.basis;
    EXPECT_DOUBLE_EQ(a["allocatedTotal"].get<double>(), 1000 * c.shareOfA) << c.basis;
    // The unit cost divides A's share by its 30 units, for example 250 / 30 ≈ 8.3333 by weight.
    EXPECT_NEAR(a["allocatedUnitCost"].get<double>(), 1000 * c.shareOfA / 30, 1e-4) << c.basis;
  }
  // An unknown basis is refused.
  EXPECT_EQ(call("POST", "/freight/orders/fo-003/allocate", {{"basis", "price"}}).status, 400);

  // Bad lines are refused whole; the stored lists stay.
  EXPECT_EQ(call("POST", "/freight/orders/fo-003/cost-items",
                 {{"items", {{{"costType", "bribe"}, {"amount", 1}}}}})
                .status,
            400);
  EXPECT_EQ(call("POST", "/freight/orders/fo-003/items", {{"items", {{{"quantity", -2}}}}}).status,
            400);
  // Both refused posts left the two stored cost items in place.
  EXPECT_EQ(call("GET", "/freight/orders/fo-003").body["costItems"].size(), 2u);

  // An order under an unknown container is refused; a filter lists a container's orders.
  EXPECT_EQ(call("POST", "/freight/orders", {{"orderNo", "X"}, {"containerId", "fc-999"}}).status,
            400);
  EXPECT_EQ(call("GET", "/freight/orders?containerId=fc-001").body.size(), 2u);
}

TEST_F(FbaInbound, CredentialsNeverAnswerSecretsInClear) {
  // A credential is created with a secret and a token so the listing can be checked for how it
  // returns them.
  auto created =
      call("POST", "/thirdparty/apis",
           {{"systemId", "XL"}, {"appSecret", "s3cret-value"}, {"token", "tok-123456789"}});
  ASSERT_EQ(created.status, 201) << created.text;
  for (const auto& api : call("GET", "/thirdparty/apis").body) {
    EXPECT_FALSE(api.contains("appSecret"));
    const std::string token = api.value("token", "");
    // rfind(prefix, 0) == 0 is a starts-with test: a non-empty token must begin with the mask.
    EXPECT_TRUE(token.empty() || token.rfind("••••", 0) == 0) << token;
  }
  // An unknown system id and a javascript: URL are both refused.
  EXPECT_EQ(call("POST", "/thirdparty/apis", {{"systemId", "NOPE"}}).status, 400);
  EXPECT_EQ(
      call("POST", "/thirdparty/apis", {{"systemId", "XL"}, {"url", "javascript:alert(1)"}}).status,
      400);
}

TEST_F(FbaInbound, SyncCountsNewAndUpdatedWarehousesAndBindsCheckBothSides) {
  auto first = call("POST", "/thirdparty/warehouses/sync", {{"apiId", "tpa-001"}});
  ASSERT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.body["inserted"], 1);  // K5-DEFR is new; the two seeded ones are updated
  EXPECT_EQ(first.body["updated"], 2);
  auto again = call("POST", "/thirdparty/warehouses/sync", {{"apiId", "tpa-001"}});
  EXPECT_EQ(again.body["inserted"], 0);
  // A second sync inserts nothing and counts all three warehouses as updated; the list still holds
  // three.
  EXPECT_EQ(again.body["updated"], 3);
  EXPECT_EQ(call("GET", "/thirdparty/warehouses?apiId=tpa-001").body.size(), 3u);

  // The id the test expects for the synced warehouse: a prefix, then the API id, then the
  // warehouse code.
  const std::string wh = "tpw-tpa-001-K5-DEFR";
  // A bind naming an unknown local warehouse is refused; the same bind to wh-sz01 is created.
  EXPECT_EQ(call("POST", "/thirdparty/binds",
                 {{"thirdpartyWarehouseId", wh}, {"localWarehouseId", "wh-x"}})
                .status,
            400);
  EXPECT_EQ(call("POST", "/thirdparty/binds",
                 {{"thirdpartyWarehouseId", wh}, {"localWarehouseId", "wh-sz01"}})
                .status,
            201);
}

TEST_F(FbaInbound, BatchesKeepTheirExpiryAndRefuseBadQuantities) {
  auto r = call(
      "POST", "/thirdparty/batches",
      {{"batchNo", "B1"}, {"skuCode", "VM-1001"}, {"quantity", 5}, {"expiryDate", "2029-01-31"}});
  ASSERT_EQ(r.status, 201) << r.text;
  // The expiry comes back as given, and the inbound time is filled in by the server.
  EXPECT_EQ(r.body["expiryDate"], "2029-01-31");
  EXPECT_FALSE(r.body.value("inboundTime", "").empty());
  // A quantity of 0 and an expiry that is not a date are both refused.
  EXPECT_EQ(
      call("POST", "/thirdparty/batches", {{"batchNo", "B2"}, {"skuCode", "S"}, {"quantity", 0}})
          .status,
      400);
  EXPECT_EQ(call("POST", "/thirdparty/batches",
                 {{"batchNo", "B3"}, {"skuCode", "S"}, {"quantity", 1}, {"expiryDate", "soon"}})
                .status,
            400);
}

}  // namespace
}  // namespace velmor::sandbox::testing
