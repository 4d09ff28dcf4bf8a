// The inventory ledger (stock quantities per warehouse and SKU, one record per change) and the
// inventory endpoints derived from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domains/inventory_ledger.h"
#include "sandbox_process.h"
#include "store.h"

namespace velmor::sandbox::testing {
namespace {

// Seeds an in-memory store for enterprise 1001 with two warehouses, one material, and one ledger
// row keyed "warehouse|sku". The row's onHand of 17 equals 10 + 4 + 1 + 2, its four stock buckets.
class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.insert("warehouses", "1001", "wh-a", "", {{"name", "深圳仓"}});
    store.insert("warehouses", "1001", "wh-b", "", {{"name", "义乌仓"}});
    store.insert("materials", "1001", "m-1", "",
                 {{"skuCode", "VM-1"}, {"skuName", "保温杯"}, {"costPrice", 10.5}});
    store.insert(kLedgerCollection, "1001", "wh-a|m-1", "",
                 {{"warehouseId", "wh-a"},
                  {"warehouseName", "深圳仓"},
                  {"skuId", "m-1"},
                  {"skuCode", "VM-1"},
                  {"quantity", 10},
                  {"pendingQc", 4},
                  {"reservedQuantity", 1},
                  {"defective", 2},
                  {"onHand", 17},
                  {"reorderPoint", 5}});
  }

  // Returns a null JSON value when the ledger row does not exist.
  json row(const std::string& id) const {
    return store.get(kLedgerCollection, "1001", id).value_or(json());
  }
  std::vector<json> records() const {
    std::vector<json> out;
    // The callback returns true for every document, so all records of the enterprise are
    // collected.
    store.scan(kRecordCollection, "1001", [&](const json& doc) {
      out.push_back(doc);
      return true;
    });
    return out;  // newest first
  }

  Store store{":memory:"};
};

// Every change built here is for material m-1 with the same source document and operator. Only the
// warehouse, the change type and the field deltas vary.
LedgerChange change(const std::string& warehouse, const std::string& type,
                    std::map<std::string, double> deltas) {
  return LedgerChange{warehouse, "m-1", "", type, std::move(deltas), "DOC-1", "王敏", std::nullopt};
}

TEST_F(LedgerTest, AppliesChangesAndKeepsOnHand) {
  // Quality check: 3 from pending to available, 1 to defective.
  apply_ledger_changes(
      store, "1001",
      {change("wh-a", "adjust", {{"pendingQc", -4}, {"quantity", 3}, {"defective", 1}})});
  json a = row("wh-a|m-1");
  EXPECT_EQ(a["quantity"], 13);
  EXPECT_EQ(a["pendingQc"], 0);
  EXPECT_EQ(a["defective"], 3);
  // onHand is recomputed from the four buckets: 13 + 0 + 1 + 3 = 17. The total is unchanged
  // because the check only moves stock between buckets.
  EXPECT_EQ(a["onHand"], 13 + 0 + 1 + 3);
  EXPECT_EQ(a["reorderPoint"], 5);  // fields the ledger does not move stay
}

TEST_F(LedgerTest, CreatesMissingRowsNamedFromMasterData) {
  // wh-b has no ledger row yet, so one is created and filled from the warehouse and material
  // master data. wh-a keeps 10 − 6 = 4 available, with 6 in transit.
  apply_ledger_changes(
      store, "1001",
      {change("wh-a", "transfer_out", {{"quantity", -6}, {"transferInTransit", 6}}),
       change("wh-b", "transfer_in", {{"quantity", 6}})});
  json b = row("wh-b|m-1");
  EXPECT_EQ(b["warehouseName"], "义乌仓");
  EXPECT_EQ(b["skuCode"], "VM-1");
  EXPECT_EQ(b["skuName"], "保温杯");
  EXPECT_EQ(b["quantity"], 6);
  EXPECT_EQ(b["onHand"], 6);
  EXPECT_FALSE(b.value("lastInAt", "").empty());
  EXPECT_EQ(row("wh-a|m-1")["quantity"], 4);
  EXPECT_EQ(row("wh-a|m-1")["transferInTransit"], 6);
}

