// Products and master data: materials, suppliers, quotes.
#include "domains/domains.h"

namespace velmor::sandbox {

std::vector<CollectionSpec> products_collections() { return {}; }

}  // namespace velmor::sandbox
