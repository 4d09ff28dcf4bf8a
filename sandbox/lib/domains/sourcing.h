#pragma once
// 1688 sourcing: the collections' storage names and the hand-written routes.
namespace velmor::sandbox {

class App;

inline constexpr const char* kAlibabaCredentials = "alibaba_credentials";
inline constexpr const char* kAlibabaOrders = "alibaba_orders";
inline constexpr const char* kAlibabaProducts = "alibaba_products";
inline constexpr const char* kAlibabaPayments = "alibaba_payments";
inline constexpr const char* kAlibabaAddresses = "alibaba_addresses";
// Tracking events per 1688 order id, and the binding of each purchase-order line (keyed by line
// id).
inline constexpr const char* kAlibabaLogistics = "alibaba_logistics";
inline constexpr const char* kAlibabaBindings = "alibaba_entry_bindings";
inline constexpr const char* kAlibabaRefunds = "alibaba_refunds";

// OAuth (initiate, the consent page, callback), order / product / payment syncs, refund reasons
// and the binding of purchase-order lines.
void add_sourcing_routes(App& app);

}  // namespace velmor::sandbox