TEST_F(LedgerTest, WritesOneRecordPerChange) {
  apply_ledger_changes(store, "1001",
                       {change("wh-a", "outbound", {{"quantity", -3}}),
                        change("wh-a", "lock", {{"reservedQuantity", 2}})});
  auto recs = records();
  ASSERT_EQ(recs.size(), 2u);
  const json& out = recs[1];  // the first change is the older record
  EXPECT_EQ(out["changeType"], "outbound");
  EXPECT_EQ(out["changeQty"], -3);
  EXPECT_EQ(out["beforeQty"], 10);
  EXPECT_EQ(out["afterQty"], 7);
  EXPECT_EQ(out["sku"], "VM-1");
  EXPECT_EQ(out["warehouseName"], "深圳仓");
  EXPECT_EQ(out["sourceNo"], "DOC-1");
  EXPECT_EQ(out["operatorName"], "王敏");
  EXPECT_FALSE(out.value("createdAt", "").empty());
  // A change that leaves available alone is recorded by its on-hand change.
  const json& lock = recs[0];
  // After the outbound, onHand is 7 + 4 + 1 + 2 = 14. Locking 2 more as reserved makes it 16, so
  // the record's change is 2.
  EXPECT_EQ(lock["changeQty"], 2);
  EXPECT_EQ(lock["beforeQty"], 14);
  EXPECT_EQ(lock["afterQty"], 16);
}

