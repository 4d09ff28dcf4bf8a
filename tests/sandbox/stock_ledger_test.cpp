// One stock ledger over HTTP: purchase receipts and warehouse orders post into it, shelves are it
// by shelf, and every page that shows stock or its value reads it. The invariants are checked on
// the seed and again after a run of movements of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <map>
#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

const std::string kApi = "/api/v1/vezade";

class StockLedger : public SignedInApiTest {
 protected:
  StockLedger() : SignedInApiTest(kApi) {}

  json ledger_rows() const {
    auto r = call("GET", "/inventory/detail?pageSize=500");
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body["data"];
  }
  json ledger_row(const std::string& warehouse, const std::string& sku) const {
    for (const auto& row : ledger_rows()) {
      if (row["warehouseId"] == warehouse && row["skuId"] == sku) return row;
    }
    return json::object();
  }
  double on_hand(const std::string& warehouse, const std::string& sku) const {
    return ledger_row(warehouse, sku).value("onHand", 0.0);
  }
  double stock_value() const {
    auto r = call("GET", "/overview");
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body["kpi"]["inventory"]["stockValue"].get<double>();
  }
  double popover_quantity(const std::string& sku_code, const std::string& warehouse) const {
    auto r = call("GET", "/material/getMaterialInventoryInfo?sku=" + sku_code);
    EXPECT_EQ(r.status, 200) << r.text;
    for (const auto& entry : r.body["inventoryList"]) {
      if (entry["warehouseId"] == warehouse) return entry["quantity"].get<double>();
    }
    return 0;
  }
  json shelf_rows(const json& filter = json::object()) const {
    auto r = call("POST", "/warehouse/shelf-inventory/list", filter);
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body;
  }
  double on_shelf(const std::string& shelf, const std::string& sku) const {
    for (const auto& row : shelf_rows({{"shelfId", shelf}})) {
      if (row["skuId"] == sku) return row["quantity"].get<double>();
    }
    return 0;
  }

  // Sum of movements = stock on hand, per warehouse × SKU and per shelf × SKU; shelves never hold
  // more than the warehouse.
  void expect_invariants(const std::string& when) const {
    SCOPED_TRACE(when);
    std::map<std::string, double> moved, shelf_moved, shelved;
    for (int page = 1;; ++page) {
      auto r =
          call("POST", "/warehouse/inventory-records/list", {{"page", page}, {"pageSize", 200}});
      ASSERT_EQ(r.status, 200) << r.text;
      for (const auto& rec : r.body["rows"]) {
        const std::string sku = rec["skuId"];
        moved[rec["warehouseId"].get<std::string>() + "|" + sku] +=
            rec["onHandChange"].get<double>();
        for (const auto& move : rec.value("shelfMoves", json::array())) {
          shelf_moved[move["shelfId"].get<std::string>() + "|" + sku] +=
              move["quantity"].get<double>();
        }
      }
      if (page * 200 >= r.body["total"].get<int>()) break;
    }
    std::map<std::string, double> held;
    for (const auto& row : ledger_rows()) {
      const std::string id =
          row["warehouseId"].get<std::string>() + "|" + row["skuId"].get<std::string>();
      held[id] = row["onHand"].get<double>();
      EXPECT_DOUBLE_EQ(moved[id], held[id]) << id;
    }
    for (const auto& [id, quantity] : moved) {
      if (!held.count(id)) {
        EXPECT_EQ(quantity, 0) << id << " moved without a ledger row";
      }
    }
    std::map<std::string, double> shelf_held;
    for (const auto& row : shelf_rows()) {
      const std::string id =
          row["shelfId"].get<std::string>() + "|" + row["skuId"].get<std::string>();
      shelf_held[id] = row["quantity"].get<double>();
      EXPECT_DOUBLE_EQ(shelf_moved[id], shelf_held[id]) << id;
      EXPECT_EQ(row["availableQuantity"].get<double>(),
                std::max(0.0, row["quantity"].get<double>() - row["lockedQuantity"].get<double>()));
      shelved[row["warehouseId"].get<std::string>() + "|" + row["skuId"].get<std::string>()] +=
          row["quantity"].get<double>();
    }
    for (const auto& [id, quantity] : shelf_moved) {
      if (!shelf_held.count(id)) {
        EXPECT_EQ(quantity, 0) << id << " moved without a shelf row";
      }
    }
    for (const auto& [id, quantity] : shelved) EXPECT_LE(quantity, held[id]) << id;
  }

