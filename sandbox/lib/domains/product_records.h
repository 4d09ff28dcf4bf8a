#pragma once
// Records kept per product beside the material itself (stock cycle, customs data, supplier step
// prices, per-country customs items), the information bundle of the product editor and detail, and
// the customer and invoice address books.
#include <vector>

#include "resources.h"

namespace velmor::sandbox {

class App;

std::vector<CollectionDecl> product_record_collections();
std::vector<CollectionDecl> customer_collections();

// The bundle answer, dimension copy and the per-product sub-tables.
void add_product_record_routes(App& app);
// Bulk entry and download of customers.
void add_customer_routes(App& app);

}  // namespace velmor::sandbox
