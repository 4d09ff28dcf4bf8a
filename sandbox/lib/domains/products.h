#pragma once
// Products (materials): the collection plus the older action endpoints around it.
#include <httplib.h>

#include "workbook.h"

namespace velmor::sandbox {

class App;

// The material endpoints that fit no collection: list with soft-delete rules, serial numbers, soft
// delete and recover, pop-over data, tags, bulk changes, template, import and exports.
void add_product_routes(App& app);

}  // namespace velmor::sandbox
