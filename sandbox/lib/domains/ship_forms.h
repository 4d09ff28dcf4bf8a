#pragma once
// Shipment plans and forms, pick orders, handling records and label templates: the collections
// (ship_forms.cpp) and the hand-written routes of a form's lines, workflow and printed aids
// (ship_form_routes.cpp) share these names and readers.
#include <string>

#include "json_util.h"
#include "resources.h"

namespace velmor::sandbox {

inline constexpr const char* kShipForms = "ship_forms";
inline constexpr const char* kShipFormsPath = "/vezade/ship/forms";
inline constexpr const char* kShipHandling = "ship_handling";
inline constexpr const char* kPickOrders = "ship_pick_orders";

std::string ship_text(const json& doc, const char* key);
double ship_number(const json& doc, const char* key);

// Answer-only fields of a form: warehouse and carrier names, and per line the SKU code and name
// and the figures the detail page reads (planned = quantity, units per box, remark = notes).
void present_ship_form(json& form, const HookContext& ctx);

}  // namespace velmor::sandbox
