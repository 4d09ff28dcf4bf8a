#pragma once
// Freight quotation requests (RFQ): the collections the register and the batch flow share and the
// checks both apply to request bodies.
#include <initializer_list>
#include <mutex>
#include <string>

#include "json_util.h"

namespace velmor::sandbox {

class Store;

namespace rfq {

inline constexpr const char* kShipments = "rfq_shipments";
inline constexpr const char* kOrders = "rfq_orders";
inline constexpr const char* kSuppliers = "rfq_suppliers";
inline constexpr const char* kBuyers = "rfq_buyers";
inline constexpr const char* kPurchaseQuotes = "rfq_purchase_quotes";
inline constexpr const char* kChannels = "rfq_transchannels";
inline constexpr const char* kBase = "/vezade/ship/shipv2";

// Shipment statuses.
inline constexpr int kPending = 0;
inline constexpr int kInBatch = 1;
inline constexpr int kQuoted = 2;
// Batch statuses.
inline constexpr int kOpen = 1;
inline constexpr int kHasQuotes = 2;
inline constexpr int kConfirmed = 3;
inline constexpr int kClosed = 4;

// Every change of a batch and of the shipments it holds runs under this lock, so two acceptances
// (or a batch made twice from one shipment) cannot both pass their checks.
std::mutex& flow_mutex();

int status_of(const json& doc);
// Each key, when present and not null, must be text (400 otherwise).
void require_texts(const json& body, std::initializer_list<const char*> keys);
// Each key, when present and not null, must be a number ≥ 0 (400 otherwise).
void require_amounts(const json& body, std::initializer_list<const char*> keys,
                     const std::string& what = "");
// "YYYYMMDD" of today (UTC), for generated numbers.
std::string today_compact();

// A batch as answered: the shipments it holds (as they stand now), the counts and the total weight.
json present_order(const Store& store, const std::string& scope, json order);
// A supplier as answered: the portal password's digest and salt never leave the service.
json public_supplier(json supplier);

}  // namespace rfq
}  // namespace velmor::sandbox
