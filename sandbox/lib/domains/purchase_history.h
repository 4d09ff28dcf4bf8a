#pragma once
// Line history of purchase orders: receipts, returns and line edits as records the order's line
// views read, next to the order's own workflow entries.
#include <string>

#include "resources.h"

namespace velmor::sandbox {

class App;

inline constexpr const char* kLineHistory = "purchase-line-history";

// After a receive or return was saved: one arrival record per line of the body.
void record_receipt_history(const json& po, const json& body, const HookContext& ctx);
// After a line edit was saved: the changed fields before and after.
void record_line_edit(const HookContext& ctx, const std::string& po_id, const std::string& line_id,
                      const json& before, const json& after);
void add_purchase_history_routes(App& app);

}  // namespace velmor::sandbox
