/*
 * Keeps a stock ledger per warehouse and SKU, a per-shelf breakdown of it, one record per change
 * and low-stock alerts derived from it. apply_ledger_changes takes a batch under one process-wide
 * mutex and builds a working copy of each touched ledger row, loading or creating it once. For
 * each change it applies the deltas with a below-zero check, lets ShelfBook spread the onHand and
 * reserved change over shelf rows, and builds one record. Only after every change has passed does
 * it write the ledger rows, then the shelf rows, then the records. It then rebuilds the alert
 * collection from the updated ledger.
 */
#include "domains/inventory_ledger.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "resources.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// Alerts are never edited in place; refresh_stock_alerts empties this collection and refills it.
constexpr const char* kAlertCollection = "inventory_alerts";

// Pairs a ledger field's JSON key with the label that error messages put before its quantities.
struct FieldInfo {
  const char* key;
  const char* label;  // as the refusal names it
};

// The only keys a LedgerChange may change: field_info rejects any other key, and new_row sets each
// of these to 0.
constexpr FieldInfo kFields[] = {
    {"planned", "计划数"}, {"inboundQuantity", "在途"},  {"transferInTransit", "调拨在途"},
    {"pendingQc", "待检"}, {"reservedQuantity", "占用"}, {"quantity", "可用"},
    {"defective", "次品"},
};

// A linear search over the table; nullptr means an unknown key, which apply_ledger_changes turns
// into a 400.
const FieldInfo* field_info(const std::string& key) {
  for (const auto& field : kFields) {
    if (key == field.key) return &field;
  }
  return nullptr;
}

