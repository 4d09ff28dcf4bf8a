// Shipment forms over HTTP: the outbound lock and the ship-out moving stock through the ledger
// (each once), the later steps in order, lines refusing a zero quantity and closed forms, the
// split, the QR code and pick list as real files, and boxes registered only while a record is
// boxed.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

class ShipForms : public SignedInApiTest {
 protected:
  ShipForms() : SignedInApiTest("/api/v1/vezade") {}

  // Available and reserved units of a SKU in the Shenzhen warehouse.
  std::pair<double, double> stock(const std::string& sku) const {
    auto r = call("GET", "/warehouse/inventory/by-sku/" + sku);
    // Reads the SKU's per-warehouse breakdown and picks the wh-sz01 entry. A SKU with no such
    // entry reads as {0, 0}, so a missing row shows up as an unequal pair, not an exception.
    for (const auto& w : r.body["byWarehouse"]) {
      if (w["warehouseId"] == "wh-sz01")
        return {w["quantity"].get<double>(), w["reservedQuantity"].get<double>()};
    }
    return {0, 0};
  }
};

TEST_F(ShipForms, LockAndShipOutMoveStockOnceThroughTheLedger) {
  // Both steps are refused before their precondition holds: a draft cannot be locked, and a form
  // that is not locked cannot ship out.
  EXPECT_EQ(call("POST", "/ship/forms/sf-d01/outbound").status, 409);  // a draft
  EXPECT_EQ(call("POST", "/ship/forms/sf-d03/out").status, 409);       // not locked yet
  const auto [available, reserved] = stock("m-006");

  // Locking moves the form's 30 units from available to reserved, so 100 available and 5 reserved
  // become 70 and 35. The second lock also answers 200 but leaves that pair as it was.
  ASSERT_EQ(call("POST", "/ship/forms/sf-d03/outbound").status, 200);
  EXPECT_EQ(stock("m-006"), std::make_pair(available - 30, reserved + 30));
  ASSERT_EQ(call("POST", "/ship/forms/sf-d03/outbound").status, 200);  // locked already
  EXPECT_EQ(stock("m-006"), std::make_pair(available - 30, reserved + 30));

  // Shipping out releases the reservation without taking from available again: 70 and 35 become 70
  // and 5. A second ship-out is refused.
  auto out = call("POST", "/ship/forms/sf-d03/out");
  ASSERT_EQ(out.status, 200) << out.text;
  EXPECT_EQ(out.body["state"], "shipped");
  EXPECT_EQ(out.body["entries"][0]["shippedQty"], 30);
  EXPECT_EQ(stock("m-006"), std::make_pair(available - 30, reserved));
  EXPECT_EQ(call("POST", "/ship/forms/sf-d03/out").status, 409);

  // Closing straight from shipped is refused; the form has to be marked received first.
  EXPECT_EQ(call("PATCH", "/ship/forms/sf-d03/status", {{"state", "closed"}}).status, 409);
  EXPECT_EQ(call("PATCH", "/ship/forms/sf-d03/status", {{"state", "received"}}).body["state"],
            "received");
  EXPECT_EQ(call("PATCH", "/ship/forms/sf-d03/status", {{"state", "closed"}}).body["state"],
            "closed");
}

TEST_F(ShipForms, ShippingByStatusTakesStockFromAvailable) {
  // With no lock, setting an approved form to shipped takes its 40 units straight from available
  // and leaves reserved alone.
  ASSERT_EQ(call("POST", "/ship/forms/sf-d02/approve").status, 200);
  const auto [available, reserved] = stock("m-004");
  auto shipped = call("PATCH", "/ship/forms/sf-d02/status", {{"state", "shipped"}});
  ASSERT_EQ(shipped.status, 200) << shipped.text;
  EXPECT_EQ(stock("m-004"), std::make_pair(available - 40, reserved));
}

