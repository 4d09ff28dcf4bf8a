// Stock-takings, waves and 1688 settlements over HTTP: a completion posts the counted differences
// to the ledger or, when a loss exceeds the stock, nothing at all; cleared and negative counts;
// statement totals from their payments; batch pay dates; the step order of wave lines.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// These tests use m-006 in wh-yw01 and m-001 in wh-sz01 from the seed, each in a sandbox of its
// own.
class StockWork : public SignedInApiTest {
 protected:
  StockWork() : SignedInApiTest("/api/v1/vezade") {}

  double available(const std::string& warehouse, const std::string& sku) const {
    // Expects the filter to yield at least one row and reads that row's quantity, or -1 when the
    // row has no quantity field.
    auto r = call("GET", "/inventory/detail?warehouseId=" + warehouse + "&skuId=" + sku);
    return r.body["data"][0].value("quantity", -1.0);
  }

  // Creates a stock-taking in wh-yw01 and submits one count for m-006, with 44 expected and the
  // given counted quantity. Answers the taking id, which is empty if creation failed.
  std::string counted_taking(double counted) const {
    auto created = call("POST", "/warehouse/stock-takings", {{"warehouseId", "wh-yw01"}});
    EXPECT_EQ(created.status, 201) << created.text;
    const std::string id = created.body.value("id", "");
    auto saved =
        call("POST", "/warehouse/stock-takings/" + id + "/submit-count",
             {{"items", {{{"skuId", "m-006"}, {"expectedQty", 44}, {"countedQty", counted}}}}});
    EXPECT_EQ(saved.status, 200) << saved.text;
    return id;
  }
};

TEST_F(StockWork, CompletionPostsTheDifferenceOrNothingWhenTheLossExceedsTheStock) {
  // Counted to 0 while 44 were on hand; the stock then drops to 10, so the loss of 44 exceeds it.
  const std::string refused = counted_taking(0);
  // The count of 0 is recorded first. Lowering the stock to 10 afterwards makes that count's loss
  // of 44 larger than what is on hand.
  ASSERT_EQ(call("POST", "/inventory/adjust",
                 {{"warehouseId", "wh-yw01"}, {"skuId", "m-006"}, {"targetQuantity", 10}})
                .status,
            200);
  const double before = available("wh-yw01", "m-006");
  // Completion is refused with 400, the taking stays in reviewing and the stock does not change,
  // so a refused completion posts no part of the difference.
  EXPECT_EQ(
      call("POST", "/warehouse/stock-takings/" + refused + "/complete", json::object()).status,
      400);
  EXPECT_EQ(call("GET", "/warehouse/stock-takings/" + refused).body.value("status", ""),
            "reviewing");
  EXPECT_EQ(available("wh-yw01", "m-006"), before);

  // A fresh count of 13 against 10 on hand completes and leaves exactly 13. Completing the same
  // taking again is refused with 409.
  const std::string id = counted_taking(before + 3);
  auto done = call("POST", "/warehouse/stock-takings/" + id + "/complete", json::object());
  ASSERT_EQ(done.status, 200) << done.text;
  EXPECT_EQ(done.body.value("status", ""), "completed");
  EXPECT_EQ(available("wh-yw01", "m-006"), before + 3);
  EXPECT_EQ(call("POST", "/warehouse/stock-takings/" + id + "/complete", json::object()).status,
            409);
}

TEST_F(StockWork, ACountIsClearedByNullAndNeverNegative) {
  const std::string id = counted_taking(40);
  const std::string path = "/warehouse/stock-takings/" + id + "/submit-count";
  // Negative, fractional and string counts are each refused, so a count must be a non-negative
  // whole JSON number.
  for (const json& bad : {json(-1), json(1.5), json("5")}) {
    EXPECT_EQ(call("POST", path, {{"items", {{{"skuId", "m-006"}, {"countedQty", bad}}}}}).status,
              400)
        << bad.dump();
  }
  // A null count clears the one counted SKU: countedSkus becomes 0 and the taking is back in
  // counting.
  auto cleared = call("POST", path, {{"items", {{{"skuId", "m-006"}, {"countedQty", nullptr}}}}});
  ASSERT_EQ(cleared.status, 200) << cleared.text;
  EXPECT_EQ(cleared.body.value("countedSkus", -1), 0);
  EXPECT_EQ(cleared.body.value("status", ""), "counting");
}