// Absent, null or non-numeric fields read as 0, so a row with missing fields counts as empty
// instead of failing.
double number_at(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Absent or non-string fields read as an empty string, which callers treat as not set.
std::string text_at(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Quantities are whole numbers in practice; show them without a trailing ".0".
std::string quantity_text(double value) {
  // For example 12.0 prints as "12", while 2.5 goes through the stream and prints as "2.5"; the
  // 1e15 bound keeps the cast within long long range.
  if (std::floor(value) == value && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  std::ostringstream out;
  out << value;
  return out.str();
}

json stored_number(double value) {
  if (std::floor(value) == value && std::fabs(value) < 1e15) return static_cast<long long>(value);
  return value;
}

// The total physically held: available, awaiting inspection, reserved and defective; planned,
// inbound and transfer-in-transit stock are not counted.
double on_hand(const json& row) {
  return number_at(row, "quantity") + number_at(row, "pendingQc") +
         number_at(row, "reservedQuantity") + number_at(row, "defective");
}

// A fresh ledger row named after its warehouse and product; both must exist.
json new_row(const Store& store, const std::string& scope, const std::string& warehouseId,
             const std::string& skuId) {
  // Both lookups come before the row is built, so an unknown warehouse or SKU throws 400 and,
  // inside apply_ledger_changes, aborts the whole batch before anything is written.
  auto warehouse = store.get("warehouses", scope, warehouseId);
  if (!warehouse) throw ApiError(400, "仓库不存在：" + warehouseId);
  auto material = store.get("materials", scope, skuId);
  if (!material) throw ApiError(400, "商品不存在：" + skuId);
  // The code and the name each fall back to another material field when the first one is empty or
  // missing.
  std::string code = text_at(*material, "skuCode");
  if (code.empty()) code = text_at(*material, "sku");
  std::string name = text_at(*material, "skuName");
  if (name.empty()) name = text_at(*material, "productName");
  // Without a numeric price on the chosen supplier offer the row starts at cost 0;
  // purchaseUnitCost and unitCost both start at this price.
  const double price = default_purchase_price(store, scope, skuId).value_or(0);
  json row{{"id", ledger_row_id(warehouseId, skuId)},
           {"warehouseId", warehouseId},
           {"warehouseName", text_at(*warehouse, "name")},
           {"skuId", skuId},
           {"skuCode", code},
           {"skuName", name},
           {"sellerSku", text_at(*material, "sellerSku")},
           {"purchaseUnitCost", price},
           {"unitFee", 0},
           {"landedCost", 0},
           {"unitCost", price}};
  // Every quantity field and onHand start at 0, so later deltas add to numbers.
  for (const auto& field : kFields) row[field.key] = 0;
  row["onHand"] = 0;
  return row;
}

// A ledger row being edited in memory; existed decides between update and insert when the batch is
// written.
struct Working {
  json row;
  bool existed = false;
};

// Stamps lastInAt only together with a positive delta on available or pending-QC stock, so an
// inbound that only moves planned or in-transit quantities leaves it unchanged.
bool is_receipt(const std::string& changeType) {
  return changeType == "inbound" || changeType == "transfer_in" || changeType == "taking_gain";
}

// One writer at a time: a movement reads, checks and writes several rows as one step.
std::mutex& ledger_mutex() {
  // A function-local static: one mutex for the whole process, shared by every scope and created on
  // first use.
  static std::mutex mutex;
  return mutex;
}

// Matches the "<shelfId>|<skuId>" id of kShelfCollection.
std::string shelf_row_id(const std::string& shelfId, const std::string& skuId) {
  return shelfId + "|" + skuId;
}

// The shelf rows a movement touches, read once and written together at the end.
class ShelfBook {
 public:
  ShelfBook(const Store& store, const std::string& scope) : store_(store), scope_(scope) {}

  // Every shelf row of a warehouse and SKU (loaded on first use).
  std::vector<json*> rows_of(const std::string& warehouseId, const std::string& skuId) {
    // Loads are remembered per warehouse and SKU, so the collection is scanned at most once per
    // pair within a movement.
    const std::string key = warehouseId + "|" + skuId;
    if (!loaded_.count(key)) {
      loaded_.insert(key);
      store_.scan(kShelfCollection, scope_, [&](const json& doc) {
        if (text_at(doc, "warehouseId") == warehouseId && text_at(doc, "skuId") == skuId &&
            !rows_.count(text_at(doc, "id"))) {
          rows_[text_at(doc, "id")] = {doc, true};
        }
        return true;
      });
    }
    // Filtered from everything in memory, so the result also includes fresh rows created by row().
    // The pointers stay valid as rows_ grows, because std::map never moves its elements.
    std::vector<json*> out;
    for (auto& [id, entry] : rows_) {
      if (text_at(entry.row, "warehouseId") == warehouseId && text_at(entry.row, "skuId") == skuId)
        out.push_back(&entry.row);
    }
    return out;
  }

  json& row(const json& ledger_row, const std::string& shelfId) {
    const std::string warehouseId = text_at(ledger_row, "warehouseId");
    const std::string skuId = text_at(ledger_row, "skuId");
    // Loading first makes a stored row visible to the find below; without it a fresh zero row
    // could be created beside an existing one.
    rows_of(warehouseId, skuId);
    const std::string id = shelf_row_id(shelfId, skuId);
    auto found = rows_.find(id);
    if (found != rows_.end()) return found->second.row;
    auto shelf = store_.get("shelves", scope_, shelfId);
    // A shelf that does not exist or belongs to another warehouse is refused with 400, naming the
    // ledger row's warehouse.
    if (!shelf || text_at(*shelf, "warehouseId") != warehouseId) {
      throw ApiError(400, "库位不属于" + text_at(ledger_row, "warehouseName") + "：" + shelfId);
    }
    json fresh{{"id", id},
               {"warehouseId", warehouseId},
               {"shelfId", shelfId},
               {"skuId", skuId},
               {"sku", text_at(ledger_row, "skuCode")},
               {"skuName", text_at(ledger_row, "skuName")},
               {"quantity", 0},
               {"lockedQuantity", 0},
               {"availableQuantity", 0}};
    // existed=false makes write() insert this row, and only if it ends up non-empty.
    return rows_.emplace(id, Entry{std::move(fresh), false}).first->second.row;
  }

  // Rows never passed to mark() are skipped, so rows that were only read are not rewritten.
  void write(Store& store, const std::string& now) {
    for (auto& [id, entry] : rows_) {
      if (!entry.changed) continue;
      json& row = entry.row;
      row["updatedAt"] = now;
      // A row with no quantity and nothing locked is not kept: a stored one is removed and a fresh
      // one is never inserted.
      const bool empty = number_at(row, "quantity") == 0 && number_at(row, "lockedQuantity") == 0;
      if (entry.existed) {
        if (empty) {
          store.remove(kShelfCollection, scope_, id);
        } else {
          store.update(kShelfCollection, scope_, id, [&](json& doc) { doc = row; });
        }
      } else if (!empty) {
        store.insert(kShelfCollection, scope_, id, "", row);
      }
    }
  }

  // Used only for error text; falls back to the raw id when the shelf is not found.
  std::string code(const std::string& shelfId) const {
    auto shelf = store_.get("shelves", scope_, shelfId);
    return shelf ? text_at(*shelf, "shelfCode") : shelfId;
  }

  // rows_.at throws std::out_of_range for a row not obtained through rows_of or row.
  void mark(const json& row) { rows_.at(text_at(row, "id")).changed = true; }

 private:
  // existed tells an update from an insert; changed is set by mark().
  struct Entry {
    json row;
    bool existed = false;
    bool changed = false;
  };
  const Store& store_;
  const std::string& scope_;
  std::map<std::string, Entry> rows_;
  std::set<std::string> loaded_;
};

// Moves `on_hand` and `reserved` on one shelf row; refuses to go below zero.
void move_on_shelf(ShelfBook& shelves, json& shelf, const json& ledger_row, double on_hand,
                   double reserved, json& moves) {
  // Both the new quantity and the new locked amount must stay at or above zero; the message
  // reports the shelf's current quantity against the amount requested.
  const double quantity = number_at(shelf, "quantity") + on_hand;
  const double locked = number_at(shelf, "lockedQuantity") + reserved;
  if (quantity < 0 || locked < 0) {
    throw ApiError(400, text_at(ledger_row, "skuCode") + " 在库位 " +
                            shelves.code(text_at(shelf, "shelfId")) + " 的库存不足（库存 " +
                            quantity_text(number_at(shelf, "quantity")) + "，需要 " +
                            quantity_text(-on_hand) + "）");
  }
  shelf["quantity"] = stored_number(quantity);
  shelf["lockedQuantity"] = stored_number(locked);
  // Available on the shelf is what is not locked, floored at 0 when locked exceeds quantity.
  shelf["availableQuantity"] = stored_number(std::max(0.0, quantity - locked));
  shelves.mark(shelf);
  // Changes that only touch the reserved amount update the shelf but are not listed in shelfMoves.
  if (on_hand != 0) {
    moves.push_back({{"shelfId", text_at(shelf, "shelfId")}, {"quantity", stored_number(on_hand)}});
  }
}

// Where a change's onHand goes by shelf: to its shelf, or (a decrease without one) from the stock
// on no shelf first and then from the fullest shelves.
json shelf_moves(ShelfBook& shelves, const LedgerChange& change, const json& row,
                 double on_hand_before, double on_hand_delta, double reserved_delta) {
  json moves = json::array();
  // With an explicit shelf the whole onHand and reserved change lands there, so a decrease larger
  // than that shelf's stock throws.
  if (!change.shelfId.empty()) {
    move_on_shelf(shelves, shelves.row(row, change.shelfId), row, on_hand_delta, reserved_delta,
                  moves);
    return moves;
  }
  // Increases without a shelf stay as off-shelf stock, and reserved changes without a shelf touch
  // no shelf row.
  if (on_hand_delta >= 0) return moves;
  auto rows = shelves.rows_of(change.warehouseId, change.skuId);
  double shelved = 0;
  for (const json* r : rows) shelved += number_at(*r, "quantity");
  // Only the part of the decrease that off-shelf stock cannot cover is taken from shelves.
  // Example: onHand before 10 and shelves holding 6 leave 4 on no shelf, so a decrease of 7 gives
  // missing = 7 − 4 = 3.
  double missing = -on_hand_delta - std::max(0.0, on_hand_before - shelved);
  // Fullest shelves first; stable_sort keeps the map's id order among shelves with equal quantity.
  std::stable_sort(rows.begin(), rows.end(), [](const json* a, const json* b) {
    return number_at(*a, "quantity") > number_at(*b, "quantity");
  });
  for (json* r : rows) {
    if (missing <= 0) break;
    // A shelf gives at most its unlocked quantity, and shelves with nothing unlocked are skipped.
    // With missing 3 and a shelf holding 5 with 4 locked, it gives 1 and missing drops to 2.
    const double take =
        std::min(missing, number_at(*r, "quantity") - number_at(*r, "lockedQuantity"));
    if (take <= 0) continue;
    move_on_shelf(shelves, *r, row, -take, 0, moves);
    missing -= take;
  }
  return moves;
}

}  // namespace

std::optional<double> default_purchase_price(const Store& store, const std::string& scope,
                                             const std::string& skuId) {
  std::optional<json> offer;
  store.scan("suppliers_skus", scope, [&](const json& doc) {
    if (text_at(doc, "skuId") != skuId) return true;
    // The first offer seen is kept until an isDefault offer appears; after that no later offer
    // replaces it, so the first default in scan order wins.
    if (!offer || (doc.value("isDefault", false) && !offer->value("isDefault", false))) offer = doc;
    return true;
  });
  if (!offer) return std::nullopt;
  auto price = offer->find("unitPrice");
  // A chosen offer without a numeric unitPrice gives nullopt even if another offer has a price.
  if (price == offer->end() || !price->is_number()) return std::nullopt;
  return price->get<double>();
}

// Serves both as the ledger document id and as the key of the working-row map in
// apply_ledger_changes.
std::string ledger_row_id(const std::string& warehouseId, const std::string& skuId) {
  return warehouseId + "|" + skuId;
}

void apply_ledger_changes(Store& store, const std::string& scope,
                          const std::vector<LedgerChange>& changes) {
  // Held until the last write, so no other batch runs between this batch's checks and its writes.
  std::lock_guard lock(ledger_mutex());
  // Several changes to one row in a batch share this single copy, so each later change is checked
  // against the stock the earlier ones left.
  std::map<std::string, Working> rows;
  std::vector<std::string> order;  // first-touch order, for writing
  ShelfBook shelves(store, scope);
  json records = json::array();
  // One timestamp for every row, shelf row and record the batch writes.
  const std::string now = iso_now();

  for (const auto& change : changes) {
    // Each change is validated inside this loop, so an invalid change late in the batch still
    // prevents every write.
    if (change.warehouseId.empty()) throw ApiError(400, "缺少仓库");
    if (change.skuId.empty()) throw ApiError(400, "缺少 SKU");
    if (change.unitCost && (!std::isfinite(*change.unitCost) || *change.unitCost < 0)) {
      throw ApiError(400, "单价必须是不小于 0 的数字");
    }
    const std::string id = ledger_row_id(change.warehouseId, change.skuId);
    auto found = rows.find(id);
    if (found == rows.end()) {
      Working working;
      // A row not in the store is built from its warehouse and material documents.
      if (auto stored = store.get(kLedgerCollection, scope, id)) {
        working.row = *stored;
        working.existed = true;
      } else {
        working.row = new_row(store, scope, change.warehouseId, change.skuId);
      }
      found = rows.emplace(id, std::move(working)).first;
      order.push_back(id);
    }
    json& row = found->second.row;
    // These values from before the deltas feed the cost average, the shelf moves and the record.
    const double before_quantity = number_at(row, "quantity");
    const double before_on_hand = on_hand(row);
    const double before_reserved = number_at(row, "reservedQuantity");
    bool receipt = false;
    // Each field is checked against its own running value; a negative result throws with the
    // field's label and both amounts.
    for (const auto& [key, delta] : change.deltas) {
      const FieldInfo* info = field_info(key);
      if (!info) throw ApiError(400, "未知的库存字段：" + key);
      if (!std::isfinite(delta)) throw ApiError(400, std::string(info->label) + "数量无效");
      const double had = number_at(row, info->key);
      const double after = had + delta;
      if (after < 0) {
        const std::string field = std::string(info->label);
        throw ApiError(400, text_at(row, "skuCode") + " 在 " + text_at(row, "warehouseName") +
                                " 的" + field + "库存不足（" + field + " " + quantity_text(had) +
                                "，需要 " + quantity_text(-delta) + "）");
      }
      row[info->key] = stored_number(after);
      receipt = receipt || (delta > 0 && (key == "quantity" || key == "pendingQc"));
    }
    const double after_quantity = number_at(row, "quantity");
    const double after_on_hand = on_hand(row);
    const double on_hand_delta = after_on_hand - before_on_hand;
    // Only an increase of onHand reprices the row. The divisor exceeds before_on_hand by the
    // positive delta. Example: 10 on hand at 2.0 plus 5 at 3.5 gives (10 × 2.0 + 5 × 3.5) / 15 =
    // 2.5.
    if (change.unitCost && on_hand_delta > 0) {
      // Weighted by quantity: what was there keeps its value, what comes in adds quantity × cost.
      for (const char* key : {"unitCost", "purchaseUnitCost"}) {
        row[key] = (before_on_hand * number_at(row, key) + on_hand_delta * *change.unitCost) /
                   after_on_hand;
      }
    }
    row["onHand"] = stored_number(after_on_hand);
    row["updatedAt"] = now;
    if (receipt && is_receipt(change.changeType)) row["lastInAt"] = now;
    // The reserved delta is measured on the row after all deltas, so it includes every
    // reservedQuantity change of this change.
    json moves = shelf_moves(shelves, change, row, before_on_hand, on_hand_delta,
                             number_at(row, "reservedQuantity") - before_reserved);

    // Example: a lock moving 5 from quantity to reservedQuantity gives a record of −5 with
    // onHandChange 0, while a change touching only defective reports the change of onHand.
    const bool by_available = after_quantity != before_quantity;
    const double before = by_available ? before_quantity : before_on_hand;
    const double after = by_available ? after_quantity : after_on_hand;
    json record{{"createdAt", now},
                {"updatedAt", now},
                {"warehouseId", change.warehouseId},
                {"warehouseName", text_at(row, "warehouseName")},
                {"skuId", change.skuId},
                {"sku", text_at(row, "skuCode")},
                {"skuName", text_at(row, "skuName")},
                {"changeType", change.changeType},
                {"changeQty", stored_number(after - before)},
                {"beforeQty", stored_number(before)},
                {"afterQty", stored_number(after)},
                // The daily snapshots count stock in and out by the change of the total.
                {"onHandChange", stored_number(on_hand_delta)},
                {"sourceNo", change.sourceNo},
                {"operatorName", change.operatorName}};
    // unitCost and shelfId appear on the record only when the change carries them.
    if (change.unitCost) record["unitCost"] = *change.unitCost;
    if (!change.shelfId.empty()) record["shelfId"] = change.shelfId;
    if (!moves.empty()) record["shelfMoves"] = std::move(moves);
    records.push_back(std::move(record));
  }

  // Every check has passed: from here on the writes cannot be refused. (No store.batch: a caller
  // may already be inside one, and SQLite transactions do not nest.)
  for (const auto& id : order) {
    // Rows are written in the order the batch first touched them.
    const Working& working = rows.at(id);
    if (working.existed) {
      // The update replaces the whole stored document with the working copy.
      store.update(kLedgerCollection, scope, id, [&](json& doc) { doc = working.row; });
    } else {
      store.insert(kLedgerCollection, scope, id, "", working.row);
    }
  }
  // Shelf rows are written after the ledger rows and before the records.
  shelves.write(store, now);
  for (auto& record : records) store.insert(kRecordCollection, scope, "", "ir-", record);
  // Alerts are rebuilt from the whole scope's ledger after every batch, not only from the rows
  // touched.
  refresh_stock_alerts(store, scope);
}

json derive_stock_alerts(const Store& store, const std::string& scope) {
  json alerts = json::array();
  // A row without a numeric reorderPoint never raises an alert; one with available stock at or
  // below it does.
  store.scan(kLedgerCollection, scope, [&](const json& row) {
    auto point = row.find("reorderPoint");
    if (point == row.end() || !point->is_number()) return true;
    const double reorder = point->get<double>();
    const double available = number_at(row, "quantity");
    if (available > reorder) return true;
    // Enough to reach twice the reorder point, counting what is already on its way.
    const double coming = number_at(row, "inboundQuantity") + number_at(row, "transferInTransit");
    // Example: reorder point 20, available 5, inbound plus transfer-in-transit 10: suggested = 40
    // − 5 − 10 = 25; it floors at 0 when enough is already coming.
    const double suggested = std::max(0.0, reorder * 2 - available - coming);
    std::string asin;
    if (auto material = store.get("materials", scope, text_at(row, "skuId"))) {
      asin = text_at(*material, "asin");
    }
    // The id comes from the ledger row id, so each row has at most one alert; available at or
    // below 0 is out_of_stock, else low_stock, and createdAt falls back to now when the row has no
    // updatedAt.
    alerts.push_back(
        {{"id", "alert-" + text_at(row, "id")},
         {"sku", text_at(row, "skuCode")},
         {"asin", asin},
         {"warehouseId", text_at(row, "warehouseId")},
         {"warehouseName", text_at(row, "warehouseName")},
         {"alertType", available <= 0 ? "out_of_stock" : "low_stock"},
         {"currentStock", stored_number(available)},
         {"threshold", stored_number(reorder)},
         {"suggestedQty", stored_number(suggested)},
         {"status", "pending"},
         {"createdAt", text_at(row, "updatedAt").empty() ? iso_now() : text_at(row, "updatedAt")}});
    return true;
  });
  return alerts;
}

void refresh_stock_alerts(Store& store, const std::string& scope) {
  const json alerts = derive_stock_alerts(store, scope);
  // Every alert in the scope is removed first, so alerts for rows that have recovered disappear.
  store.remove_if(kAlertCollection, scope, [](const json&) { return true; });
  // Inserted in reverse so a scan (newest first) visits them in ledger order.
  for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
    store.insert(kAlertCollection, scope, (*it)["id"].get<std::string>(), "", *it);
  }
}

}  // namespace velmor::sandbox
