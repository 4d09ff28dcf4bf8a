// Freight quotation requests over HTTP: a batch made only from pending shipments, quotes only from
// the suppliers it was broadcast to, exactly one accepted quote per batch, what a confirmed and a
// closed batch refuse, deleted batches giving their shipments back, removal of pending shipments
// only, and supplier answers that never carry the portal password.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Paths given to call are relative to the ship/shipv2 prefix passed to the base constructor.
class Rfq : public SignedInApiTest {
 protected:
  Rfq() : SignedInApiTest("/api/v1/vezade/ship/shipv2") {}

  // Uses a non-fatal EXPECT so the caller's check still runs. Returns -1 when the reply has no
  // status field.
  int shipment_status(const std::string& id) const {
    auto r = call("GET", "/shipment/" + id);
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body.value("status", -1);
  }
};

TEST_F(Rfq, ABatchTakesQuotesFromItsSuppliersAndConfirmsExactlyOne) {
  auto batch = call("POST", "/order", {{"shipmentIds", {"rfqs-001", "rfqs-002"}}});
  ASSERT_EQ(batch.status, 201) << batch.text;
  const std::string id = batch.body["id"];
  // A new batch has status 1, and its shipments move from 0 to 1.
  EXPECT_EQ(batch.body["status"], 1);
  EXPECT_EQ(batch.body["shipmentCount"], 2);
  EXPECT_EQ(shipment_status("rfqs-001"), 1);
  // A shipment already in a batch, or none at all, makes no batch.
  EXPECT_EQ(call("POST", "/order", {{"shipmentIds", {"rfqs-001", "rfqs-003"}}}).status, 409);
  // The refused batch did not take rfqs-003 either: it is all or nothing.
  EXPECT_EQ(shipment_status("rfqs-003"), 0);
  EXPECT_EQ(call("POST", "/order", {{"shipmentIds", json::array()}}).status, 400);

  ASSERT_EQ(
      call("POST", "/broadcast", {{"orderId", id}, {"supplierIds", {"rfqsup-001", "rfqsup-002"}}})
          .status,
      200);
  // Submits one price line, on the 海运 channel, for the given supplier and total.
  auto price = [&](const char* supplier, double total) {
    return call("POST", "/submit-price",
                {{"orderId", id},
                 {"supplierId", supplier},
                 {"prices", {{{"supplierChannel", "海运"}, {"totalFee", total}}}}});
  };
  EXPECT_EQ(price("rfqsup-003", 10).status, 409);  // not asked
  // A negative total fee is invalid even from an invited supplier.
  EXPECT_EQ(price("rfqsup-001", -1).status, 400);
  ASSERT_EQ(price("rfqsup-001", 1200).status, 200);
  auto quoted = price("rfqsup-002", 3600);
  ASSERT_EQ(quoted.status, 200) << quoted.text;
  // With both invited suppliers quoted, the batch shows status 2 and its shipments also move to 2.
  EXPECT_EQ(quoted.body["status"], 2);
  EXPECT_EQ(quoted.body["quotationCount"], 2);
  EXPECT_EQ(shipment_status("rfqs-002"), 2);
  // What was quoted on stays as it was.
  EXPECT_EQ(call("PATCH", "/shipment/rfqs-002", {{"name", "改名"}}).status, 409);

  // Quotations are listed in submission order, so first is rfqsup-001's 1200.
  const std::string first = quoted.body["quotations"][0]["id"];
  const std::string second = quoted.body["quotations"][1]["id"];
  auto confirmed = call("POST", "/price/" + first + "/confirm", json::object());
  ASSERT_EQ(confirmed.status, 200) << confirmed.text;
  // Confirming a quote moves the batch to status 3.
  EXPECT_EQ(confirmed.body["status"], 3);
  // Once one quote is confirmed, both the other quote and a repeat of the same one are refused.
  for (const std::string& quote : {second, first}) {
    EXPECT_EQ(call("POST", "/price/" + quote + "/confirm", json::object()).status, 409) << quote;
  }
  // A confirmed batch can no longer be closed, deleted or have a supplier revoked.
  EXPECT_EQ(call("PATCH", "/order/" + id + "/status", {{"status", 4}}).status, 409);
  EXPECT_EQ(call("DELETE", "/order/" + id).status, 409);
  EXPECT_EQ(
      call("POST", "/broadcast/revoke", {{"orderId", id}, {"supplierId", "rfqsup-001"}}).status,
      409);
  auto detail = call("GET", "/order/" + id);
  EXPECT_EQ(detail.body["quotations"][0]["confirm"], true);
  EXPECT_EQ(detail.body["quotations"][1]["confirm"], false);

  auto items = call("GET", "/purchase-quote/items?orderId=" + id);
  ASSERT_EQ(items.status, 200) << items.text;
  ASSERT_FALSE(items.body.empty());
  // The purchase-quote view carries only the confirmed price.
  EXPECT_EQ(items.body[0]["confirmedPrices"].size(), 1u);
}

