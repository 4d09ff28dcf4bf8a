#pragma once
// Collections of each business domain. A page's endpoints are mostly one entry in its domain's file
// plus seed rows in sandbox/seed/<name>.json (see sandbox/README.md).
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
// Preprocess, change, finance and consumable purchase documents; plan templates.
std::vector<CollectionDecl> purchase_document_collections();
std::vector<CollectionDecl> purchase_report_collections();

}  // namespace velmor::sandbox
