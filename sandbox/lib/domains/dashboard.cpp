// The start page's overview and data syncs.
#include "domains/domains.h"

namespace velmor::sandbox {

std::vector<CollectionSpec> dashboard_collections() { return {}; }

}  // namespace velmor::sandbox
