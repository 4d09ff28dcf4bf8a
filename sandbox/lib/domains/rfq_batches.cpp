// The RFQ batch flow: pending shipments grouped into a batch, the batch broadcast to suppliers,
// the suppliers' quotes, the one accepted quote that confirms the batch, closing and deleting.
#include "app.h"
#include "domains/domains.h"
#include "domains/rfq.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

using namespace rfq;

// An empty id gives 400 before any lookup. The caller gets a copy to change and then pass to save.
json order_or_404(const Store& store, const std::string& scope, const std::string& id) {
  if (id.empty()) throw ApiError(400, "缺少字段 orderId");
  auto order = store.get(kOrders, scope, id);
  if (!order) throw ApiError(404, "询价单不存在");
  return *order;
}

void refuse_closed(const json& order) {
  if (status_of(order) == kClosed) throw ApiError(409, "询价单已关闭");
}

// Moves the batch's shipments to `status` (the batch id is kept while they are in it).
void set_shipments(Store& store, const std::string& scope, const json& order, int status) {
  // Ids that are not text are skipped. Moving a shipment back to kPending erases its orderId; any
  // other status stamps it with this batch's id.
  for (const auto& id : order.value("shipmentIds", json::array())) {
    if (!id.is_string()) continue;
    store.update(kShipments, scope, id.get<std::string>(), [&](json& s) {
      s["status"] = status;
      if (status == kPending) {
        s.erase("orderId");
      } else {
        s["orderId"] = order["id"];
      }
    });
  }
}

// Writes the batch and answers it as the detail shows it.
json save(Store& store, const std::string& scope, json order) {
  // Replaces the whole stored batch with the caller's copy, quoteSeq included; only the answer,
  // through present_order, drops quoteSeq.
  order["updatedAt"] = iso_now();
  const std::string id = text_of(order, "id");
  store.update(kOrders, scope, id, [&](json& doc) { doc = order; });
  return present_order(store, scope, order);
}

json create_order(Call& c) {
  Store& store = c.app.store;
  const auto ids = id_list(c.body.value("shipmentIds", json()));
  if (ids.empty()) throw ApiError(400, "请选择询价货件");
  // Every shipment is checked before anything is written, so one missing or already batched
  // shipment leaves no batch and no shipment changed.
  for (const auto& id : ids) {
    auto s = store.get(kShipments, c.scope(), id);
    if (!s) throw ApiError(404, "询价货件不存在: " + id);
    if (status_of(*s) != kPending) {
      throw ApiError(409, "询价货件 " + text_of(*s, "shipmentNo") + " 已加入询价单");
    }
  }
  const std::string now = iso_now();
  json order = {{"status", kOpen},
                {"shipmentIds", ids},
                {"suppliers", json::array()},
                {"quotations", json::array()},
                {"quoteSeq", 0},
                {"createdAt", now},
                {"updatedAt", now}};
  // An empty id lets the store choose an rfqo- id. The batch number is then built from that id's
  // suffix, e.g. rfqo-17 gives RB<today>-17.
  auto id = store.insert(kOrders, c.scope(), "", "rfqo-", order);
  order = *store.update(kOrders, c.scope(), *id, [&](json& doc) {
    doc["orderNo"] = "RB" + today_compact() + "-" + id->substr(id->find('-') + 1);
  });
  // Shipments move to kInBatch only after the batch exists, so they always point at a stored
  // batch.
  set_shipments(store, c.scope(), order, kInBatch);
  return present_order(store, c.scope(), order);
}

// Returns a reference into the order's suppliers array, so changes through it land in the copy
// that save writes. Throws 409 if the supplier was never sent this batch.
json& broadcast_entry(json& order, const std::string& supplier_id) {
  for (auto& entry : order["suppliers"]) {
    if (text_of(entry, "supplierId") == supplier_id) return entry;
  }
  throw ApiError(409, "该供应商未收到此询价");
}

