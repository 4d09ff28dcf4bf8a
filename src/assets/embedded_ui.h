// The built user interface, compiled in by velmor-embed.
#pragma once

#include "assets/asset_table.h"

namespace velmor::assets {

const EmbeddedTable& embedded_ui();

}  // namespace velmor::assets
