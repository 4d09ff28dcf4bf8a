// Shipping and logistics.
#include "domains/domains.h"

namespace velmor::sandbox {

std::vector<CollectionSpec> shipping_collections() { return {}; }

}  // namespace velmor::sandbox
