#pragma once
// Collections of each business domain. A page's endpoints are mostly one entry in its domain's file
// plus seed rows in sandbox/seed/<name>.json (see sandbox/README.md).
#include <string>
#include <vector>

#include "resources.h"

namespace velmor::sandbox {

std::vector<CollectionDecl> products_collections();
std::vector<CollectionDecl> material_attribute_collections();
std::vector<CollectionDecl> assembly_collections();
std::vector<CollectionDecl> suppliers_collections();
std::vector<CollectionDecl> purchasing_collections();
std::vector<CollectionDecl> sourcing_collections();
std::vector<CollectionDecl> warehouse_collections();
std::vector<CollectionDecl> warehouse_order_collections();
std::vector<CollectionDecl> shipping_collections();
std::vector<CollectionDecl> dashboard_collections();
std::vector<CollectionDecl> inventory_collections();
std::vector<CollectionDecl> fba_inventory_collections();
std::vector<CollectionDecl> product_record_collections();
std::vector<CollectionDecl> customer_collections();
std::vector<CollectionDecl> fba_inbound_collections();
std::vector<CollectionDecl> freight_collections();
std::vector<CollectionDecl> thirdparty_collections();

class App;
class Store;
// Dashboard and landed-cost allocation of FBA inbound shipments (lib/domains/fba_inbound.cpp).
void add_fba_inbound_routes(App& app);
// First-leg order detail, its cost and goods lines and the allocation (lib/domains/freight.cpp).
void add_freight_routes(App& app);
// Sync of a provider's warehouses through a credential (lib/domains/thirdparty.cpp).
void add_thirdparty_routes(App& app);
// Preprocess, change, finance and consumable purchase documents; plan templates.
std::vector<CollectionDecl> purchase_document_collections();
std::vector<CollectionDecl> purchase_report_collections();
// Freight quotation requests: shipments, batches, registers (lib/domains/rfq*.cpp).
std::vector<CollectionDecl> rfq_collections();
void add_rfq_routes(App& app);
void add_rfq_batch_routes(App& app);
// Purchase plans (their status moves and warehouse allocation), smart restock and stocking plans.
std::vector<CollectionDecl> purchase_plan_collections();
std::vector<CollectionDecl> replenishment_collections();
std::vector<CollectionDecl> order_plan_collections();
void add_purchase_plan_routes(App& app);
void add_replenishment_routes(App& app);
void add_order_plan_routes(App& app);
// Shipment plans and forms, pick orders, handling records, label templates (ship_forms.cpp).
std::vector<CollectionDecl> ship_form_collections();
// A form's lines, later steps, split, ship-out, QR code, pick list; handling boxes.
void add_ship_form_routes(App& app);
// Transport master data: companies, channels, rate tiers, types, services, carriers, addresses,
// customs declarations; the freight calculation, service test and customs steps.
std::vector<CollectionDecl> transport_collections();
void add_transport_routes(App& app);
// Overseas dispatch forms with entries, boxes, logistics and the fee reports.
std::vector<CollectionDecl> dispatch_oversea_collections();
void add_dispatch_oversea_routes(App& app);
// 1688 settlement statements with their orders, refunds and payments (lib/domains/settlements.cpp).
std::vector<CollectionDecl> settlement_collections();
void add_settlement_routes(App& app);
// Waves and stock-takings (lib/domains/stock_work.cpp).
std::vector<CollectionDecl> stock_work_collections();
void add_stock_work_routes(App& app);
// Inventory value, slow-moving and turnover reports from the ledger (inventory_reports.cpp).
void add_inventory_report_routes(App& app);
// Queues an export task of the download centre (purchase_reports.cpp) with the filters its file is
// made with; answers the task.
json queue_download_task(App& app, const std::string& scope, const std::string& ftype,
                         const json& params);
// The rows of the slow-moving ("unsalable") or turnover report for a queued export
// (inventory_reports.cpp); filters that no longer read give no rows.
json inventory_report_rows(const Store& store, const std::string& scope, const std::string& kind,
                           const json& filters);

}  // namespace velmor::sandbox
