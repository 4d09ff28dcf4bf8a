// Freight quotation requests (RFQ): the hand-written register routes (suppliers with their portal
// password, removal of pending shipments, purchase quotes, supplier channels) and the overview.
#include <cmath>
#include <map>

#include "app.h"
#include "domains/domains.h"
#include "domains/rfq.h"
#include "routes.h"
#include "store.h"
#include "tokens.h"

namespace velmor::sandbox {

namespace {

using namespace rfq;

// Each call draws a new random salt, so setting the same password twice stores different digests.
// Only the salt and the SHA-256 of salt followed by password are kept; the plain password is never
// written to the supplier.
void set_password(json& supplier, const std::string& password) {
  const std::string salt = random_hex(16);
  supplier["passwordSalt"] = salt;
  supplier["passwordDigest"] = sha256_hex(salt + password);
}

// Name, contact, phone, address and, when typed, the portal password of a supplier.
json supplier_fields(const json& body, bool creating) {
  // "password" is type-checked with the other texts but deliberately left out of the copied keys.
  // The callers hash it themselves through set_password, so it never reaches the stored fields in
  // clear.
  require_texts(body, {"name", "contact", "mobile", "address", "password"});
  json out = json::object();
  for (const char* key : {"name", "contact", "mobile", "address"}) {
    if (body.contains(key)) out[key] = body[key];
  }
  // On create a name is always required. On PATCH it is checked only when the body sends it, so
  // omitting "name" keeps the stored one, while sending an empty name is refused with 400.
  if ((creating || body.contains("name")) && text_of(body, "name").empty()) {
    throw ApiError(400, "缺少字段 name");
  }
  return out;
}

void add_register_supplier_routes(App& app) {
  const std::string base = std::string(kBase) + "/supplier";
  // Creation gives the supplier a fresh token, enables it and stamps both times. A password is set
  // only when a non-empty one is typed. The reply is built by public_supplier from the stored
  // record, not from the body.
  route(app, "POST", base, Access::Enterprise, Body::Object, [&app](Call& c) -> Reply {
    json supplier = supplier_fields(c.body, true);
    supplier["token"] = random_hex(16);
    supplier["disabled"] = false;
    // The chained assignment gives createdAt and updatedAt the same timestamp.
    supplier["createdAt"] = supplier["updatedAt"] = iso_now();
    if (const std::string pw = text_of(c.body, "password"); !pw.empty()) set_password(supplier, pw);
    auto id = app.store.insert(kSuppliers, c.scope(), "", "rfqsup-", supplier);
    return Reply(201, public_supplier(*app.store.get(kSuppliers, c.scope(), *id)));
  });
  route(app, "PATCH", base + "/{id}", Access::Enterprise, Body::Object, [&app](Call& c) -> Reply {
    const json fields = supplier_fields(c.body, false);
    // An empty password leaves the stored one as it is.
    const std::string pw = text_of(c.body, "password");
    auto updated = app.store.update(kSuppliers, c.scope(), c.param("id"), [&](json& s) {
      // Only the keys present in the body are merged, so fields the PATCH omits keep their stored
      // values.
      for (auto& [key, value] : fields.items()) s[key] = value;
      if (!pw.empty()) set_password(s, pw);
      s["updatedAt"] = iso_now();
    });
    // update yields nothing when the id is not in this scope, which becomes a 404.
    if (!updated) throw ApiError(404, "RFQ 供应商不存在");
    return public_supplier(*updated);
  });
}

void add_shipment_routes(App& app) {
  route(app, "POST", std::string(kBase) + "/shipment/batch-delete", Access::Enterprise,
        Body::Object, [&app](Call& c) -> Reply {
          // A missing "ids" key is handed to id_list as a null json value; an empty result is
          // refused with 400.
          const auto ids = id_list(c.body.value("ids", json()));
          if (ids.empty()) throw ApiError(400, "请选择要删除的询价货件");
          // The lock is held across both loops, so the status check and the removals run under one
          // hold of flow_mutex.
          std::lock_guard lock(flow_mutex());
          // Every shipment is checked first: a batch never loses one of its shipments.
          for (const auto& id : ids) {
            auto s = app.store.get(kShipments, c.scope(), id);
            if (!s) throw ApiError(404, "询价货件不存在: " + id);
            // Only shipments still in kPending may go. One that has joined a quotation batch fails
            // the whole request with 409 before anything is removed.
            if (status_of(*s) != kPending) {
              throw ApiError(409,
                             "询价货件 " + text_of(*s, "shipmentNo") + " 已加入询价单，不能删除");
            }
          }
          for (const auto& id : ids) app.store.remove(kShipments, c.scope(), id);
          // The count reported is the number of requested ids, which all passed the check above.
          return json{{"deleted", ids.size()}};
        });
}

// Whole numbers come back as integers, so JSON shows 12 rather than 12.0, while 2.5 stays 2.5.
json whole_or_decimal(double v) {
  if (v == std::floor(v)) return static_cast<long long>(v);
  return v;
}

// Per SKU of the batch's shipments: the quantity and the accepted quotes of the batch.
json purchase_items(const Store& store, const std::string& scope, const json& order) {
  // The confirmed quotes are gathered once, and the same array is attached to every SKU item.
  json confirmed = json::array();
  for (const auto& q : order.value("quotations", json::array())) {
    if (q.value("confirm", false)) confirmed.push_back(q);
  }
  std::map<std::string, double> amounts;
  std::vector<std::string> order_of_skus;
  for (const auto& id : order.value("shipmentIds", json::array())) {
    // Non-string ids and shipments that no longer exist are skipped silently.
    if (!id.is_string()) continue;
    auto s = store.get(kShipments, scope, id.get<std::string>());
    if (!s) continue;
    for (const auto& item : s->value("items", json::array())) {
      const std::string sku = text_of(item, "sku");
      if (sku.empty()) continue;
      // The map sums the quantities, and the vector keeps first-seen order. For example, shipment
      // A with X×3 and shipment B with X×2 and Y×1 give items X=5 then Y=1.
      if (!amounts.count(sku)) order_of_skus.push_back(sku);
      amounts[sku] += item.value("quantity", 0.0);
    }
  }
  json items = json::array();
  for (const auto& sku : order_of_skus) {
    // The item id joins the order id and the SKU with "|", so it is unique within one order.
    items.push_back({{"id", text_of(order, "id") + "|" + sku},
                     {"sku", sku},
                     {"amount", whole_or_decimal(amounts[sku])},
                     {"confirmedPrices", confirmed}});
  }
  return items;
}

void add_purchase_quote_routes(App& app) {
  const std::string base = std::string(kBase) + "/purchase-quote";
  route(app, "POST", base + "/save", Access::Enterprise, Body::Object, [&app](Call& c) -> Reply {
    require_texts(c.body, {"orderId", "number", "remark"});
    require_amounts(c.body, {"weight", "boxNum"});
    const std::string order_id = text_of(c.body, "orderId");
    if (order_id.empty()) throw ApiError(400, "请填写 RFQ 订单 ID");
    if (!app.store.get(kOrders, c.scope(), order_id)) {
      throw ApiError(404, "RFQ 订单不存在: " + order_id);
    }
    json fields = {{"orderId", order_id}, {"optTime", iso_now()}};
    for (const char* key : {"number", "weight", "boxNum", "remark"}) {
      // Null and empty-string values are dropped so they cannot overwrite stored values on an
      // update.
      if (c.body.contains(key) && !c.body[key].is_null() && c.body[key] != "") {
        fields[key] = c.body[key];
      }
    }
    // One purchase quote per batch: materialising again brings it up to date.
    std::optional<std::string> existing;
    // The callback returns true until a quote for this order has been found.
    app.store.scan(kPurchaseQuotes, c.scope(), [&](const json& q) {
      if (text_of(q, "orderId") == order_id) existing = text_of(q, "id");
      return !existing;
    });
    if (existing) {
      // An existing quote is merged with the new fields. Its number survives when none is sent,
      // and optTime is always refreshed.
      return *app.store.update(kPurchaseQuotes, c.scope(), *existing,
                               [&](json& q) { q.update(fields); });
    }
    // The generated number "PQ" + compact date + "-" + order id is only used when the first quote
    // for a batch is inserted.
    if (!fields.contains("number")) fields["number"] = "PQ" + today_compact() + "-" + order_id;
    auto id = app.store.insert(kPurchaseQuotes, c.scope(), "", "rfqpq-", fields);
    return Reply(201, *app.store.get(kPurchaseQuotes, c.scope(), *id));
  });
  route(app, "GET", base + "/items", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    const std::string order_id = c.query("orderId");
    if (order_id.empty()) throw ApiError(400, "缺少查询参数 orderId");
    auto order = app.store.get(kOrders, c.scope(), order_id);
    if (!order) throw ApiError(404, "RFQ 订单不存在: " + order_id);
    return purchase_items(app.store, c.scope(), *order);
  });
}

void add_channel_routes(App& app) {
  const std::string item = std::string(kBase) + "/transchannel/supplier/{id}";
  route(app, "PATCH", item, Access::Enterprise, Body::Object, [&app](Call& c) -> Reply {
    require_texts(c.body, {"channelId", "supplierId", "name"});
    // "disable" must be a real boolean when sent; for instance the string "true" is refused.
    if (c.body.contains("disable") && !c.body["disable"].is_boolean()) {
      throw ApiError(400, "disable 必须是布尔值");
    }
    json fields = json::object();
    for (const char* key : {"channelId", "supplierId", "name", "disable"}) {
      if (c.body.contains(key)) fields[key] = c.body[key];
    }
    auto updated = app.store.update(kChannels, c.scope(), c.param("id"), [&](json& ch) {
      // json::update replaces top-level keys only, so keys missing from the body stay as stored.
      ch.update(fields);
      ch["updatedAt"] = iso_now();
    });
    if (!updated) throw ApiError(404, "渠道不存在");
    return *updated;
  });
  // Removing a channel disables it: quotes already given name it.
  route(app, "DELETE", item, Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    // The channel record stays in the store with disable set to true, and the reply carries no
    // body.
    auto updated = app.store.update(kChannels, c.scope(), c.param("id"),
                                    [](json& ch) { ch["disable"] = true; });
    if (!updated) throw ApiError(404, "渠道不存在");
    return Reply::none();
  });
}