TEST_F(LedgerTest, RefusalBelowZeroWritesNothing) {
  const json before = row("wh-a|m-1");
  struct Case {
    const char* name;
    std::vector<LedgerChange> changes;
    const char* message;
  };
  // A refused batch writes nothing. No ledger row changes, no wh-b row is created and no record is
  // added. In the last case each −6 fits the 10 available on its own, but the second change sees
  // only the 4 left by the first and is refused.
  const std::vector<Case> cases = {
      {"available",
       {change("wh-a", "outbound", {{"quantity", -11}})},
       "VM-1 在 深圳仓 的可用库存不足（可用 10，需要 11）"},
      // The first change alone is fine; the movement as a whole is refused.
      {"second change",
       {change("wh-b", "transfer_in", {{"quantity", 5}}),
        change("wh-a", "qc", {{"pendingQc", -5}, {"quantity", 5}})},
       "VM-1 在 深圳仓 的待检库存不足（待检 4，需要 5）"},
      {"same row twice",
       {change("wh-a", "outbound", {{"quantity", -6}}),
        change("wh-a", "outbound", {{"quantity", -6}})},
       "VM-1 在 深圳仓 的可用库存不足（可用 4，需要 6）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      apply_ledger_changes(store, "1001", c.changes);
      ADD_FAILURE() << "not refused";
    } catch (const ApiError& e) {
      EXPECT_EQ(e.status, 400);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // These checks run after every case, so a partly applied batch from any case would fail here.
    EXPECT_EQ(row("wh-a|m-1"), before);
    EXPECT_TRUE(row("wh-b|m-1").is_null());
    EXPECT_TRUE(records().empty());
  }
}

TEST_F(LedgerTest, RefusesUnknownWarehouseProductOrField) {
  // An unknown warehouse is refused, as is a delta on onHand, which is derived rather than set
  // directly, and an unknown material. None of them leaves a record behind.
  EXPECT_THROW(apply_ledger_changes(store, "1001", {change("wh-x", "inbound", {{"quantity", 1}})}),
               ApiError);
  EXPECT_THROW(apply_ledger_changes(store, "1001", {change("wh-a", "inbound", {{"onHand", 1}})}),
               ApiError);
  EXPECT_THROW(
      apply_ledger_changes(
          store, "1001",
          {LedgerChange{"wh-a", "m-9", "", "inbound", {{"quantity", 1}}, "", "", std::nullopt}}),
      ApiError);
  EXPECT_TRUE(records().empty());
}

TEST_F(LedgerTest, AlertsFollowTheReorderPoint) {
  // Available equal to the reorder point counts; above it does not.
  apply_ledger_changes(store, "1001", {change("wh-a", "outbound", {{"quantity", -5}})});
  auto alert = store.get("inventory_alerts", "1001", "alert-wh-a|m-1");
  ASSERT_TRUE(alert);
  EXPECT_EQ((*alert)["alertType"], "low_stock");
  EXPECT_EQ((*alert)["threshold"], 5);
  apply_ledger_changes(store, "1001", {change("wh-a", "outbound", {{"quantity", -5}})});
  EXPECT_EQ(store.get("inventory_alerts", "1001", "alert-wh-a|m-1")->value("alertType", ""),
            "out_of_stock");
  apply_ledger_changes(store, "1001", {change("wh-a", "inbound", {{"quantity", 6}})});
  EXPECT_FALSE(store.get("inventory_alerts", "1001", "alert-wh-a|m-1"));
}

// ---- over HTTP ----

const std::string kApi = "/api/v1/vezade";

class InventoryRoutes : public SignedInApiTest {
 protected:
  // Routes passed to call() are relative to kApi. Direct sb.call requests below spell kApi out in
  // full.
  InventoryRoutes() : SignedInApiTest(kApi) {}
  // Fetches one warehouse's rows with pageSize 500 and returns the row for the given SKU, or null.
  // This relies on the warehouse's rows fitting on one page.
  json detail_row(const std::string& warehouse, const std::string& sku) const {
    auto r = call("GET", "/inventory/detail?warehouseId=" + warehouse + "&pageSize=500");
    for (const auto& row : r.body["data"]) {
      if (row["skuId"] == sku) return row;
    }
    return nullptr;
  }
};

TEST_F(InventoryRoutes, DetailPagesFiltersAndValuesTheLedger) {
  auto first = call("GET", "/inventory/detail?page=1&pageSize=50");
  ASSERT_EQ(first.status, 200) << first.text;
  const std::size_t total = first.body["total"].get<std::size_t>();
  EXPECT_GT(total, 50u);
  EXPECT_EQ(first.body["data"].size(), 50u);
  auto second = call("GET", "/inventory/detail?page=2&pageSize=50");
  // The second page holds total − 50 rows only when total is at most 100. For example, 73 rows
  // give 50 on the first page and 23 on the second.
  EXPECT_EQ(second.body["data"].size(), total - 50);

  // The lowercase keyword finds the uppercase SKU code, and every hit has exactly that code.
  auto found = call("GET", "/inventory/detail?keyword=vm-1001");
  ASSERT_GE(found.body["data"].size(), 1u);
  for (const auto& row : found.body["data"]) EXPECT_EQ(row["skuCode"], "VM-1001");

  json row = detail_row("wh-sz01", "m-001");
  ASSERT_TRUE(row.is_object());
  EXPECT_EQ(row["onHand"].get<double>(),
            row["quantity"].get<double>() + row["pendingQc"].get<double>() +
                row["reservedQuantity"].get<double>() + row["defective"].get<double>());
  // The warehouse cost is onHand times unitCost, checked to within 0.01 to allow for rounding.
  EXPECT_NEAR(row["inWarehouseCost"].get<double>(),
              row["onHand"].get<double>() * row["unitCost"].get<double>(), 0.01);

  // Another enterprise sees none of it.
  auto other = sb.call("GET", kApi + "/inventory/detail", "",
                       SandboxProcess::auth(sb.login("north", "admin")));
  ASSERT_EQ(other.status, 200);
  EXPECT_EQ(other.body["total"], 0);
}

TEST_F(InventoryRoutes, OperationsMoveTheLedgerAndWriteRecords) {
  const json before = detail_row("wh-sz01", "m-001");
  const double available = before["quantity"].get<double>();
  const double pending = before["pendingQc"].get<double>();
  json base{{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}};
  auto with = [&](json extra) {
    json body = base;
    body.update(extra);
    return body;
  };
  // Receiving 7 into quality control adds 7 to pendingQc. A passing check of 3 moves 3 from
  // pendingQc to available.
  ASSERT_EQ(call("POST", "/inventory/receive", with({{"quantity", 7}, {"toQc", true}})).status,
            200);
  auto qc = call("POST", "/inventory/qc", with({{"quantity", 3}, {"result", "pass"}}));
  ASSERT_EQ(qc.status, 200) << qc.text;
  json after = detail_row("wh-sz01", "m-001");
  EXPECT_EQ(after["pendingQc"].get<double>(), pending + 7 - 3);
  EXPECT_EQ(after["quantity"].get<double>(), available + 3);

  // Adjusting to a target of 0 sets available to 0, so the adjust record's change is −(available +
  // 3), the stock that stood there after the check.
  ASSERT_EQ(call("POST", "/inventory/adjust", with({{"targetQuantity", 0}})).status, 200);
  EXPECT_EQ(detail_row("wh-sz01", "m-001")["quantity"], 0);
  ASSERT_EQ(call("POST", "/inventory/cost", with({{"unitCost", 12.5}})).status, 200);
  EXPECT_EQ(detail_row("wh-sz01", "m-001")["unitCost"], 12.5);

  auto recs = call("POST", "/warehouse/inventory-records/list",
                   {{"page", 1}, {"pageSize", 20}, {"warehouseId", "wh-sz01"}, {"skuId", "m-001"}});
  ASSERT_EQ(recs.status, 200) << recs.text;
  ASSERT_GE(recs.body["rows"].size(), 3u);
  // The newest record comes first, and the adjust was the last operation.
  const json& adjust = recs.body["rows"][0];  // newest first
  EXPECT_EQ(adjust["changeType"], "adjust");
  EXPECT_EQ(adjust["afterQty"], 0);
  EXPECT_EQ(adjust["changeQty"].get<double>(), -(available + 3));
  EXPECT_EQ(adjust["operatorName"], "王敏");

  // Today's movement shows in the daily snapshots, closing at today's stock.
  auto today = adjust["createdAt"].get<std::string>().substr(0, 10);
  auto days =
      call("POST", "/warehouse/inventory-records/day-list",
           {{"fromDate", today}, {"toDate", today}, {"pageSize", 200}, {"warehouseId", "wh-sz01"}});
  ASSERT_EQ(days.status, 200) << days.text;
  bool seen = false;
  for (const auto& snap : days.body) {
    if (snap["skuId"] != "m-001") continue;
    seen = true;
    EXPECT_EQ(snap["closingQty"], detail_row("wh-sz01", "m-001")["onHand"]);
    // Each daily snapshot must balance: opening plus in minus out equals closing, and closing
    // equals the current onHand.
    EXPECT_EQ(snap["openingQty"].get<double>() + snap["inQty"].get<double>() -
                  snap["outQty"].get<double>(),
              snap["closingQty"].get<double>());
  }
  EXPECT_TRUE(seen);
}

TEST_F(InventoryRoutes, OperationsRefuseBadInputAndShortStockWithoutChange) {
  const json before = detail_row("wh-sz01", "m-001");
  struct Case {
    const char* path;
    json body;
    const char* message;  // part of the answer's message
  };
  // Each row must be refused with 400 and a message containing its fragment. Quantity must be a
  // positive whole number, so missing, 0, 1.5 and the string "3" are all refused. A transfer-in
  // fails while nothing is in transit.
  const std::vector<Case> cases = {
      {"/inventory/receive", {{"skuId", "m-001"}, {"quantity", 1}}, "请选择仓库和 SKU"},
      {"/inventory/receive", {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}}, "数量"},
      {"/inventory/receive",
       {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"quantity", 0}},
       "数量"},
      {"/inventory/receive",
       {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"quantity", 1.5}},
       "数量"},
      {"/inventory/receive",
       {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"quantity", "3"}},
       "数量"},
      {"/inventory/adjust", {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}}, "目标可用数"},
      {"/inventory/adjust",
       {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"targetQuantity", -1}},
       "目标可用数"},
      {"/inventory/qc",
       {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"quantity", 1}, {"result", "maybe"}},
       "质检结果"},
      {"/inventory/transfer-out",
       {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"quantity", 1000000}},
       "可用库存不足"},
      {"/inventory/transfer-in",
       {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"quantity", 1}},
       "调拨在途库存不足"},
      {"/inventory/receive",
       {{"warehouseId", "wh-none"}, {"skuId", "m-001"}, {"quantity", 1}},
       "仓库不存在"},
      {"/inventory/cost",
       {{"warehouseId", "wh-sz01"}, {"skuId", "m-001"}, {"unitCost", -1}},
       "unitCost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body.dump());
    auto r = call("POST", c.path, c.body);
    EXPECT_EQ(r.status, 400);
    EXPECT_NE(r.body.value("message", "").find(c.message), std::string::npos) << r.text;
  }
  // No refused request may change the ledger row.
  EXPECT_EQ(detail_row("wh-sz01", "m-001"), before);
}

