// Suppliers, their offers for products (supplier–SKU relations) and the quantity price tiers of an
// offer, with the quote look-ups the purchasing screens use.
#include <algorithm>
#include <cmath>
#include <optional>

#include "app.h"
#include "domains/domains.h"
#include "http_util.h"
#include "routes.h"

namespace velmor::sandbox {

namespace {

// Collection names shared by the declarations and the routes below, so the stored data and every
// look-up here use the same names.
constexpr const char* kSuppliers = "suppliers";
constexpr const char* kRelations = "suppliers_skus";
constexpr const char* kTiers = "suppliers_tiers";

// A listed key may be absent or null. Any other non-string value fails the request with 400,
// naming the first offending key.
void require_texts(const json& body, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
}

// Collects every document in the collection and scope whose field, taken through scalar_text,
// equals value; a document without the field never matches. The callback returns true, so the scan
// always runs to the end. The result is a vector of copies, so callers can write to the store
// while walking it.
std::vector<json> rows_where(const Store& store, const std::string& collection,
                             const std::string& scope, const std::string& field,
                             const std::string& value) {
  std::vector<json> out;
  store.scan(collection, scope, [&](const json& doc) {
    if (doc.contains(field) && scalar_text(doc[field]) == value) out.push_back(doc);
    return true;
  });
  return out;
}

CollectionDecl suppliers() {
  CollectionDecl decl;
  decl.name = kSuppliers;
  decl.path = "/vezade/suppliers";
  decl.idPrefix = "sup-";
  decl.shape = ListShape::Array;
  decl.maxPageSize = 1000;
  decl.filters = {{"supplierType", {}, Match::Exact}, {"isPreferred", {}, Match::Exact}};
  decl.required = {"shortName"};
  decl.validate = [](const json& body, const json*, const HookContext&) {
    require_texts(body, {"shortName", "fullName", "supplierCode", "supplierType", "contactName",
                         "contactPhone", "contactEmail", "address", "countryCode", "shopLink",
                         "paymentTerms", "currencyCode", "remark"});
    // The emptiness check applies only to a string shortName. A missing one is left to the
    // required list, and a non-string one has already failed in require_texts.
    if (body.contains("shortName") && body["shortName"].is_string() &&
        body["shortName"].get<std::string>().empty()) {
      throw ApiError(400, "供应商简称不能为空");
    }
    // Only a numeric rating is range-checked: 0 and 5 pass, while 5.5 or -1 fail with 400.
    if (body.contains("rating") && body["rating"].is_number()) {
      double r = body["rating"].get<double>();
      if (r < 0 || r > 5) throw ApiError(400, "评分必须在 0 到 5 之间");
    }
  };
  // Defaults fill only keys the record lacks; a key that is present keeps its value, even when
  // that value is null.
  decl.compute = [](json& record, const HookContext&) {
    if (!record.contains("supplierType")) record["supplierType"] = "manufacturer";
    if (!record.contains("status")) record["status"] = "active";
    if (!record.contains("isPreferred")) record["isPreferred"] = false;
    if (!record.contains("leadTimeDays")) record["leadTimeDays"] = 30;
    if (!record.contains("rating")) record["rating"] = 0;
  };
  return decl;
}

CollectionDecl relations() {
  CollectionDecl decl;
  decl.name = kRelations;
  decl.path = "/vezade/suppliers/sku-relations";
  decl.idPrefix = "ssr-";
  decl.shape = ListShape::Array;
  decl.filters = {{"supplierId", {}, Match::Exact}, {"skuId", {}, Match::Exact}};
  decl.required = {"supplierId", "skuId"};
  // existing is the stored record on an update. supplierId and skuId may be sent again with the
  // same value but not changed, so an offer stays with its supplier and product.
  decl.validate = [](const json& body, const json* existing, const HookContext&) {
    for (const char* key : {"supplierId", "skuId"}) {
      if (existing && body.contains(key) && body[key] != (*existing)[key])
        throw ApiError(400, std::string("报价关系的 ") + key + " 不能修改");
    }
    // Null is accepted for these fields. Otherwise the value must be a number of at least 0, so
    // "12" as text or -1 fail.
    for (const char* key : {"unitPrice", "moq", "deliveryCycleDays"}) {
      if (body.contains(key) && !body[key].is_null() &&
          (!body[key].is_number() || body[key].get<double>() < 0)) {
        throw ApiError(400, std::string("字段 ") + key + " 必须是非负数");
      }
    }
  };
  // A product has one default offer: marking one clears the others.
  decl.afterWrite = [](const json& record, const HookContext& ctx) {
    // Only an offer written as default starts the sweep. Clearing isDefault on one offer leaves
    // the product with no default offer.
    if (!record.value("isDefault", false)) return;
    // The sibling offers are read into a vector before any update runs. The offer itself and
    // offers that are already non-default are skipped, so only the old default is rewritten.
    for (const auto& other :
         rows_where(ctx.store, kRelations, ctx.scope, "skuId", record.value("skuId", ""))) {
      if (other.value("id", "") == record.value("id", "") || !other.value("isDefault", false))
        continue;
      ctx.store.update(kRelations, ctx.scope, other.value("id", ""),
                       [](json& doc) { doc["isDefault"] = false; });
    }
  };
  // An offer's price tiers go with it.
  decl.beforeDelete = [](const json& record, const HookContext& ctx) {
    // Tiers are removed by relationId before the offer goes, so no tier is left pointing at a
    // deleted offer.
    const std::string id = record.value("id", "");
    ctx.store.remove_if(kTiers, ctx.scope,
                        [&](const json& tier) { return tier.value("relationId", "") == id; });
  };
  return decl;
}

CollectionDecl tiers() {
  CollectionDecl decl;
  decl.name = kTiers;
  decl.path = "/vezade/suppliers/price-tiers";
  decl.idPrefix = "tier-";
  decl.shape = ListShape::Array;
  // With updates off, a tier can change only by being deleted and created again. The relationId
  // filter lists the tiers of one offer.
  decl.filters = {{"relationId", {}, Match::Exact}};
  decl.required = {"relationId", "minQty", "unitPrice"};
  decl.canUpdate = false;  // the product editor replaces an offer's tiers
  return decl;
}

// A missing or non-numeric value becomes fallback, so a tier without minQty counts as starting at
// 0.
double number_or(const json& doc, const char* key, double fallback) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : fallback;
}

// The tier that applies to a quantity: the highest lower bound not above it, within its cap.
std::optional<json> tier_for(const std::vector<json>& tiers, double qty) {
  // Example with tiers {minQty 1, maxQty 99}, {minQty 100} and {minQty 500, maxQty 999}. qty 150
  // picks the 100 tier. qty 1200 also picks it, because the 500 tier is capped at 999. qty 0.5
  // matches none. When two tiers share a lower bound, the first one scanned is kept, because the
  // comparison is strict.
  std::optional<json> best;
  for (const auto& tier : tiers) {
    double min = number_or(tier, "minQty", 0);
    // A non-numeric maxQty counts as no cap.
    bool capped = tier.contains("maxQty") && tier["maxQty"].is_number();
    if (qty < min || (capped && qty > tier["maxQty"].get<double>())) continue;
    if (!best || min > number_or(*best, "minQty", 0)) best = tier;
  }
  return best;
}

double positive_qty(const RequestContext& ctx) {
  const std::string text = ctx.query("qty");
  char* end = nullptr;
  double qty = std::strtod(text.c_str(), &end);
  // The whole text must parse. "", "3kg", "0", "-2" and an infinite value such as "1e400" all
  // answer 400, while "2.5" passes.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(qty) || qty <= 0) {
    throw ApiError(400, "qty 必须是大于 0 的数量");
  }
  return qty;
}

}  // namespace

