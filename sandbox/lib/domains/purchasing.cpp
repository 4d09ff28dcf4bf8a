// Purchasing: purchase orders and their workflow.
#include "domains/domains.h"

namespace velmor::sandbox {

std::vector<CollectionSpec> purchasing_collections() { return {}; }

}  // namespace velmor::sandbox