  json warehouse_order(const json& body) const {
    auto created = call("POST", "/warehouse/orders", body);
    EXPECT_EQ(created.status, 201) << created.text;
    const std::string id = created.body.value("id", "");
    EXPECT_EQ(
        call("POST", "/warehouse/orders/" + id + "/transition", {{"status", "pending"}}).status,
        200);
    // Dispatch orders are reviewed instead of approved.
    auto approved =
        body["kind"] == "dispatch"
            ? call("POST", "/warehouse/orders/" + id + "/examine", {{"approved", true}})
            : call("POST", "/warehouse/orders/" + id + "/transition", {{"status", "approved"}});
    EXPECT_EQ(approved.status, 200) << approved.text;
    auto done = call("POST", "/warehouse/orders/" + id + "/complete", json::object());
    EXPECT_EQ(done.status, 200) << done.text;
    return done.body;
  }
};

TEST_F(StockLedger, SeedAgreesWithItself) {
  expect_invariants("seed");
  // The dashboard's stock value is Current Inventory's in-warehouse value over every row.
  double value = 0;
  for (const auto& row : ledger_rows()) value += row.value("inWarehouseCost", 0.0);
  EXPECT_NEAR(stock_value(), value, 0.01);
}

TEST_F(StockLedger, PurchaseReceiptPostsStockAtTheOrdersCost) {
  // po-005 is sent: its line poi-501 orders 60 × VM-1004 at 22 for 深圳龙华自营仓.
  const double before = on_hand("wh-sz01", "m-004");
  const double popover = popover_quantity("VM-1004", "wh-sz01");
  const double received_shelf = on_shelf("sh-sz-r01", "m-004");
  const double value = stock_value();
  auto received =
      call("POST", "/purchase-orders/po-005/receive",
           {{"ftype", "in"}, {"items", {{{"itemId", "poi-501"}, {"receivedQty", 60}}}}});
  ASSERT_EQ(received.status, 200) << received.text;
  EXPECT_EQ(received.body["poStatus"], "partial");
  EXPECT_EQ(on_hand("wh-sz01", "m-004"), before + 60);
  EXPECT_EQ(popover_quantity("VM-1004", "wh-sz01"), popover + 60);
  EXPECT_EQ(on_shelf("sh-sz-r01", "m-004"),
            received_shelf + 60);  // put down on the receiving shelf
  EXPECT_NEAR(stock_value(), value + 60 * 22, 0.02);
  auto records = call("POST", "/warehouse/inventory-records/list",
                      {{"page", 1}, {"pageSize", 5}, {"search", "PO20261201-005"}});
  ASSERT_EQ(records.body["rows"].size(), 1u);
  EXPECT_EQ(records.body["rows"][0]["changeType"], "inbound");
  EXPECT_EQ(records.body["rows"][0]["changeQty"], 60);

  // A return takes stock back out; one larger than the stock is refused and moves nothing.
  auto back =
      call("POST", "/purchase-orders/po-005/receive",
           {{"ftype", "return"}, {"items", {{{"itemId", "poi-501"}, {"receivedQty", 10}}}}});
  ASSERT_EQ(back.status, 200) << back.text;
  EXPECT_EQ(on_hand("wh-sz01", "m-004"), before + 50);
  auto over = call("POST", "/purchase-orders/po-005/receive",
                   {{"ftype", "in"}, {"items", {{{"itemId", "poi-501"}, {"receivedQty", 11}}}}});
  EXPECT_EQ(over.status, 400);
  EXPECT_EQ(on_hand("wh-sz01", "m-004"), before + 50);
  expect_invariants("after receipts");
}