TEST_F(InventoryRoutes, DerivedViewsAgreeWithTheLedger) {
  auto dash = call("GET", "/inventory/replenish-dashboard");
  ASSERT_EQ(dash.status, 200);
  const json& summary = dash.body["summary"];
  // Every dashboard row is an alert: its available stock is at most its reorder point, and its gap
  // is reorder point minus available. The alerts list and the overview KPIs report the same
  // counts.
  EXPECT_EQ(summary["total"].get<int>(),
            summary["outOfStock"].get<int>() + summary["lowStock"].get<int>());
  EXPECT_EQ(dash.body["data"].size(), summary["total"].get<std::size_t>());
  for (const auto& row : dash.body["data"]) {
    EXPECT_LE(row["available"].get<double>(), row["reorderPoint"].get<double>());
    EXPECT_EQ(row["gap"].get<double>(),
              row["reorderPoint"].get<double>() - row["available"].get<double>());
  }
  auto alerts = call("GET", "/inventory/alerts");
  ASSERT_EQ(alerts.status, 200);
  EXPECT_EQ(alerts.body["data"].size(), summary["total"].get<std::size_t>());

  // The dashboard counts the same alerts.
  auto overview = call("GET", "/overview");
  ASSERT_EQ(overview.status, 200);
  EXPECT_EQ(overview.body["kpi"]["inventory"]["alerts"]["outOfStock"], summary["outOfStock"]);
  EXPECT_EQ(overview.body["kpi"]["inventory"]["alerts"]["lowStock"], summary["lowStock"]);

  auto age = call("GET", "/inventory/stock-age?warehouseId=wh-sz01");
  ASSERT_EQ(age.status, 200);
  ASSERT_FALSE(age.body["data"].empty());
  // Stock-age rows are limited to the requested warehouse. A missing age is null, and any given
  // age is never negative.
  for (const auto& row : age.body["data"]) {
    EXPECT_EQ(row["warehouseId"], "wh-sz01");
    if (!row["ageDays"].is_null()) {
      EXPECT_GE(row["ageDays"].get<int>(), 0);
    }
  }
  auto cmp = call("GET", "/inventory/compare");
  ASSERT_EQ(cmp.status, 200);
  double local = 0;
  for (const auto& row : cmp.body["rows"]) local += row["localOnHand"].get<double>();
  // The summary's local on-hand figure is the sum of the rows, and the third-party warehouse count
  // matches the list it comes with.
  EXPECT_EQ(cmp.body["summary"]["localOnHand"].get<double>(), local);
  EXPECT_GT(cmp.body["summary"]["fbaFulfillable"].get<double>(), 0);
  EXPECT_EQ(cmp.body["summary"]["thirdpartyWarehouseCount"],
            cmp.body["thirdpartyWarehouses"].size());
  EXPECT_EQ(call("GET", "/inventory/restock").status, 200);

  // Bad day-list ranges are refused.
  for (const json& body :
       {json{{"fromDate", "2026-12-10"}, {"toDate", "2026-12-01"}},
        json{{"fromDate", "2026-13-01"}, {"toDate", "2026-12-01"}}, json::object()}) {
    EXPECT_EQ(call("POST", "/warehouse/inventory-records/day-list", body).status, 400)
        << body.dump();
  }
}

