// What velmor-embed compiles into the executable: the built user interface and the window icons.
#pragma once

#include "assets/asset_table.h"

namespace velmor::assets {

const EmbeddedTable& embedded_ui();
const EmbeddedTable& embedded_icons();  // "/128x128.png", "/128x128@2x.png", "/256x256.png"

}  // namespace velmor::assets