TEST_F(StockLedger, MovementsKeepShelvesAndValueInStep) {
  const double value = stock_value();
  const double on_a0102 = on_shelf("sh-sz-a0102", "m-001");
  // Inbound onto a shelf at a stated cost: the line keeps its cost, the value rises by q × cost.
  json in = warehouse_order(
      {{"kind", "in"},
       {"warehouseId", "wh-sz01"},
       {"items",
        {{{"skuId", "m-001"}, {"shelfId", "sh-sz-a0102"}, {"quantity", 60}, {"unitCost", 12.5}}}}});
  EXPECT_EQ(in["items"][0]["unitCost"], 12.5);
  EXPECT_EQ(on_shelf("sh-sz-a0102", "m-001"), on_a0102 + 60);
  EXPECT_NEAR(stock_value(), value + 60 * 12.5, 0.02);
  auto shelf = shelf_rows({{"shelfId", "sh-sz-a0102"}, {"skuId", "m-001"}});
  ASSERT_EQ(shelf.size(), 1u);
  EXPECT_EQ(shelf[0]["shelfCode"], "A-01-02");
  EXPECT_EQ(shelf[0]["sku"], "VM-1001");

  // An outbound without a shelf takes what lies on no shelf first, then from the shelves.
  const double held = on_hand("wh-sz01", "m-001");
  warehouse_order({{"kind", "out"},
                   {"warehouseId", "wh-sz01"},
                   {"items", {{{"skuId", "m-001"}, {"quantity", 100}}}}});
  EXPECT_EQ(on_hand("wh-sz01", "m-001"), held - 100);
  // A transfer carries the stock's value to the target warehouse.
  const double before_transfer = stock_value();
  warehouse_order({{"kind", "transfer"},
                   {"warehouseId", "wh-sz01"},
                   {"targetWarehouseId", "wh-yw01"},
                   {"items", {{{"skuId", "m-001"}, {"shelfId", "sh-sz-a0102"}, {"quantity", 5}}}}});
  EXPECT_NEAR(stock_value(), before_transfer, 0.02);
  warehouse_order({{"kind", "dispatch"},
                   {"warehouseId", "wh-sz01"},
                   {"items", {{{"skuId", "m-002"}, {"quantity", 3}}}}});
  // A shelf cannot give more than it holds.
  auto created =
      call("POST", "/warehouse/orders",
           {{"kind", "out"},
            {"warehouseId", "wh-sz01"},
            {"items", {{{"skuId", "m-001"}, {"shelfId", "sh-sz-r01"}, {"quantity", 1}}}}});
  ASSERT_EQ(created.status, 201);
  const std::string id = created.body["id"];
  call("POST", "/warehouse/orders/" + id + "/transition", {{"status", "pending"}});
  call("POST", "/warehouse/orders/" + id + "/transition", {{"status", "approved"}});
  auto refused = call("POST", "/warehouse/orders/" + id + "/complete", json::object());
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.value("message", "").find("R-01"), std::string::npos) << refused.text;
  expect_invariants("after movements");
}

TEST_F(StockLedger, PurchaseCostHasOneSource) {
  // The list's purchase cost, the step prices and the quotes all read the default offer.
  auto tiers = call("GET", "/suppliers/sku-relations/ssr-001/tiers");
  auto steps = call("GET", "/material/getWisePriceList?mid=m-001");
  ASSERT_EQ(steps.status, 200);
  ASSERT_EQ(steps.body.size(), tiers.body.size());
  for (std::size_t i = 0; i < steps.body.size(); ++i)
    EXPECT_EQ(steps.body[i]["unitPrice"], tiers.body[i]["unitPrice"]);
  ASSERT_EQ(call("POST", "/material/batchUpdatePrice",
                 json::array({{{"skuId", "m-001"}, {"unitPrice", 9.9}}}))
                .status,
            200);
  EXPECT_EQ(call("GET", "/material/m-001").body["costPrice"], 9.9);
  auto relations = call("GET", "/suppliers/sup-001/skus");
  for (const auto& rel : relations.body) {
    if (rel["id"] == "ssr-001") {
      EXPECT_EQ(rel["unitPrice"], 9.9);
    }
  }
  auto info = call("GET", "/material/getMaterialInventoryInfo?sku=VM-1001");
  ASSERT_FALSE(info.body["supplierList"].empty());
  EXPECT_EQ(info.body["supplierList"][0]["supplierName"], "华强电子");
  EXPECT_EQ(info.body["supplierList"][0]["isDefault"], true);
}