TEST_F(StockWork, SettlementTotalsFollowPaymentsAndTheUnpaidFilter) {
  auto created =
      call("POST", "/alibaba/settlements", {{"alibabaAccount", "t-acct"}, {"amount", 100}});
  ASSERT_EQ(created.status, 201) << created.text;
  const std::string id = created.body["settlement"].value("id", "");
  const std::string base = "/alibaba/settlements/" + id;
  // A negative payment is refused. The later answer shows payAmount and payReturnAmount summed
  // from the pays and pay-returns, with payDate taken from the payment time.
  EXPECT_EQ(call("POST", base + "/pays", {{"payTime", "2026-05-20T14:30"}, {"amount", -5}}).status,
            400);
  ASSERT_EQ(call("POST", base + "/pays", {{"payTime", "2026-05-20T14:30"}, {"amount", 120}}).status,
            201);
  auto detail =
      call("POST", base + "/pay-returns", {{"returnTime", "2026-05-21T09:00"}, {"amount", 30}});
  ASSERT_EQ(detail.status, 201) << detail.text;
  EXPECT_EQ(detail.body["settlement"].value("payAmount", 0.0), 120);
  EXPECT_EQ(detail.body["settlement"].value("payReturnAmount", 0.0), 30);
  EXPECT_EQ(detail.body["settlement"].value("payDate", ""), "2026-05-20T14:30");

  // With 120 paid and 30 returned on an amount of 100, the hasUnpaid filter still lists this
  // settlement as the only match for t-acct.
  auto unpaid = call("POST", "/alibaba/settlements/list",
                     {{"alibabaAccount", "t-acct"}, {"hasUnpaid", true}});
  EXPECT_EQ(unpaid.body.value("total", -1), 1) << unpaid.text;
  const std::string payId = detail.body["pays"][0].value("id", "");
  // Deleting the single payment brings payAmount back to 0, so the total is recomputed from the
  // payments that remain.
  ASSERT_EQ(call("DELETE", base + "/pays/" + payId).status, 200);
  EXPECT_EQ(call("GET", base).body["settlement"].value("payAmount", -1.0), 0);
}

TEST_F(StockWork, BatchPayDatesReportMissingOrdersAndRefuseBadDates) {
  // A known order id is updated and an unknown one is listed under missing without failing the
  // batch. A date written like 20.5.2026 is refused with 400.
  auto r = call("POST", "/alibaba/settlements/upload-pay-date-batch",
                {{"rows",
                  {{{"orderId", "O00000001234"}, {"payDate", "2026-05-20"}},
                   {{"orderId", "NOPE"}, {"payDate", "2026-05-20"}}}}});
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(r.body.value("updated", -1), 1);
  EXPECT_EQ(r.body["missing"], json::array({"NOPE"}));
  EXPECT_EQ(call("POST", "/alibaba/settlements/upload-pay-date-batch",
                 {{"rows", {{{"orderId", "O00000001234"}, {"payDate", "20.5.2026"}}}}})
                .status,
            400);
}

TEST_F(StockWork, WaveLinesStepInOrderOnAStartedWave) {
  auto created =
      call("POST", "/wave",
           {{"warehouseId", "wh-sz01"}, {"items", {{{"skuId", "m-001"}, {"quantity", 2}}}}});
  ASSERT_EQ(created.status, 201) << created.text;
  const std::string wave = "/wave/" + created.body.value("id", "");
  const std::string line = wave + "/items/" + created.body["items"][0].value("id", "");
  // A line cannot be picked, and the wave cannot advance, before the wave is started.
  EXPECT_EQ(call("POST", line, {{"action", "pick"}}).status, 409);  // not started yet
  EXPECT_EQ(call("POST", wave + "/advance", json::object()).status, 409);
  ASSERT_EQ(call("POST", wave + "/start", json::object()).status, 200);
  // After start, sorting still needs a prior pick. Picking counts the line's full quantity of 2 in
  // pickedItems.
  EXPECT_EQ(call("POST", line, {{"action", "sort"}}).status, 409);  // not picked yet
  auto picked = call("POST", line, {{"action", "pick"}});
  ASSERT_EQ(picked.status, 200) << picked.text;
  EXPECT_EQ(picked.body.value("pickedItems", 0.0), 2);
  // A negative item quantity is refused when the wave is created.
  EXPECT_EQ(call("POST", "/wave",
                 {{"warehouseId", "wh-sz01"}, {"items", {{{"skuId", "m-001"}, {"quantity", -1}}}}})
                .status,
            400);
}

}  // namespace
}  // namespace velmor::sandbox::testing
