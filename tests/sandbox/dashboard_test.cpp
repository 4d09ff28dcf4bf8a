// The start page's overview: computed from other domains' records, and the syncs that move its
// timestamps.
#include <gtest/gtest.h>

#include <ctime>

#include "domains/dashboard.h"
#include "sandbox_process.h"
#include "store.h"

namespace velmor::sandbox::testing {
namespace {

// 2026-12-13T12:00:00Z
constexpr std::time_t kNow = 1797163200;

// An enterprise with no records gets zero KPIs, null sync times and 30 zero-valued daily trend
// points.
TEST(DashboardOverview, AnEnterpriseWithoutRecordsShowsZeros) {
  Store store(":memory:");
  json o = compute_overview(store, "1001", kNow);
  EXPECT_EQ(o["kpi"]["purchase"]["pendingApproval"], 0);
  EXPECT_EQ(o["kpi"]["purchase"]["monthAmount"], 0);
  EXPECT_EQ(o["kpi"]["inventory"]["stockValue"], 0);
  EXPECT_EQ(o["kpi"]["shipping"]["pendingShip"], 0);
  EXPECT_EQ(o["kpi"]["alibabaFba"]["fbaInStock"], 0);
  const json& ships = o["trends"]["shipmentCount"];
  ASSERT_EQ(ships.size(), 30u);
  EXPECT_EQ(ships.back()["date"], "2026-12-13");
  // The 30 points end on kNow's own day and start 29 days earlier.
  EXPECT_EQ(ships.front()["date"], "2026-11-14");
  for (const auto& point : ships) EXPECT_EQ(point["value"], 0);
  EXPECT_EQ(o["trends"]["stockValue"].size(), 30u);
  EXPECT_TRUE(o["sync"]["alibaba"]["lastSyncedAt"].is_null());
  EXPECT_TRUE(o["sync"]["fba"]["lastSyncedAt"].is_null());
  EXPECT_TRUE(o["alerts"]["pendingPo"].empty());
}

TEST(DashboardOverview, ValuesStockAndMovementsFromTheLedger) {
  Store store(":memory:");
  // Two ledger rows hold the same SKU in two warehouses; the stock value sums on-hand times unit
  // cost over both.
  store.insert("inventory_ledger", "1001", "wh-a|m-1", "",
               {{"warehouseId", "wh-a"}, {"skuId", "m-1"}, {"onHand", 10}, {"unitCost", 2.5}});
  store.insert("inventory_ledger", "1001", "wh-b|m-1", "",
               {{"warehouseId", "wh-b"}, {"skuId", "m-1"}, {"onHand", 3}, {"unitCost", 1}});
  store.insert("inventory_records", "1001", "r1", "",
               {{"warehouseId", "wh-a"},
                {"skuId", "m-1"},
                {"changeType", "inbound"},
                {"onHandChange", 4},
                {"unitCost", 3},
                {"createdAt", "2026-12-12T08:00:00Z"}});
  store.insert("warehouse_orders", "1001", "w1", "", {{"kind", "in"}, {"status", "approved"}});
  store.insert("warehouse_orders", "1001", "w2", "", {{"kind", "in"}, {"status", "completed"}});
  store.insert("warehouse_orders", "1001", "w3", "", {{"kind", "dispatch"}, {"status", "draft"}});
  store.insert("shipment_forms", "1001", "s1", "", {{"status", "pending"}, {"shipNo", "SF-1"}});
  json o = compute_overview(store, "1001", kNow);
  // 10 × 2.5 + 3 × 1 = 28.
  EXPECT_DOUBLE_EQ(o["kpi"]["inventory"]["stockValue"].get<double>(), 28);
  // Only the approved inbound order is pending; the completed one is not, and the draft dispatch
  // counts as outbound pending.
  EXPECT_EQ(o["kpi"]["inventory"]["inboundPending"], 1);
  EXPECT_EQ(o["kpi"]["inventory"]["outboundPending"], 1);
  EXPECT_EQ(o["kpi"]["shipping"]["pendingShip"], 1);
  // The inbound record of 4 units at cost 3 adds 12 to the point one day before the last, index 28
  // of 0 to 29.
  EXPECT_EQ(o["trends"]["stockValue"][28]["value"], 12);
}

TEST(DashboardOverview, CountsThePurchaseOrdersAndAlertsItLinksTo) {
  Store store(":memory:");
  // paymentStatus is set only when pay is given, so orders 1, 4 and 5 carry none.
  auto po = [&](const char* id, const char* status, const char* pay, double amount,
                const char* created) {
    json doc{{"poNumber", std::string("PO-") + id},
             {"poStatus", status},
             {"totalAmount", amount},
             {"createdAt", created}};
    if (pay) doc["paymentStatus"] = pay;
    store.insert("purchase-orders", "1001", id, "", doc);
  };
  po("1", "pending", nullptr, 100, "2026-12-13T08:00:00Z");
  po("2", "approved", "paid", 50.5, "2026-12-01T08:00:00Z");
  po("3", "sent", "partial", 10, "2026-10-01T08:00:00Z");  // older than 30 days
  po("4", "cancelled", nullptr, 1000, "2026-12-10T08:00:00Z");
  po("5", "draft", nullptr, 7, "2026-12-10T08:00:00Z");
  // An order of enterprise 1002, which must not count towards 1001.
  store.insert("purchase-orders", "1002", "x", "", {{"poStatus", "pending"}});
  store.insert(
      "inventory_alerts", "1001", "a1", "",
      {{"sku", "S1"}, {"alertType", "out_of_stock"}, {"currentStock", 0}, {"threshold", 5}});
  store.insert("inventory_alerts", "1001", "a2", "",
               {{"sku", "S2"}, {"alertType", "low_stock"}, {"status", "resolved"}});
  store.insert("alibaba_credentials", "1001", "c1", "", {{"lastSyncedAt", "2026-12-01T00:00:00Z"}});
  store.insert("alibaba_credentials", "1001", "c2", "", {{"lastSyncedAt", "2026-12-12T00:00:00Z"}});

  json o = compute_overview(store, "1001", kNow);
  const json& p = o["kpi"]["purchase"];
  EXPECT_EQ(p["pendingApproval"], 1);
  // Orders 2 (approved) and 3 (sent) are in transit.
  EXPECT_EQ(p["inTransit"], 2);
  EXPECT_EQ(p["paymentPending"], 2);  // the pending (unpaid) and the partly paid order
  // 100 + 50.5: order 3 is too old, and the cancelled and draft orders are left out.
  EXPECT_DOUBLE_EQ(p["monthAmount"].get<double>(), 150.5);
  ASSERT_EQ(o["alerts"]["pendingPo"].size(), 1u);
  EXPECT_EQ(o["alerts"]["pendingPo"][0]["orderNo"], "PO-1");
  // No supplier was stored, so the alert omits the key rather than holding null.
  EXPECT_FALSE(o["alerts"]["pendingPo"][0].contains("supplierName"));
  EXPECT_EQ(o["trends"]["purchaseAmount"].back()["value"], 100);
  // a2 is resolved, so it counts towards neither type and is absent from the list. The list holds
  // S1 even though its type is out_of_stock.
  EXPECT_EQ(o["kpi"]["inventory"]["alerts"]["outOfStock"], 1);
  EXPECT_EQ(o["kpi"]["inventory"]["alerts"]["lowStock"], 0);
  ASSERT_EQ(o["alerts"]["lowStock"].size(), 1u);
  EXPECT_EQ(o["alerts"]["lowStock"][0]["sku"], "S1");
  // Both credentials count, and the later of their two timestamps is shown.
  EXPECT_EQ(o["sync"]["alibaba"]["credentialCount"], 2);
  EXPECT_EQ(o["sync"]["alibaba"]["lastSyncedAt"], "2026-12-12T00:00:00Z");
}

// Members initialise in declaration order, so the sandbox is running before login and the headers
// are built from its tokens.
class DashboardHttp : public ::testing::Test {
 protected:
  SandboxProcess sb;
  json tokens = sb.login();
  httplib::Headers headers = SandboxProcess::auth(tokens);
};

TEST_F(DashboardHttp, OverviewIsGuardedAndPerEnterprise) {
  // Without an Authorization header the overview is refused.
  EXPECT_EQ(sb.call("GET", "/api/v1/vezade/overview").status, 401);
  auto own = sb.call("GET", "/api/v1/vezade/overview", "", headers);
  ASSERT_EQ(own.status, 200) << own.text;
  for (const char* section : {"purchase", "inventory", "shipping", "alibabaFba"}) {
    EXPECT_TRUE(own.body["kpi"][section].is_object()) << section;
  }
  EXPECT_EQ(own.body["trends"]["purchaseAmount"].size(), 30u);
  // Seeded orders are dated relative to the start, so the trend has points whatever the date.
  double seeded = 0;
  for (const auto& point : own.body["trends"]["purchaseAmount"])
    seeded += point["value"].get<double>();
  EXPECT_GT(seeded, 0);
  EXPECT_EQ(own.body["sync"]["alibaba"]["credentialCount"], 2);

  // A second enterprise sees none of the first's credentials or shipments.
  json north = sb.login("north", "admin");
  auto other = sb.call("GET", "/api/v1/vezade/overview", "", SandboxProcess::auth(north));
  ASSERT_EQ(other.status, 200) << other.text;
  EXPECT_EQ(other.body["sync"]["alibaba"]["credentialCount"], 0);
  for (const auto& point : other.body["trends"]["shipmentCount"]) EXPECT_EQ(point["value"], 0);
}

TEST_F(DashboardHttp, SyncsMoveTheTimestamps) {
  auto before = sb.call("GET", "/api/v1/vezade/overview", "", headers).body;
  // FBA has never synced in the seeded data.
  EXPECT_TRUE(before["sync"]["fba"]["lastSyncedAt"].is_null());

  auto fba = sb.call("POST", "/api/v1/vezade/fba-inventory/sync", "", headers);
  ASSERT_EQ(fba.status, 200) << fba.text;
  // The sync reports the seeded 3 shops and a numeric count of what it synced.
  EXPECT_EQ(fba.body["shops"], 3);
  EXPECT_TRUE(fba.body["synced"].is_number());

  auto creds = sb.call("GET", "/api/v1/vezade/alibaba/credentials", "", headers);
  ASSERT_EQ(creds.status, 200);
  ASSERT_TRUE(creds.body.is_array());
  // Syncs the first credential listed.
  const std::string id = creds.body[0]["id"];
  auto synced = sb.call("POST", "/api/v1/vezade/alibaba/credentials/" + id + "/sync", "", headers);
  ASSERT_EQ(synced.status, 200) << synced.text;
  EXPECT_TRUE(synced.body.contains("totalFetched"));
  EXPECT_EQ(sb.call("POST", "/api/v1/vezade/alibaba/credentials/nope/sync", "", headers).status,
            404);

  auto after = sb.call("GET", "/api/v1/vezade/overview", "", headers).body;
  EXPECT_FALSE(after["sync"]["fba"]["lastSyncedAt"].is_null());
  EXPECT_EQ(after["sync"]["alibaba"]["lastSyncedAt"], synced.body["lastSyncedAt"]);
  // The timestamps compare as strings, which orders them by time while they share one format. The
  // before value must hold a string, since get<std::string> on null throws.
  EXPECT_GT(after["sync"]["alibaba"]["lastSyncedAt"].get<std::string>(),
            before["sync"]["alibaba"]["lastSyncedAt"].get<std::string>());
}

}  // namespace
}  // namespace velmor::sandbox::testing
