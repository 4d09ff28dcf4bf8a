// 1688 sourcing.
#include "domains/domains.h"

namespace velmor::sandbox {

std::vector<CollectionSpec> sourcing_collections() { return {}; }

}  // namespace velmor::sandbox