TEST_F(StockLedger, OnlyTheServicesPathsChangeRecords) {
  // Purchase orders: no whole-order replace or delete; a closed order's lines stay.
  EXPECT_EQ(call("PATCH", "/purchase-orders/po-008", {{"items", json::array()}}).status, 405);
  EXPECT_EQ(call("DELETE", "/purchase-orders/po-001").status, 405);
  auto line = call("PATCH", "/purchase-orders/po-008/items/poi-801", {{"quantity", 1}});
  EXPECT_EQ(line.status, 409);
  EXPECT_NE(line.body.value("message", "").find("closed"), std::string::npos);

  // Warehouses: the default one and one holding stock stay, with a message saying why.
  auto refused_default = call("DELETE", "/warehouse/wh-sz01");
  EXPECT_EQ(refused_default.status, 409);
  EXPECT_NE(refused_default.body.value("message", "").find("默认仓库"), std::string::npos);
  auto refused_stock = call("DELETE", "/warehouse/wh-la01");
  EXPECT_EQ(refused_stock.status, 409);
  EXPECT_NE(refused_stock.body.value("message", "").find("仍有库存"), std::string::npos);
  EXPECT_EQ(call("GET", "/warehouse/wh-la01").status, 200);

  // isDefault stays exclusive on create and on update; an empty warehouse may go.
  auto made = call("POST", "/warehouse", {{"name", "新默认仓"}, {"isDefault", true}});
  ASSERT_EQ(made.status, 201);
  const std::string id = made.body["id"];
  auto defaults = [&] {
    int n = 0;
    for (const auto& w : call("GET", "/warehouse/list").body) n += w.value("isDefault", false);
    return n;
  };
  EXPECT_EQ(defaults(), 1);
  EXPECT_EQ(call("GET", "/warehouse/wh-sz01").body["isDefault"], false);
  ASSERT_EQ(call("PATCH", "/warehouse/wh-yw01", {{"isDefault", true}}).status, 200);
  EXPECT_EQ(defaults(), 1);
  EXPECT_EQ(call("GET", "/warehouse/" + id).body["isDefault"], false);
  EXPECT_EQ(call("DELETE", "/warehouse/" + id).status, 204);
}

TEST_F(StockLedger, ListsCarryNamesAndCodes) {
  auto orders = call("GET", "/purchase-orders");
  ASSERT_EQ(orders.status, 200);
  for (const auto& po : orders.body) {
    if (po["id"] == "po-001") {
      EXPECT_EQ(po["supplierName"], "华强电子");
    }
  }
  // The last year: the seeded records are dated back from today.
  auto day = [](std::time_t t) {
    char text[16];
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return std::string(text);
  };
  const std::time_t now = std::time(nullptr);
  auto days = call("POST", "/warehouse/inventory-records/day-list",
                   {{"fromDate", day(now - 360 * 86400L)}, {"toDate", day(now)}});
  ASSERT_EQ(days.status, 200) << days.text;
  ASSERT_FALSE(days.body.empty());
  for (const auto& snap : days.body) {
    EXPECT_FALSE(snap.value("skuCode", "").empty());
    EXPECT_FALSE(snap.value("warehouseName", "").empty());
  }
  // Figures without a source are 0, never made up; FBA stock is the snapshot's sellable total.
  auto overview = call("GET", "/overview");
  EXPECT_EQ(overview.body["kpi"]["shipping"]["pendingShip"], 0);
  auto fba = call("GET", "/fba-inventory");
  double sellable = 0;
  for (const auto& row : fba.body["data"]) {
    if (row["fulfillable"].is_number()) sellable += row["fulfillable"].get<double>();
  }
  EXPECT_GT(sellable, 0);
  EXPECT_EQ(overview.body["kpi"]["alibabaFba"]["fbaInStock"], sellable);
}

}  // namespace
}  // namespace velmor::sandbox::testing
