#pragma once
// The start page's overview, computed from the other domains' records.
#include <ctime>
#include <string>

#include "json_util.h"

namespace velmor::sandbox {

class App;
class Store;

// The overview answer for one enterprise at `now`.
json compute_overview(const Store& store, const std::string& scope, std::time_t now);

// GET /vezade/overview (the FBA sync that its tile shows is in fba_inventory.cpp).
void add_dashboard_routes(App& app);

}  // namespace velmor::sandbox