TEST_F(InventoryRoutes, AmazonSnapshotsByShop) {
  // The unfiltered answer carries every listed key, reports status ok, is not truncated, and
  // counts exactly the items it returns.
  auto all = call("GET", "/inventory/amazon-snapshots");
  ASSERT_EQ(all.status, 200) << all.text;
  for (const char* key : {"message", "updatedAt", "items", "truncated", "snapshotCount",
                          "ambiguousPools", "status"}) {
    EXPECT_TRUE(all.body.contains(key)) << key;
  }
  EXPECT_EQ(all.body["status"], "ok");
  EXPECT_EQ(all.body["snapshotCount"], all.body["items"].size());
  EXPECT_FALSE(all.body["truncated"]);

  // Filtering by shop returns only that shop's items. One shop has no ambiguous pools and another
  // has some.
  auto us = call("GET", "/inventory/amazon-snapshots?shopId=shop-us-01");
  ASSERT_EQ(us.status, 200);
  ASSERT_FALSE(us.body["items"].empty());
  for (const auto& item : us.body["items"]) EXPECT_EQ(item["shopId"], "shop-us-01");
  EXPECT_EQ(us.body["ambiguousPools"], 0);
  EXPECT_GT(call("GET", "/inventory/amazon-snapshots?shopId=shop-eu-01").body["ambiguousPools"], 0);

  // A shop the caller does not own gets 403 with a message, and a request without credentials gets
  // 401.
  auto unknown = call("GET", "/inventory/amazon-snapshots?shopId=shop-of-someone-else");
  EXPECT_EQ(unknown.status, 403);
  EXPECT_FALSE(unknown.body.value("message", "").empty());
  EXPECT_EQ(sb.call("GET", kApi + "/inventory/amazon-snapshots").status, 401);
}

}  // namespace
}  // namespace velmor::sandbox::testing
