// Shipping and logistics.
#include "domains/domains.h"

namespace velmor::sandbox {

std::vector<CollectionDecl> shipping_collections() { return {}; }

}  // namespace velmor::sandbox