json broadcast(Call& c) {
  Store& store = c.app.store;
  json order = order_or_404(store, c.scope(), text_of(c.body, "orderId"));
  refuse_closed(order);
  const auto ids = id_list(c.body.value("supplierIds", json()));
  if (ids.empty()) throw ApiError(400, "请选择供应商");
  for (const auto& id : ids) {
    auto supplier = store.get(kSuppliers, c.scope(), id);
    if (!supplier) throw ApiError(400, "RFQ 供应商不存在: " + id);
    bool known = false;
    // A supplier already listed is skipped, so sending again keeps its status and quotes. An
    // unknown supplier later in the list throws before save, leaving the stored batch unchanged.
    for (const auto& entry : order["suppliers"]) known = known || entry["supplierId"] == id;
    if (known) continue;
    order["suppliers"].push_back({{"id", text_of(order, "id") + "-s-" + id},
                                  {"supplierId", id},
                                  {"supplierName", text_of(*supplier, "name")},
                                  {"status", 0}});
  }
  return save(store, c.scope(), order);
}

json revoke(Call& c) {
  Store& store = c.app.store;
  json order = order_or_404(store, c.scope(), text_of(c.body, "orderId"));
  refuse_closed(order);
  const std::string supplier_id = text_of(c.body, "supplierId");
  broadcast_entry(order, supplier_id);
  // This supplier's quotes are dropped, but a confirmed one aborts the whole revoke before
  // anything is saved.
  json kept = json::array();
  for (const auto& q : order["quotations"]) {
    if (text_of(q, "supplierId") != supplier_id) {
      kept.push_back(q);
    } else if (q.value("confirm", false)) {
      throw ApiError(409, "该供应商的报价已被确认，不能撤销");
    }
  }
  json suppliers = json::array();
  for (const auto& entry : order["suppliers"]) {
    if (text_of(entry, "supplierId") != supplier_id) suppliers.push_back(entry);
  }
  order["suppliers"] = suppliers;
  order["quotations"] = kept;
  // A batch whose last quotes were just removed goes back to kOpen; kConfirmed and other statuses
  // stay as they are.
  if (status_of(order) == kHasQuotes && kept.empty()) order["status"] = kOpen;
  return save(store, c.scope(), order);
}

json submit_price(Call& c) {
  Store& store = c.app.store;
  json order = order_or_404(store, c.scope(), text_of(c.body, "orderId"));
  refuse_closed(order);
  const std::string supplier_id = text_of(c.body, "supplierId");
  json& entry = broadcast_entry(order, supplier_id);
  auto prices = c.body.find("prices");
  if (prices == c.body.end() || !prices->is_array() || prices->empty()) {
    throw ApiError(400, "prices 至少需要一条报价");
  }
  // All rows are validated before any quote is added, so one bad row adds none.
  for (const auto& price : *prices) {
    if (!price.is_object()) throw ApiError(400, "prices 的每一项必须是对象");
    require_texts(price, {"supplierChannel", "remark"});
    require_amounts(price, {"unitPrice", "weight", "tax", "otherFee", "shipFee", "totalFee"},
                    "报价");
  }
  for (const auto& price : *prices) {
    // quoteSeq only grows, so ids stay unique even after a revoke removes quotes. With quoteSeq 2
    // and two prices, the new ids end -q3 and -q4, and quoteSeq becomes 4.
    const int seq = order.value("quoteSeq", 0) + 1;
    order["quoteSeq"] = seq;
    json quote = {{"id", text_of(order, "id") + "-q" + std::to_string(seq)},
                  {"supplierId", supplier_id},
                  {"supplierName", entry.value("supplierName", "")},
                  {"confirm", false},
                  {"createdAt", iso_now()}};
    // Only these keys are copied from a price row; anything else in it is dropped.
    for (const char* key : {"supplierChannel", "unitPrice", "weight", "tax", "otherFee", "shipFee",
                            "totalFee", "remark"}) {
      if (price.contains(key) && !price[key].is_null()) quote[key] = price[key];
    }
    order["quotations"].push_back(quote);
  }
  entry["status"] = 1;
  if (status_of(order) == kOpen) order["status"] = kHasQuotes;
  // Quoted shipments can no longer be edited through the shipment collection's validate hook.
  set_shipments(store, c.scope(), order, kQuoted);
  return save(store, c.scope(), order);
}

