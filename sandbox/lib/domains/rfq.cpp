// Freight quotation requests (RFQ): the collections of shipments, batches, the supplier and buyer
// registers, purchase quotes and the suppliers' transport channels, and the helpers they share.
#include <cmath>
#include <ctime>

#include "app.h"
#include "domains/domains.h"
#include "domains/rfq.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace rfq {

// A function-local static is built once on the first call (thread-safe since C++11), and every
// caller gets that same object, so all flow steps in any file share one lock.
std::mutex& flow_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Gives -1 when status is missing or not an integer; "2" or 2.5 also give -1. No status constant
// matches -1, so checks such as == kQuoted fail and != kPending succeed.
int status_of(const json& doc) {
  auto it = doc.find("status");
  return it != doc.end() && it->is_number_integer() ? it->get<int>() : -1;
}

// A missing or null key passes; only a present, non-null, non-text value throws. An empty string
// passes, which is why buyers check name emptiness themselves.
void require_texts(const json& body, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
}

void require_amounts(const json& body, std::initializer_list<const char*> keys,
                     const std::string& what) {
  for (const char* key : keys) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) continue;
    // NaN and infinity fail isfinite, and negatives fail the last test, while 0 is accepted. The
    // prefix in `what` names the kind of row in the message.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
      throw ApiError(400, what + std::string("字段 ") + key + " 必须是不小于 0 的数字");
    }
  }
}

std::string today_compact() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // gmtime_r fills this local tm instead of a shared static buffer, so concurrent requests cannot
  // overwrite each other's date.
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

// Takes the batch by value and returns an enriched copy, leaving the stored document unchanged.
// Shipment ids that are not text or point to no shipment are skipped, so shipmentCount can be
// lower than the number of shipmentIds.
json present_order(const Store& store, const std::string& scope, json order) {
  json shipments = json::array();
  double weight = 0;
  bool weighed = false;
  for (const auto& id : order.value("shipmentIds", json::array())) {
    if (!id.is_string()) continue;
    auto s = store.get(kShipments, scope, id.get<std::string>());
    if (!s) continue;
    json entry = {{"id", (*s)["id"]},
                  {"shipmentNo", s->value("shipmentNo", "")},
                  {"name", s->value("name", json())},
                  {"weight", s->value("weight", json())},
                  {"boxNum", s->value("boxNum", 0)}};
    // Only numeric weights are summed. If no shipment has one, weighed stays false and the batch
    // keeps whatever weight it already held.
    if (entry["weight"].is_number()) {
      weight += entry["weight"].get<double>();
      weighed = true;
    }
    shipments.push_back(std::move(entry));
  }
  // Ensures the answer always carries both arrays, so the counts below read 0 rather than
  // depending on a missing key.
  if (!order.contains("suppliers")) order["suppliers"] = json::array();
  if (!order.contains("quotations")) order["quotations"] = json::array();
  order["shipmentCount"] = shipments.size();
  order["supplierCount"] = order["suppliers"].size();
  order["quotationCount"] = order["quotations"].size();
  // Rounds to three decimals: 1.2345 + 2.0001 = 3.2346, and 3234.6 rounds to 3235, giving 3.235.
  if (weighed) order["weight"] = std::round(weight * 1000.0) / 1000.0;
  order["shipments"] = std::move(shipments);
  // quoteSeq is the internal counter behind quote ids and is kept out of every answer.
  order.erase("quoteSeq");
  return order;
}

// The quote portal's password is kept only as a salted digest and never answered.
json public_supplier(json supplier) {
  // Erasing a key the row lacks does nothing, so suppliers without some of these fields pass
  // through unchanged.
  supplier.erase("passwordDigest");
  supplier.erase("passwordSalt");
  supplier.erase("password");
  return supplier;
}

}  // namespace rfq

