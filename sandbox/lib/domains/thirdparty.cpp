// Third-party (overseas provider) warehouses: API credentials per provider system, the provider's
// warehouses fetched through a credential, binds to local warehouses, stock snapshots and batches.
#include <regex>
#include <vector>

#include "app.h"
#include "domains/domains.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kSystems = "thirdparty_systems";
constexpr const char* kApis = "thirdparty_apis";
constexpr const char* kWarehouses = "thirdparty_warehouses";
constexpr const char* kBinds = "thirdparty_binds";

// A listed key may be absent or null. Any other non-string value fails with 400 at the first such
// key.
void require_texts(const json& body, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
}

// A secret is never answered in clear: only its last 4 characters, and nothing of a short one.
std::string masked(const std::string& secret) {
  // "abcdefgh" answers "••••efgh", while "abc" or "abcd" answer "••••". An empty secret stays
  // empty, so an unset token still reads as unset. Lengths are counted in bytes.
  if (secret.empty()) return secret;
  return secret.size() <= 4 ? "••••" : "••••" + secret.substr(secret.size() - 4);
}

// All three write flags are off, so these collections can only be listed and read through the
// given path.
CollectionDecl read_only(const char* name, const char* path) {
  CollectionDecl decl;
  decl.name = name;
  decl.path = path;
  decl.shape = ListShape::Array;
  decl.canCreate = false;
  decl.canUpdate = false;
  decl.canDelete = false;
  return decl;
}

CollectionDecl credentials() {
  CollectionDecl decl;
  decl.name = kApis;
  decl.path = "/vezade/thirdparty/apis";
  decl.idPrefix = "tpa-";
  decl.shape = ListShape::Array;
  decl.required = {"systemId"};
  decl.canUpdate = false;
  // Updates are off, so this runs only on create. The named system must already exist in the
  // read-only systems collection of the same scope.
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    require_texts(body, {"systemId", "name", "appKey", "appSecret", "token", "url"});
    if (!ctx.store.get(kSystems, ctx.scope, text_of(body, "systemId"))) {
      throw ApiError(400, "第三方系统不存在: " + text_of(body, "systemId"));
    }
    const std::string url = text_of(body, "url");
    // The whole URL must match: http or https in any letter case, "://", then at least one
    // character, with no spaces anywhere. An empty URL is not checked.
    static const std::regex web(R"(https?://[^\s]+)", std::regex::icase);
    if (!url.empty() && !std::regex_match(url, web)) {
      throw ApiError(400, "URL 必须以 http:// 或 https:// 开头");
    }
  };
  // The secret is write-only and the token shows only its end.
  decl.present = [](json& api, const HookContext&) {
    // appSecret is removed from every answer. The token keeps only its masked tail.
    api.erase("appSecret");
    if (api.contains("token")) api["token"] = masked(text_of(api, "token"));
  };
  return decl;
}

CollectionDecl warehouses() {
  // Rows here are written only by sync_warehouses. The apiId filter lists the warehouses fetched
  // through one credential.
  CollectionDecl decl = read_only(kWarehouses, "/vezade/thirdparty/warehouses");
  decl.filters = {{"apiId", {}, Match::Exact}};
  return decl;
}

CollectionDecl binds() {
  CollectionDecl decl;
  decl.name = kBinds;
  decl.path = "/vezade/thirdparty/binds";
  decl.idPrefix = "tpb-";
  decl.shape = ListShape::Array;
  decl.required = {"thirdpartyWarehouseId", "localWarehouseId"};
  decl.canUpdate = false;
  // Both ends of a bind must exist in the caller's scope: the provider warehouse among the synced
  // ones, and the local one in the "warehouses" collection.
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    require_texts(body, {"thirdpartyWarehouseId", "localWarehouseId"});
    if (!ctx.store.get(kWarehouses, ctx.scope, text_of(body, "thirdpartyWarehouseId"))) {
      throw ApiError(400, "第三方仓不存在");
    }
    if (!ctx.store.get("warehouses", ctx.scope, text_of(body, "localWarehouseId"))) {
      throw ApiError(400, "本地仓库不存在");
    }
  };
  return decl;
}