std::vector<CollectionDecl> suppliers_collections() { return {suppliers(), relations(), tiers()}; }

void add_supplier_routes(App& app) {
  const std::string base = "/vezade/suppliers";
  route(app, "GET", base + "/{id}/skus", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    const Principal& who = c.who;
    // The supplier must exist in the caller's organisation, else 404. A supplier with no offers
    // answers an empty array.
    if (!app.store.get(kSuppliers, who.orgId, c.param("id"))) throw ApiError(404, "供应商不存在");
    json out = json::array();
    for (auto& row : rows_where(app.store, kRelations, who.orgId, "supplierId", c.param("id"))) {
      out.push_back(std::move(row));
    }
    return out;
  });
  route(app, "GET", base + "/sku-relations/{id}/tiers", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const Principal& who = c.who;
          // The offer is looked up first, so an unknown offer answers 404 rather than an empty
          // list.
          if (!app.store.get(kRelations, who.orgId, c.param("id")))
            throw ApiError(404, "报价关系不存在");
          json out = json::array();
          auto rows = rows_where(app.store, kTiers, who.orgId, "relationId", c.param("id"));
          // Tiers are sorted by ascending minQty, and a missing minQty sorts as 0. stable_sort
          // keeps tiers with equal minQty in store order.
          std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) {
            return number_or(a, "minQty", 0) < number_or(b, "minQty", 0);
          });
          for (auto& row : rows) out.push_back(std::move(row));
          return out;
        });
  // A quote for a quantity: the matching tier, else the offer's default price; no price at all
  // answers an empty body.
  route(app, "GET", base + "/sku-relations/{id}/quote", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const Principal& who = c.who;
          // qty is checked before the offer is looked up, so a bad qty answers 400 even for an
          // unknown offer.
          double qty = positive_qty(c.ctx);
          auto relation = app.store.get(kRelations, who.orgId, c.param("id"));
          if (!relation) throw ApiError(404, "报价关系不存在");
          // A matching tier takes precedence over the offer's own price. Its unitPrice is returned
          // as stored, without a type check.
          auto tier =
              tier_for(rows_where(app.store, kTiers, who.orgId, "relationId", c.param("id")), qty);
          if (tier) {
            return json{
                {"unitPrice", (*tier)["unitPrice"]}, {"source", "tier"}, {"tierId", (*tier)["id"]}};
          } else if (relation->contains("unitPrice") && (*relation)["unitPrice"].is_number()) {
            return json{{"unitPrice", (*relation)["unitPrice"]}, {"source", "default"}};
          } else {
            return json(nullptr);
          }
        });
  // The price of a product for a quantity across its suppliers (the chosen one, else the default
  // offer, else the first).
  route(app, "GET", "/vezade/material/getRealityPrice", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const Principal& who = c.who;
          const std::string sku = c.query("skuId");
          if (sku.empty()) throw ApiError(400, "缺少 skuId");
          double qty = positive_qty(c.ctx);
          const std::string supplier = c.query("supplierId");
          std::optional<json> offer;
          // The first matching offer is taken. A later one replaces it only when it is default and
          // the held one is not, so the first default offer wins. When supplierId is given, offers
          // of other suppliers are skipped.
          for (const auto& rel : rows_where(app.store, kRelations, who.orgId, "skuId", sku)) {
            if (!supplier.empty() && rel.value("supplierId", "") != supplier) continue;
            if (!offer || (rel.value("isDefault", false) && !offer->value("isDefault", false))) {
              offer = rel;
            }
          }
          // Having no offer answers price 0 with tier "no_supplier" rather than an error. This
          // includes a supplierId that has no offer for the product.
          if (!offer) {
            return json{{"unitPrice", 0}, {"currency", "CNY"}, {"tier", "no_supplier"}};
          }
          auto tier = tier_for(
              rows_where(app.store, kTiers, who.orgId, "relationId", offer->value("id", "")), qty);
          if (tier) {
            std::string name = tier->value("tierName", "");
            // An unnamed tier is labelled by its lower bound: minQty 100 gives "≥100".
            if (name.empty()) name = "≥" + scalar_text((*tier)["minQty"]);
            return json{{"unitPrice", (*tier)["unitPrice"]},
                        {"currency", tier->value("currency", "CNY")},
                        {"tier", name}};
          } else {
            // Without a matching tier, the offer's price is used, 0 when it has none, and the
            // currency falls back to CNY.
            return json{{"unitPrice", number_or(*offer, "unitPrice", 0)},
                        {"currency", offer->value("currency", "CNY")},
                        {"tier", "default"}};
          }
        });
}

}  // namespace velmor::sandbox
