// 1688 sourcing.
#include "domains/domains.h"

namespace velmor::sandbox {

std::vector<CollectionDecl> sourcing_collections() { return {}; }

}  // namespace velmor::sandbox
