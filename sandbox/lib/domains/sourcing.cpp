// 1688 sourcing: authorised buyer accounts, the 1688 orders, offers, payments and receiving
// addresses pulled through them. The OAuth flow, the syncs and the binding of purchase-order lines
// are hand-written routes (sourcing_routes.cpp).
#include "domains/sourcing.h"
#include "domains/domains.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// Authorised 1688 buyer accounts; created by the OAuth flow, so no plain create or edit here.
CollectionDecl alibaba_credentials() {
  CollectionDecl decl;
  decl.name = kAlibabaCredentials;
  decl.path = "/vezade/alibaba/credentials";
  decl.idPrefix = "cred-";
  decl.shape = ListShape::Array;
  decl.canCreate = false;
  decl.canUpdate = false;
  return decl;
}

// Orders as synchronised from 1688: read-only here.
CollectionDecl alibaba_orders() {
  CollectionDecl decl;
  decl.name = kAlibabaOrders;
  decl.path = "/vezade/alibaba/orders";
  decl.idPrefix = "ao-";
  decl.shape = ListShape::Array;
  decl.filters = {{"credentialId", {}, Match::Exact}};
  decl.canCreate = false;
  decl.canUpdate = false;
  decl.canDelete = false;
  return decl;
}

// 1688 offers mapped to local products; the mapped product's code is shown beside its id.
CollectionDecl alibaba_products() {
  CollectionDecl decl;
  decl.name = kAlibabaProducts;
  decl.path = "/vezade/alibaba/products";
  decl.idPrefix = "ap-";
  decl.shape = ListShape::Array;
  decl.filters = {{"credentialId", {}, Match::Exact}};
  decl.canUpdate = false;
  decl.required = {"offerId"};
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    if (auto price = body.find("price"); price != body.end() && !price->is_null() &&
                                         (!price->is_number() || price->get<double>() < 0)) {
      throw ApiError(400, "price 必须是不小于 0 的数字");
    }
    if (auto cred = optional_string(body, "credentialId");
        cred && !ctx.store.get(kAlibabaCredentials, ctx.scope, *cred)) {
      throw ApiError(400, "1688 账号不存在");
    }
    if (auto sku = optional_string(body, "skuId");
        sku && !ctx.store.get("materials", ctx.scope, *sku)) {
      throw ApiError(400, "本地 SKU 不存在");
    }
  };
  decl.compute = [](json& record, const HookContext&) {
    if (!record.contains("currency")) record["currency"] = "CNY";
  };
  decl.present = [](json& record, const HookContext& ctx) {
    const std::string sku = record.value("skuId", "");
    if (sku.empty() || record.contains("skuCode")) return;
    if (auto material = ctx.store.get("materials", ctx.scope, sku))
      record["skuCode"] = material->value("skuCode", sku);
  };
  return decl;
}

CollectionDecl alibaba_payments() {
  CollectionDecl decl;
  decl.name = kAlibabaPayments;
  decl.path = "/vezade/alibaba/payments";
  decl.idPrefix = "apay-";
  decl.shape = ListShape::Array;
  decl.filters = {{"credentialId", {}, Match::Exact}};
  decl.canCreate = false;
  decl.canUpdate = false;
  decl.canDelete = false;
  return decl;
}

// Receiving addresses for 1688 orders; at most one default per enterprise.
CollectionDecl alibaba_addresses() {
  CollectionDecl decl;
  decl.name = kAlibabaAddresses;
  decl.path = "/vezade/alibaba/addresses";
  decl.idPrefix = "aad-";
  decl.shape = ListShape::Array;
  decl.required = {"contactName", "contactPhone"};
  decl.validate = [](const json& body, const json* existing, const HookContext&) {
    if (!existing) return;
    // An edit may not blank the two fields an address cannot do without.
    for (const char* key : {"contactName", "contactPhone"}) {
      auto it = body.find(key);
      if (it != body.end() && (!it->is_string() || it->get<std::string>().empty()))
        throw ApiError(400, std::string(key) + " 不能为空");
    }
  };
  decl.compute = [](json& record, const HookContext&) {
    if (!record.contains("isDefault") || !record["isDefault"].is_boolean())
      record["isDefault"] = false;
  };
  decl.afterWrite = [](const json& record, const HookContext& ctx) {
    if (!record.value("isDefault", false)) return;
    const std::string id = record.value("id", "");
    std::vector<std::string> others;
    ctx.store.scan(kAlibabaAddresses, ctx.scope, [&](const json& doc) {
      if (doc.value("isDefault", false) && doc.value("id", "") != id)
        others.push_back(doc.value("id", ""));
      return true;
    });
    for (const auto& other : others)
      ctx.store.update(kAlibabaAddresses, ctx.scope, other,
                       [](json& d) { d["isDefault"] = false; });
  };
  return decl;
}

}  // namespace

std::vector<CollectionDecl> sourcing_collections() {
  return {alibaba_credentials(), alibaba_orders(), alibaba_products(), alibaba_payments(),
          alibaba_addresses()};
}

}  // namespace velmor::sandbox