TEST_F(ShipForms, LinesRefuseZeroAndChangeOnlyWhileEditable) {
  // Zero, negative, fractional and string quantities are each refused, so a line quantity must be
  // a positive whole JSON number.
  for (const json& qty : {json(0), json(-2), json(1.5), json("3")}) {
    EXPECT_EQ(
        call("POST", "/ship/forms/sf-d01/entries", {{"skuId", "m-001"}, {"quantity", qty}}).status,
        400);
  }
  EXPECT_EQ(
      call("POST", "/ship/forms/sf-d04/entries", {{"skuId", "m-001"}, {"quantity", 1}}).status,
      409);  // shipped

  // Sending notes as null drops the field from the answer, and the new quantity becomes the line's
  // plannedQty.
  auto changed = call("PATCH", "/ship/forms/sf-d01/entries/sf-d01-e1",
                      {{"quantity", 7}, {"boxCount", 1}, {"notes", nullptr}});
  ASSERT_EQ(changed.status, 200) << changed.text;
  EXPECT_FALSE(changed.body.contains("notes"));
  EXPECT_EQ(call("DELETE", "/ship/forms/sf-d01/entries/sf-d01-e2").status, 204);
  // Once e2 is deleted, totalQty is recomputed from the one line left, 7.
  auto form = call("GET", "/ship/forms/id/sf-d01");
  ASSERT_EQ(form.body["entries"].size(), 1u);
  EXPECT_EQ(form.body["totalQty"], 7);
  EXPECT_EQ(form.body["entries"][0]["plannedQty"], 7);
}

TEST_F(ShipForms, SplitMovesPartOfALineIntoANewDraft) {
  // Moving all 24 units of e1 is refused, so a split may move only part of a line.
  EXPECT_EQ(call("POST", "/ship/forms/sf-d01/split",
                 {{"moves", json::array({json{{"entryId", "sf-d01-e1"}, {"quantity", 24}}})}})
                .status,
            400);  // the whole line
  auto split = call("POST", "/ship/forms/sf-d01/split",
                    {{"moves", json::array({json{{"entryId", "sf-d01-e1"}, {"quantity", 4}}})}});
  ASSERT_EQ(split.status, 200) << split.text;
  // The 4 moved units make a new draft, and the source falls from 36 to 32: e1 keeps 20 and the
  // rest of the form keeps 12.
  auto fresh = call("GET", "/ship/forms/id/" + split.body["id"].get<std::string>());
  EXPECT_EQ(fresh.body["state"], "draft");
  EXPECT_EQ(fresh.body["totalQty"], 4);
  EXPECT_EQ(call("GET", "/ship/forms/id/sf-d01").body["totalQty"], 20 + 12);
}

TEST_F(ShipForms, QrCodeAndPickListAreRealFiles) {
  auto qr = call("GET", "/ship/forms/sf-d01/qrcode");
  ASSERT_EQ(qr.status, 200);
  // The body must start with the eight-byte PNG signature. The pick list must start with the PDF
  // header and contain a startxref trailer, so both answers are complete files.
  EXPECT_EQ(qr.text.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto pdf = call("GET", "/ship/forms/sf-d01/pick-list-pdf");
  ASSERT_EQ(pdf.status, 200);
  EXPECT_EQ(pdf.text.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.text.find("startxref"), std::string::npos);
  EXPECT_EQ(call("GET", "/ship/forms/nope/qrcode").status, 404);
}

TEST_F(ShipForms, BoxesAreRegisteredOnlyWhileBoxing) {
  // sh-d01 is not in the boxing phase, so a box for it is refused.
  EXPECT_EQ(call("POST", "/ship/handling/box", {{"handlingId", "sh-d01"}, {"qty", 1}}).status, 409);
  // The same box number posted twice adds two boxes. With the one box already on the record that
  // makes 3, and 20 units already boxed plus 2 makes 22.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(
        call("POST", "/ship/handling/box", {{"handlingId", "sh-d03"}, {"boxNo", "B"}, {"qty", 1}})
            .status,
        201);
  }
  auto record = call("GET", "/ship/handling/sh-d03");
  EXPECT_EQ(record.body["boxes"].size(), 3u);
  EXPECT_EQ(record.body["boxedQty"], 22);
  // A boxed record goes on to dispatch.
  EXPECT_EQ(call("POST", "/ship/handling/sh-d04/start-deliver").body["phase"], "deliver");
}

}  // namespace
}  // namespace velmor::sandbox::testing