CollectionDecl batches() {
  CollectionDecl decl;
  decl.name = "thirdparty_batches";
  decl.path = "/vezade/thirdparty/batches";
  decl.idPrefix = "tpbt-";
  decl.shape = ListShape::Array;
  decl.required = {"batchNo", "skuCode"};
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.validate = [](const json& body, const json*, const HookContext&) {
    require_texts(body, {"batchNo", "skuCode", "expiryDate", "inboundTime", "notes"});
    // quantity is required and must be a JSON integer of at least 1. A float such as 2.0, 0, or a
    // missing quantity all fail.
    auto quantity = body.find("quantity");
    if (quantity == body.end() || !quantity->is_number_integer() ||
        quantity->get<long long>() < 1) {
      throw ApiError(400, "数量必须是正整数");
    }
    // The pattern checks only digit ranges, month 01–12 and day 01–31. It lets anything follow the
    // date, so a full timestamp also passes.
    static const std::regex date(R"(\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]).*)");
    const std::string expiry = text_of(body, "expiryDate");
    if (!expiry.empty() && !std::regex_match(expiry, date)) {
      throw ApiError(400, "效期必须是 YYYY-MM-DD 日期");
    }
  };
  decl.compute = [](json& batch, const HookContext&) {
    // A batch sent without inboundTime is stamped with the time of creation.
    if (text_of(batch, "inboundTime").empty()) batch["inboundTime"] = iso_now();
  };
  return decl;
}

struct RemoteWarehouse {
  const char* code;
  const char* name;
  const char* country;
};

// What each provider's system lists for any credential (the sandbox has no provider to ask).
std::vector<RemoteWarehouse> remote_warehouses(const std::string& system) {
  // Any other system answers an empty list, so a sync through its credential reports 0 inserted
  // and 0 updated.
  if (system == "K5") {
    return {{"K5-USLA", "K5 洛杉矶仓", "US"},
            {"K5-USNJ", "K5 新泽西仓", "US"},
            {"K5-DEFR", "K5 法兰克福仓", "DE"}};
  }
  if (system == "OPS") return {{"OPS-UKLO", "OPS 伦敦仓", "GB"}, {"OPS-USCA", "OPS 加州仓", "US"}};
  if (system == "XL") return {{"XL-JPTK", "XL 东京仓", "JP"}};
  if (system == "YC") return {{"YC-USTX", "YC 德州仓", "US"}, {"YC-AUSY", "YC 悉尼仓", "AU"}};
  return {};
}

json sync_warehouses(App& app, Call& c) {
  // apiId must be a non-empty text in the body (else 400) and name a credential in the caller's
  // scope (else 404).
  const std::string api_id = optional_string(c.body, "apiId").value_or("");
  if (api_id.empty()) throw ApiError(400, "先选择凭证");
  auto api = app.store.get(kApis, c.scope(), api_id);
  if (!api) throw ApiError(404, "凭证不存在");
  int inserted = 0, updated = 0;
  const std::string now = iso_now();
  for (const auto& remote : remote_warehouses(text_of(*api, "systemId"))) {
    // The id is built from the credential and the remote code, so each sync through the same
    // credential reaches the same records. For example, credential tpa-1 and code K5-USLA give
    // tpw-tpa-1-K5-USLA.
    const std::string id = "tpw-" + api_id + "-" + remote.code;
    // The update is tried first. Only when it returns nothing is the warehouse inserted with its
    // apiId and code, so those two fields are set once and only the name, country and sync time
    // are refreshed.
    auto changed = app.store.update(kWarehouses, c.scope(), id, [&](json& doc) {
      doc["name"] = remote.name;
      doc["country"] = remote.country;
      doc["lastSyncedAt"] = now;
    });
    if (changed) {
      ++updated;
      continue;
    }
    app.store.insert(kWarehouses, c.scope(), id, "",
                     {{"apiId", api_id},
                      {"code", remote.code},
                      {"name", remote.name},
                      {"country", remote.country},
                      {"lastSyncedAt", now}});
    ++inserted;
  }
  // A first sync through a K5 credential answers inserted 3, updated 0; a second one answers
  // inserted 0, updated 3.
  return {{"inserted", inserted}, {"updated", updated}};
}

}  // namespace

std::vector<CollectionDecl> thirdparty_collections() {
  return {read_only(kSystems, "/vezade/thirdparty/systems"),
          credentials(),
          warehouses(),
          binds(),
          read_only("thirdparty_stock", "/vezade/thirdparty/stock"),
          batches()};
}

void add_thirdparty_routes(App& app) {
  route(app, "POST", "/vezade/thirdparty/warehouses/sync", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return sync_warehouses(app, c); });
}

}  // namespace velmor::sandbox
