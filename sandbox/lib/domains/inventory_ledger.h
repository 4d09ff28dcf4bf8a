#pragma once
// The inventory ledger: per warehouse and SKU the stock quantities, and one inventory record per
// change.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json_util.h"

namespace velmor::sandbox {

class Store;

inline constexpr const char* kLedgerCollection =
    "inventory_ledger";  // one row per warehouse × SKU, id "<warehouseId>|<skuId>"
inline constexpr const char* kRecordCollection = "inventory_records";  // one row per change
// The ledger by shelf: one row per shelf × SKU, id "<shelfId>|<skuId>". Stock not on any shelf is
// the ledger row's onHand less what its shelves hold.
inline constexpr const char* kShelfCollection = "shelf-inventory";

// One change to one ledger row. `deltas` maps a ledger field to its signed change; fields:
// "planned", "inboundQuantity", "transferInTransit", "pendingQc", "reservedQuantity", "quantity"
// (available), "defective". onHand is kept as quantity + pendingQc + reservedQuantity + defective
// by the ledger itself.
struct LedgerChange {
  std::string warehouseId, skuId, shelfId;  // shelfId may be empty
  std::string changeType;  // inbound, outbound, transfer_in, transfer_out, taking_gain,
                           // taking_loss, adjust, lock, unlock
  std::map<std::string, double> deltas;
  std::string sourceNo, operatorName;
  // Unit cost of stock coming in (a receipt at its order's price). The row's unit costs become the
  // average weighted by quantity, so the stock value rises by exactly quantity × cost.
  std::optional<double> unitCost;
};

// Applies the changes of one movement all together: when any quantity would fall below zero it
// throws ApiError(400, "<skuCode> 在 <warehouseName> 的可用库存不足（可用 N，需要 M）") (or the
// like for other fields) and writes nothing. Creates missing ledger rows (names looked up from the
// "warehouses" and "materials" collections), writes one inventory record per change (changeQty =
// the change of available "quantity", or of onHand when quantity does not change;
// beforeQty/afterQty likewise), with createdAt now. A change with a shelf moves that shelf's stock
// (onHand and reserved); a decrease without one takes what lies on no shelf first, then from the
// fullest shelves. Every record lists the shelves it moved in `shelfMoves` ({shelfId, quantity}).
void apply_ledger_changes(Store& store, const std::string& scope,
                          const std::vector<LedgerChange>& changes);

// The unit price of the product's default supplier offer (the one source of its purchase cost),
// else of its first offer; nullopt without offers.
std::optional<double> default_purchase_price(const Store& store, const std::string& scope,
                                             const std::string& skuId);

// The id of the ledger row of a warehouse and SKU.
std::string ledger_row_id(const std::string& warehouseId, const std::string& skuId);

// Rewrites the enterprise's "inventory_alerts" rows from its ledger (available at or below the
// reorder point), so the dashboard and the alert list agree with the stock.
void refresh_stock_alerts(Store& store, const std::string& scope);

// The alert rows the ledger implies right now (what refresh_stock_alerts stores).
json derive_stock_alerts(const Store& store, const std::string& scope);

}  // namespace velmor::sandbox