TEST_F(Rfq, AClosedBatchTakesNothingMoreAndADeletedOneFreesItsShipments) {
  // Status 3 cannot be set by hand, only 4. Setting 4 a second time is refused as a repeat.
  EXPECT_EQ(call("PATCH", "/order/rfqo-002/status", {{"status", 3}}).status, 400);
  ASSERT_EQ(call("PATCH", "/order/rfqo-002/status", {{"status", 4}}).status, 200);
  EXPECT_EQ(call("PATCH", "/order/rfqo-002/status", {{"status", 4}}).status, 409);
  // After closing, new broadcasts, confirmations and price submissions are all refused.
  EXPECT_EQ(
      call("POST", "/broadcast", {{"orderId", "rfqo-002"}, {"supplierIds", {"rfqsup-002"}}}).status,
      409);
  EXPECT_EQ(call("POST", "/price/rfqo-002-q1/confirm", json::object()).status, 409);
  EXPECT_EQ(
      call("POST", "/submit-price",
           {{"orderId", "rfqo-002"}, {"supplierId", "rfqsup-001"}, {"prices", {{{"totalFee", 1}}}}})
          .status,
      409);

  // Even a closed batch can be deleted. Its shipment rfqs-005 goes back to 0, and no batch counts
  // as quoted any more.
  ASSERT_EQ(call("DELETE", "/order/rfqo-002").status, 204);
  EXPECT_EQ(call("GET", "/order/rfqo-002").status, 404);
  EXPECT_EQ(shipment_status("rfqs-005"), 0);
  auto overview = call("GET", "/overview");
  EXPECT_EQ(overview.body["stats"]["pendingShipments"], 4);
  EXPECT_EQ(overview.body["stats"]["quotedOrders"], 0);
}

TEST_F(Rfq, OnlyPendingShipmentsAreRemovedAndAllOrNone) {
  // The 409, with rfqs-001 left in place, shows that one refused id blocks the whole request.
  EXPECT_EQ(call("POST", "/shipment/batch-delete", {{"ids", {"rfqs-001", "rfqs-004"}}}).status,
            409);
  EXPECT_EQ(shipment_status("rfqs-001"), 0);
  // With both ids pending, both are removed, and the pending list keeps one shipment.
  ASSERT_EQ(call("POST", "/shipment/batch-delete", {{"ids", {"rfqs-001", "rfqs-002"}}}).status,
            200);
  EXPECT_EQ(call("GET", "/shipment/rfqs-001").status, 404);
  auto pending = call("POST", "/shipment/list", {{"status", 0}});
  ASSERT_EQ(pending.status, 200);
  EXPECT_EQ(pending.body.size(), 1u);
}

TEST_F(Rfq, SupplierAnswersNeverCarryThePortalPassword) {
  auto created = call("POST", "/supplier", {{"name", "测试货代"}, {"password", "s3cret-pass"}});
  ASSERT_EQ(created.status, 201) << created.text;
  // The portal token returned on creation is 32 characters long.
  EXPECT_EQ(created.body["token"].get<std::string>().size(), 32u);
  const std::string id = created.body["id"];
  auto edited = call("PATCH", "/supplier/" + id, {{"contact", "李四"}});
  ASSERT_EQ(edited.status, 200);
  EXPECT_EQ(call("PATCH", "/supplier/" + id, {{"name", ""}}).status, 400);
  // All four answers are collected before the loop. None may contain the password value or even a
  // field named "password".
  for (const auto& answer : {created.text, edited.text, call("GET", "/supplier/" + id).text,
                             call("POST", "/supplier/list", json::object()).text}) {
    EXPECT_EQ(answer.find("s3cret-pass"), std::string::npos);
    EXPECT_EQ(answer.find("password"), std::string::npos);
  }
}

}  // namespace
}  // namespace velmor::sandbox::testing