void add_overview_route(App& app) {
  route(app, "GET", std::string(kBase) + "/overview", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          std::map<int, int> by_status;
          json recent = json::array();
          app.store.scan(kOrders, c.scope(), [&](const json& o) {
            // operator[] starts every unseen status at zero, so statuses with no orders still read
            // as 0 in the stats below.
            ++by_status[status_of(o)];
            // Only the first ten orders the scan yields are listed, and present_order runs only
            // for those ten.
            if (recent.size() < 10) {
              json shown = present_order(app.store, c.scope(), o);
              recent.push_back({{"id", shown["id"]},
                                {"orderNo", shown.value("orderNo", "")},
                                {"status", shown["status"]},
                                {"weight", shown.value("weight", json())},
                                {"createdAt", shown.value("createdAt", json())}});
            }
            // Returning true keeps the scan going, so every order is counted.
            return true;
          });
          int pending = 0;
          app.store.scan(kShipments, c.scope(), [&](const json& s) {
            // Shipments count here only while their status is kPending, the same status that
            // shipment deletion requires.
            pending += status_of(s) == kPending ? 1 : 0;
            return true;
          });
          int suppliers = 0;
          app.store.scan(kSuppliers, c.scope(), [&](const json&) {
            ++suppliers;
            return true;
          });
          return json{{"stats",
                       {{"openOrders", by_status[kOpen]},
                        {"quotedOrders", by_status[kHasQuotes]},
                        {"confirmedOrders", by_status[kConfirmed]},
                        {"pendingShipments", pending},
                        {"supplierCount", suppliers}}},
                      {"recentOrders", recent}};
        });
}

}  // namespace

void add_rfq_routes(App& app) {
  add_shipment_routes(app);
  add_register_supplier_routes(app);
  add_purchase_quote_routes(app);
  add_channel_routes(app);
  add_overview_route(app);
  add_rfq_batch_routes(app);
}

}  // namespace velmor::sandbox
