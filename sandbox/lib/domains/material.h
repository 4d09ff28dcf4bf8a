#pragma once
// What hangs off a product (brands, categories, consumables, labels, packages) and how products
// are made of each other (assembly templates, assembly orders, bills of material).
#include <string>

#include "json_util.h"

namespace velmor::sandbox {

class App;
class Store;

// The consumable safety stock, label history and category tree endpoints.
void add_material_attribute_routes(App& app);
// Assembly orders' stock-in, quantity, stop, reset and delete, and the BOM tree.
void add_assembly_routes(App& app);

// The bill of materials of a product: its template components (kind "assembly") and linked
// consumables (kind "consumable"), each expanded again down to `max_depth` levels; a product that
// would contain itself is not expanded again.
json bom_tree(const Store& store, const std::string& scope, const std::string& sku_id,
              int max_depth);

}  // namespace velmor::sandbox