namespace {

using namespace rfq;

// Every list here is read by POST at the suffix, with the filters in the body; the shape defaults
// to a plain array, and purchase quotes and channels ask for PagedRows.
ListRoute body_list(const char* suffix, ListShape shape = ListShape::Array) {
  return ListRoute{"POST", suffix, shape, true};
}

// Boxes and SKU lines of a shipment: what the service keeps and counts.
void check_shipment_lines(const json& body) {
  if (auto it = body.find("boxes"); it != body.end() && !it->is_null()) {
    if (!it->is_array()) throw ApiError(400, "boxes 必须是数组");
    for (const auto& box : *it) {
      if (!box.is_object()) throw ApiError(400, "boxes 的每一行必须是对象");
      require_texts(box, {"boxNo"});
      require_amounts(box, {"length", "width", "height", "weight"}, "箱子");
      // A null qty is treated as absent; a given qty must be a number of at least 1.
      if (auto q = box.find("qty");
          q != box.end() && !q->is_null() && (!q->is_number() || q->get<double>() < 1)) {
        throw ApiError(400, "箱子的 qty 必须是不小于 1 的数字");
      }
    }
  }
  if (auto it = body.find("items"); it != body.end() && !it->is_null()) {
    if (!it->is_array()) throw ApiError(400, "items 必须是数组");
    for (const auto& item : *it) {
      if (!item.is_object()) throw ApiError(400, "items 的每一行必须是对象");
      require_texts(item, {"sku", "name"});
      require_amounts(item, {"quantity"}, "SKU 行");
    }
  }
}

CollectionDecl shipments() {
  CollectionDecl decl;
  decl.name = kShipments;
  decl.path = std::string(kBase) + "/shipment";
  decl.idPrefix = "rfqs-";
  decl.lists = {body_list("/list")};
  decl.filters = {{"search", {"shipmentNo", "name"}, Match::Contains},
                  {"status", {}, Match::Exact}};
  decl.canDelete = false;  // only the batch removal of pending shipments
  // existing is null on create. status and orderId are refused on create and update alike, because
  // only the batch flow moves them, through set_shipments.
  decl.validate = [](const json& body, const json* existing, const HookContext&) {
    if (body.contains("status") || body.contains("orderId")) {
      throw ApiError(400, "询价货件的状态由服务维护");
    }
    // Quotes were made on what a quoted shipment holds.
    if (existing && status_of(*existing) == kQuoted) {
      throw ApiError(409, "已报价的询价货件不能修改");
    }
    require_texts(body, {"shipmentNo", "name", "groupName", "destination", "country", "remark"});
    require_amounts(body, {"weight", "volume"});
    if (body.contains("isFar") && !body["isFar"].is_null() && !body["isFar"].is_boolean()) {
      throw ApiError(400, "isFar 必须是布尔值");
    }
    check_shipment_lines(body);
  };
  // Fills defaults and derives counts. A box without a numeric qty counts as 1, so boxes
  // [{qty:3},{}] give boxNum 4. An item without a numeric quantity counts as 0.
  decl.compute = [](json& s, const HookContext&) {
    if (!s.contains("status")) s["status"] = kPending;
    // Indexing a missing isFar creates it as null, which then becomes false.
    if (!s["isFar"].is_boolean()) s["isFar"] = false;
    int boxes = 0;
    double units = 0;
    if (!s["boxes"].is_array()) s["boxes"] = json::array();
    for (auto& box : s["boxes"]) {
      if (!box["qty"].is_number()) box["qty"] = 1;
      boxes += box["qty"].get<int>();
    }
    if (!s["items"].is_array()) s["items"] = json::array();
    for (auto& item : s["items"]) {
      if (!item["quantity"].is_number()) item["quantity"] = 0;
      units += item["quantity"].get<double>();
    }
    s["boxNum"] = boxes;
    // Whole unit counts stay integers in the answer.
    if (units == std::floor(units)) {
      s["skuNum"] = static_cast<long long>(units);
    } else {
      s["skuNum"] = units;
    }
  };
  // A shipment number left empty is made from the id the store gave.
  decl.afterWrite = [](const json& s, const HookContext& ctx) {
    if (!text_of(s, "shipmentNo").empty()) return;
    const std::string id = text_of(s, "id");
    ctx.store.update(kShipments, ctx.scope, id, [&](json& doc) {
      // With id rfqs-42 the number becomes RS<today>-42. If the id has no dash, find gives npos,
      // npos + 1 wraps to 0, and the whole id is used.
      doc["shipmentNo"] = "RS" + today_compact() + "-" + id.substr(id.find('-') + 1);
    });
  };
  return decl;
}

CollectionDecl orders() {
  CollectionDecl decl;
  decl.name = kOrders;
  decl.path = std::string(kBase) + "/order";
  decl.idPrefix = "rfqo-";
  decl.lists = {body_list("/list")};
  decl.filters = {{"search", {"orderNo"}, Match::Contains}, {"status", {}, Match::Exact}};
  // Creation, deletion and every status move go through the batch flow (rfq_batches.cpp).
  decl.canCreate = false;
  decl.canUpdate = false;
  decl.canDelete = false;
  // Each answered batch goes through present_order, which adds its shipments and counts and drops
  // quoteSeq.
  decl.present = [](json& order, const HookContext& ctx) {
    order = present_order(ctx.store, ctx.scope, std::move(order));
  };
  return decl;
}

CollectionDecl suppliers() {
  CollectionDecl decl;
  decl.name = kSuppliers;
  decl.path = std::string(kBase) + "/supplier";
  decl.idPrefix = "rfqsup-";
  decl.lists = {body_list("/list")};
  decl.filters = {{"search", {"name", "contact"}, Match::Contains}};
  decl.canCreate = false;  // hand-written: the password becomes a digest before it is stored
  decl.canUpdate = false;
  // Every answered supplier row passes through public_supplier, so the digest and salt are
  // stripped from lists and details alike.
  decl.present = [](json& s, const HookContext&) { s = public_supplier(std::move(s)); };
  return decl;
}

CollectionDecl buyers() {
  CollectionDecl decl;
  decl.name = kBuyers;
  decl.path = std::string(kBase) + "/buyer";
  decl.idPrefix = "rfqb-";
  decl.lists = {body_list("/list")};
  decl.filters = {{"search", {"name", "company"}, Match::Contains}};
  decl.required = {"name"};
  // On create, required already demands name. On update, a name that is present but empty is
  // refused here; a non-text name has already failed require_texts.
  decl.validate = [](const json& body, const json* existing, const HookContext&) {
    require_texts(body, {"name", "company", "contact", "mobile", "address"});
    if (existing && body.contains("name") && text_of(body, "name").empty()) {
      throw ApiError(400, "缺少字段 name");
    }
  };
  return decl;
}

CollectionDecl purchase_quotes() {
  CollectionDecl decl;
  decl.name = kPurchaseQuotes;
  decl.path = std::string(kBase) + "/purchase-quote";
  decl.idPrefix = "rfqpq-";
  decl.lists = {body_list("/list", ListShape::PagedRows)};
  decl.filters = {{"search", {"number", "orderId"}, Match::Contains}};
  decl.canCreate = false;
  decl.canUpdate = false;
  decl.canDelete = false;
  return decl;
}

CollectionDecl channels() {
  CollectionDecl decl;
  decl.name = kChannels;
  decl.path = std::string(kBase) + "/transchannel";
  decl.idPrefix = "rfqch-";
  decl.lists = {body_list("/by-supplier/list", ListShape::PagedRows)};
  // Channel pages hold 30 rows unless the request asks otherwise.
  decl.defaultPageSize = 30;
  decl.filters = {{"supplierId", {}, Match::Contains}, {"name", {}, Match::Contains}};
  decl.canCreate = false;
  decl.canUpdate = false;
  decl.canDelete = false;
  return decl;
}

}  // namespace

// The six collections registered for the RFQ register; the batch routes are added separately.
std::vector<CollectionDecl> rfq_collections() {
  return {shipments(), orders(), suppliers(), buyers(), purchase_quotes(), channels()};
}

}  // namespace velmor::sandbox
