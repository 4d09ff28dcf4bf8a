#pragma once
// Collections of each business domain. A page's endpoints are mostly one entry in its domain's file
// plus seed rows in sandbox/seed/<name>.json (see sandbox/README.md).
#include <vector>

#include "resources.h"

namespace velmor::sandbox {

std::vector<CollectionSpec> products_collections();
std::vector<CollectionSpec> suppliers_collections();
std::vector<CollectionSpec> purchasing_collections();
std::vector<CollectionSpec> sourcing_collections();
std::vector<CollectionSpec> warehouse_collections();
std::vector<CollectionSpec> warehouse_order_collections();
std::vector<CollectionSpec> shipping_collections();
std::vector<CollectionSpec> dashboard_collections();
std::vector<CollectionSpec> inventory_collections();

}  // namespace velmor::sandbox
