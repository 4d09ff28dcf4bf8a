// The inventory ledger (stock quantities per warehouse and SKU, one record per change) and the
// inventory endpoints derived from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domains/inventory_ledger.h"
#include "store.h"

namespace velmor::sandbox::testing {
namespace {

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

  json row(const std::string& id) const {
    return store.get(kLedgerCollection, "1001", id).value_or(json());
  }
  std::vector<json> records() const {
    std::vector<json> out;
    store.scan(kRecordCollection, "1001", [&](const json& doc) {
      out.push_back(doc);
      return true;
    });
    return out;  // newest first
  }

  Store store{":memory:"};
};

LedgerChange change(const std::string& warehouse, const std::string& type,
                    std::map<std::string, double> deltas) {
  return LedgerChange{warehouse, "m-1", "", type, std::move(deltas), "DOC-1", "王敏"};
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
  EXPECT_EQ(a["onHand"], 13 + 0 + 1 + 3);
  EXPECT_EQ(a["reorderPoint"], 5);  // fields the ledger does not move stay
}

TEST_F(LedgerTest, CreatesMissingRowsNamedFromMasterData) {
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
    EXPECT_EQ(row("wh-a|m-1"), before);
    EXPECT_TRUE(row("wh-b|m-1").is_null());
    EXPECT_TRUE(records().empty());
  }
}

TEST_F(LedgerTest, RefusesUnknownWarehouseProductOrField) {
  EXPECT_THROW(apply_ledger_changes(store, "1001", {change("wh-x", "inbound", {{"quantity", 1}})}),
               ApiError);
  EXPECT_THROW(apply_ledger_changes(store, "1001", {change("wh-a", "inbound", {{"onHand", 1}})}),
               ApiError);
  EXPECT_THROW(
      apply_ledger_changes(store, "1001",
                           {LedgerChange{"wh-a", "m-9", "", "inbound", {{"quantity", 1}}, "", ""}}),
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

}  // namespace
}  // namespace velmor::sandbox::testing
