// Stock in Amazon's fulfilment network: the per-shop FBA inventory snapshot with its manual sync,
// and the record lists of the four FBA extensions (removal orders, AWD shipments, Vendor Central
// shipments, STA transfer tasks).
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kFbaInventory = "fba_inventory";
constexpr const char* kAmazonSnapshots = "amazon_inventory_snapshots";
constexpr const char* kSyncState = "dashboard_sync";  // what the dashboard says of the last sync
// Starting a sync changes stock figures, so it takes the inventory action right, not only access.
constexpr const char* kSyncScope = "vezade:inventory:act";

CollectionDecl fba_inventory() {
  CollectionDecl decl;
  decl.name = kFbaInventory;
  decl.path = "/vezade/fba-inventory";
  decl.idPrefix = "fba-";
  decl.shape = ListShape::Data;
  decl.filters = {{"shopId", {"shop_id"}, Match::Exact}};
  decl.canCreate = false;
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.timestamps = false;
  return decl;
}

// One record list per extension kind; `first` is what the create row's first input fills.
CollectionDecl extension(const std::string& kind, const char* id_prefix, const char* first,
                         const char* initial_status) {
  CollectionDecl decl;
  decl.name = "fba_" + kind;
  decl.path = "/vezade/fba-extended/" + kind;
  decl.idPrefix = id_prefix;
  decl.shape = ListShape::Array;
  decl.required = {first};
  decl.initialStatus = initial_status;
  decl.canUpdate = false;
  return decl;
}

std::optional<json> number_or_null(const json& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return std::nullopt;
  return *it;
}

// Takes the shops' latest Amazon figures into the snapshot: sellable, reserved and shipped-inbound
// come from the Amazon inventory of each shop's SKU; what Amazon reports only to the snapshot
// (unsellable, inbound being worked on or received) stays as it was.
json sync_fba_inventory(Store& store, const std::string& scope) {
  std::vector<json> amazon;
  store.scan(kAmazonSnapshots, scope, [&](const json& row) {
    amazon.push_back(row);
    return true;
  });
  std::set<std::string> shops;
  std::set<std::string> seen;  // shop | SKU: a SKU listed twice in one shop counts once
  std::size_t synced = 0;
  const std::string now = iso_now();
  store.batch([&] {
    for (const json& a : amazon) {
      const std::string shop = a.value("shopId", "");
      const std::string sku = a.value("sku", "");
      if (shop.empty() || sku.empty() || !seen.insert(shop + "|" + sku).second) continue;
      shops.insert(shop);
      std::optional<std::string> existing;
      store.scan(kFbaInventory, scope, [&](const json& row) {
        if (row.value("shop_id", "") == shop && row.value("seller_sku", "") == sku) {
          existing = row.value("id", "");
          return false;
        }
        return true;
      });
      auto apply = [&](json& row) {
        row["shop_id"] = shop;
        if (a.contains("asin") && !a["asin"].is_null()) row["asin"] = a["asin"];
        row["seller_sku"] = sku;
        row["fulfillable"] = number_or_null(a, "available").value_or(nullptr);
        row["reserved"] = number_or_null(a, "reserved").value_or(nullptr);
        row["inbound_shipped"] = number_or_null(a, "inbound").value_or(nullptr);
        row["synced_at"] = now;
      };
      if (existing) {
        store.update(kFbaInventory, scope, *existing, apply);
      } else {
        json row = {{"unfulfillable", 0}, {"inbound_working", 0}, {"inbound_receiving", 0}};
        apply(row);
        store.insert(kFbaInventory, scope, "", "fba-", row);
      }
      ++synced;
    }
    const json state = {{"lastSyncedAt", now}, {"shopCount", shops.size()}};
    if (!store.update(kSyncState, scope, "fba", [&](json& doc) { doc.update(state); })) {
      store.insert(kSyncState, scope, "fba", "", state);
    }
  });
  return json{{"shops", shops.size()}, {"synced", synced}};
}

}  // namespace

std::vector<CollectionDecl> fba_inventory_collections() {
  return {fba_inventory(), extension("removals", "rm-", "orderNo", "pending"),
          extension("awd", "awd-", "shipmentNo", "draft"),
          extension("vc", "vc-", "orderNo", "pending"),
          extension("sta", "sta-", "title", "pending")};
}

void add_fba_inventory_routes(App& app) {
  route(app, "POST", "/vezade/fba-inventory/sync", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          if (!c.who.has_scope(kSyncScope) && !c.who.has_scope("platform:admin")) {
            throw ApiError(403, "缺少权限 vezade:inventory:act");
          }
          return sync_fba_inventory(app.store, c.scope());
        });
}

}  // namespace velmor::sandbox