// Accepting a quote confirms the batch; a confirmed batch takes no second acceptance.
json confirm_price(Call& c) {
  Store& store = c.app.store;
  const std::string quote_id = c.param("quoteId");
  std::optional<json> found;
  // The batch is found by searching every batch's quotes for the id; the scan stops at the first
  // batch that holds it.
  store.scan(kOrders, c.scope(), [&](const json& o) {
    for (const auto& q : o.value("quotations", json::array())) {
      if (text_of(q, "id") == quote_id) found = o;
    }
    return !found;
  });
  if (!found) throw ApiError(404, "报价不存在");
  json order = *found;
  refuse_closed(order);
  // Any confirmed quote refuses the call, including the same quote, so a second confirm of one
  // quote also gets 409.
  for (const auto& q : order["quotations"]) {
    if (q.value("confirm", false)) {
      throw ApiError(409, "该询价单已确认报价，不能再确认其他报价");
    }
  }
  for (auto& q : order["quotations"]) {
    if (text_of(q, "id") == quote_id) {
      q["confirm"] = true;
      q["confirmedAt"] = iso_now();
    }
  }
  order["status"] = kConfirmed;
  return save(store, c.scope(), order);
}

json close_order(Call& c) {
  Store& store = c.app.store;
  json order = order_or_404(store, c.scope(), c.param("id"));
  const auto& wanted = c.body.value("status", json());
  // Accepts 4 either as a number or as the text "4"; any other target status gives 400.
  if (!(wanted == kClosed || wanted == "4")) throw ApiError(400, "只能把询价单改为已关闭（4）");
  if (status_of(order) == kConfirmed) throw ApiError(409, "已确认的询价单不能关闭");
  // Closing leaves the batch's shipments with their current status and orderId.
  refuse_closed(order);
  order["status"] = kClosed;
  return save(store, c.scope(), order);
}

// A deleted batch gives its shipments back to the pending list.
Reply delete_order(Call& c) {
  Store& store = c.app.store;
  json order = order_or_404(store, c.scope(), c.param("id"));
  // Closed batches may be deleted; only confirmed ones are refused. The batch is removed before
  // its shipments return to kPending without an orderId.
  if (status_of(order) == kConfirmed) throw ApiError(409, "已确认的询价单不能删除");
  store.remove(kOrders, c.scope(), text_of(order, "id"));
  set_shipments(store, c.scope(), order, kPending);
  return Reply::none();
}

// Every step of the flow runs under the one lock.
Handler serialised(std::function<Reply(Call&)> step) {
  return [step = std::move(step)](Call& c) -> Reply {
    // lock_guard releases the lock when the step returns or throws, so every check and the write
    // that follows it happen with no other flow step in between.
    std::lock_guard lock(flow_mutex());
    return step(c);
  };
}

}  // namespace

void add_rfq_batch_routes(App& app) {
  const std::string base = kBase;
  // Creating answers 201 with the presented batch. delete_order is passed directly because it
  // already returns a Reply.
  route(app, "POST", base + "/order", Access::Enterprise, Body::Object,
        serialised([](Call& c) { return Reply(201, create_order(c)); }));
  route(app, "DELETE", base + "/order/{id}", Access::Enterprise, Body::None,
        serialised(delete_order));
  route(app, "PATCH", base + "/order/{id}/status", Access::Enterprise, Body::Object,
        serialised([](Call& c) -> Reply { return close_order(c); }));
  route(app, "POST", base + "/broadcast", Access::Enterprise, Body::Object,
        serialised([](Call& c) -> Reply { return broadcast(c); }));
  route(app, "POST", base + "/broadcast/revoke", Access::Enterprise, Body::Object,
        serialised([](Call& c) -> Reply { return revoke(c); }));
  route(app, "POST", base + "/submit-price", Access::Enterprise, Body::Object,
        serialised([](Call& c) -> Reply { return submit_price(c); }));
  route(app, "POST", base + "/price/{quoteId}/confirm", Access::Enterprise, Body::Object,
        serialised([](Call& c) -> Reply { return confirm_price(c); }));
}

}  // namespace velmor::sandbox
