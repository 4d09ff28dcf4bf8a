// 1688 sourcing routes that fit no collection: the simulated OAuth authorisation (the sandbox's own
// consent page stands in for 1688's), the syncs, and the binding of purchase-order lines to 1688
// orders with logistics, refunds and settlement pay dates.
#include <atomic>
#include <ctime>
#include <regex>

#include "app.h"
#include "domains/sourcing.h"
#include "http_util.h"
#include "routes.h"
#include "tokens.h"

namespace velmor::sandbox {

namespace {

// Pending authorisations live outside any enterprise: the consent page is opened without a session.
constexpr const char* kOauthStates = "alibaba_oauth_states";
// Every pending authorisation is stored under this one fixed scope rather than under an
// enterprise; the enterprise that started it is kept inside the record as orgId, and callback
// compares that with its own scope.
constexpr const char* kOauthScope = "oauth";
// Ten minutes in seconds; live_state treats a state whose expiresAt is earlier than the current
// time as absent.
constexpr std::time_t kOauthLifetime = 10 * 60;
constexpr const char* kPurchaseOrders = "purchase-orders";

// Seed for simulated 1688 order numbers, taken from the start time: seconds modulo 1,000,000,
// times 100. If that remainder is 123456, the seed is 12345600 and the first sync gets 12345601.
// The counter is atomic, so concurrent syncs each get their own increment.
std::atomic<long> next_order_number{static_cast<long>(std::time(nullptr) % 1000000) * 100};

// Formats a moment as a UTC ISO-8601 text ending in Z. gmtime_r fills a local tm, and the 32-byte
// buffer holds the 20 characters.
std::string iso_at(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Returns a copy of the enterprise's credential, or answers 404 when the id is not in this
// enterprise's scope.
json credential_of(const Call& c, const std::string& id) {
  auto cred = c.app.store.get(kAlibabaCredentials, c.scope(), id);
  if (!cred) throw ApiError(404, "1688 账号不存在：" + id);
  return *cred;
}

// Counts the records of a collection in the caller's scope that belong to one credential. The scan
// callback returns true so the whole collection is visited.
std::size_t count_of(const Call& c, const char* collection, const std::string& credential) {
  std::size_t n = 0;
  c.app.store.scan(collection, c.scope(), [&](const json& doc) {
    if (doc.value("credentialId", "") == credential) ++n;
    return true;
  });
  return n;
}

// ---- OAuth ----

Reply initiate(Call& c) {
  // The state is the key of the pending record and travels in the consent URL. The code is what
  // the consent page later shows and callback must receive back.
  const std::string state = random_hex(16);
  json pending = {{"orgId", c.scope()},
                  {"code", random_hex(8)},
                  {"expiresAt", static_cast<long long>(std::time(nullptr) + kOauthLifetime)}};
  // Inserted with the state as an explicit id and no id prefix, so live_state and callback can
  // look it up by the state alone.
  c.app.store.insert(kOauthStates, kOauthScope, state, "", pending);
  const std::string url =
      c.app.base_url() + kApiPrefix + "/vezade/alibaba/oauth/consent?state=" + state;
  return json{{"url", url}, {"state", state}};
}

// An empty state returns nothing without touching the store. Expired records are not deleted here,
// only ignored. A record without expiresAt reads as 0 and so counts as expired.
std::optional<json> live_state(const Store& store, const std::string& state) {
  if (state.empty()) return std::nullopt;
  auto pending = store.get(kOauthStates, kOauthScope, state);
  if (!pending || pending->value("expiresAt", 0LL) < static_cast<long long>(std::time(nullptr)))
    return std::nullopt;
  return pending;
}

// What 1688 shows after the user grants access: here the code to paste back into the client.
Reply consent_page(Call& c) {
  auto pending = live_state(c.app.store, c.query("state"));
  std::string body;
  if (!pending) {
    // An unknown or expired state still gets an HTML page, only with status 404.
    c.ctx.res.status = 404;
    body = "<p>授权请求不存在或已过期</p>";
  } else {
    // The code is hex, so it needs no escaping.
    body =
        "<h1>1688 授权(沙盒)</h1><p>已同意授权。请将授权码粘贴回客户端:</p><p><code "
        "id=\"auth-code\">" +
        pending->value("code", "") + "</code></p>";
  }
  c.ctx.res.set_content(
      "<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>1688 授权"
      "</title></head><body>" +
          body + "</body></html>",
      "text/html; charset=utf-8");
  // The HTML was written straight into the response, so no JSON body is returned.
  return Reply::written();
}

Reply callback(Call& c) {
  // A missing or non-string code or state becomes empty and is refused below.
  const std::string code = optional_string(c.body, "code").value_or("");
  const std::string state = optional_string(c.body, "state").value_or("");
  if (code.empty()) throw ApiError(400, "请填写授权码");
  // The state ties the code to an authorisation this enterprise started (anti-forgery).
  if (state.empty()) throw ApiError(400, "缺少 state");
  // The state must be live and must belong to the calling enterprise; a state started by another
  // enterprise is refused as if it were unknown.
  auto pending = live_state(c.app.store, state);
  if (!pending || pending->value("orgId", "") != c.scope())
    throw ApiError(400, "state 无效或已过期");
  // A wrong code leaves the pending state in place, so the right code can still be sent until the
  // ten minutes run out.
  if (pending->value("code", "") != code) throw ApiError(400, "授权码无效");
  // Removing the state makes it single-use: a second callback with the same state fails with 400.
  c.app.store.remove(kOauthStates, kOauthScope, state);

  // All existing credentials of the enterprise are counted to number the new account. With two
  // already stored, the account is velmor_buyer03 and its name ends in 3.
  std::size_t count = 0;
  c.app.store.scan(kAlibabaCredentials, c.scope(), [&](const json&) {
    ++count;
    return true;
  });
  char account[32];
  std::snprintf(account, sizeof account, "velmor_buyer%02zu", count + 1);
  // The simulated token runs for 365 days from now. lastSyncedAt starts null until the first sync.
  json cred = {
      {"accountId", account},    {"accountName", "1688 采购账号 " + std::to_string(count + 1)},
      {"mode", "mock"},          {"tokenExpiresAt", iso_at(std::time(nullptr) + 365 * 24 * 3600)},
      {"lastSyncedAt", nullptr}, {"status", "active"},
      {"createdAt", iso_now()},  {"updatedAt", iso_now()}};
  // An empty id with the prefix cred- lets the store assign the id. If insert returns nothing, the
  // answer carries an empty credentialId.
  auto id = c.app.store.insert(kAlibabaCredentials, c.scope(), "", "cred-", cred);
  return json{{"mode", "mock"}, {"accountId", account}, {"credentialId", id.value_or("")}};
}

// ---- syncs ----

// A sync pulls the account's newest 1688 order (one per call here) and stamps the account.
Reply sync_orders(Call& c) {
  const std::string id = c.param("id");
  json cred = credential_of(c, id);
  // Each call takes the next counter value plus 100000000000 behind 3302. Counter 12345601 gives
  // the order number 3302100012345601.
  const std::string number = "3302" + std::to_string(100000000000L + ++next_order_number);
  json order = {{"orderId", number},
                {"credentialId", id},
                {"buyerLoginId", cred.value("accountId", "")},
                {"sellerLoginId", "hq_factory"},
                {"productCount", 1},
                {"totalAmount", 640},
                {"currency", "CNY"},
                {"status", "waitsellersend"},
                {"createOrderTime", iso_now()},
                {"items", json::array({{{"id", "aoi-" + number},
                                        {"name", "收纳筐 30cm"},
                                        {"quantity", 40},
                                        {"price", 16},
                                        {"itemAmount", 640}}})},
                {"createdAt", iso_now()},
                {"updatedAt", iso_now()}};
  // The order's store id gets the ao- prefix. The 1688 order number stays in orderId.
  c.app.store.insert(kAlibabaOrders, c.scope(), "", "ao-", order);
  const std::string synced = iso_now();
  c.app.store.update(kAlibabaCredentials, c.scope(), id,
                     [&](json& d) { d["lastSyncedAt"] = synced; });
  // totalFetched counts every stored order of the account after the insert, not only this call's
  // order; inserted is always 1.
  return json{{"mode", cred.value("mode", "mock")},
              {"totalFetched", count_of(c, kAlibabaOrders, id)},
              {"inserted", 1},
              {"lastSyncedAt", synced}};
}

// Builds the handler for one collection, used for products and payments. Unlike sync_orders, the
// credential comes in the body and nothing is created. The account's rows are collected first and
// stamped with lastSyncedAt in a second pass, so the writes happen outside the scan callback.
Handler sync_of(const char* collection) {
  return [collection](Call& c) -> Reply {
    const std::string id = optional_string(c.body, "credentialId").value_or("");
    if (id.empty()) throw ApiError(400, "请选择 1688 账号");
    json cred = credential_of(c, id);
    std::vector<std::string> ids;
    c.app.store.scan(collection, c.scope(), [&](const json& doc) {
      if (doc.value("credentialId", "") == id) ids.push_back(doc.value("id", ""));
      return true;
    });
    for (const auto& row : ids)
      c.app.store.update(collection, c.scope(), row,
                         [](json& d) { d["lastSyncedAt"] = iso_now(); });
    // totalFetched is the number of rows stamped; it is 0 when the account has no rows in that
    // collection.
    return json{
        {"mode", cred.value("mode", "mock")}, {"totalFetched", ids.size()}, {"inserted", 0}};
  };
}

// ---- binding of purchase-order lines ----

const json& refund_reasons() {
  // Built once on first use. The refund route accepts only these codes.
  static const json reasons = json::array({{{"code", "not_received"}, {"label", "未收到货"}},
                                           {{"code", "quality"}, {"label", "质量问题"}},
                                           {{"code", "wrong_item"}, {"label", "发错货"}},
                                           {{"code", "not_as_described"}, {"label", "与描述不符"}},
                                           {{"code", "other"}, {"label", "其他"}}});
  return reasons;
}

// Searches every purchase order of the enterprise for an item with this id. Ids are compared
// through scalar_text, so a numeric item id matches its text form. Returning !found stops the scan
// at the first match.
void require_line(const Call& c, const std::string& line_id) {
  bool found = false;
  c.app.store.scan(kPurchaseOrders, c.scope(), [&](const json& po) {
    for (const auto& line : po.value("items", json::array()))
      if (line.is_object() && scalar_text(line.value("id", json())) == line_id) found = true;
    return !found;
  });
  if (!found) throw ApiError(404, "采购明细不存在：" + line_id);
}

// Starts from the shape of an unbound line (empty alibabaOrderid, null times) and overlays the
// stored binding. The stored id is skipped because it only repeats the line id.
json binding_of(const Call& c, const std::string& line_id) {
  json info = {{"lineId", line_id},        {"alibabaOrderid", ""},
               {"alibabaAuth", ""},        {"logisticsRefreshTime", nullptr},
               {"logisticsStatus", false}, {"paydate", nullptr}};
  if (auto stored = c.app.store.get(kAlibabaBindings, c.scope(), line_id))
    for (auto& [key, value] : stored->items())
      if (key != "id") info[key] = value;
  return info;
}

// The binding of a line that must be bound (refunds, pay dates and logistics need the 1688 order).
json bound_line(const Call& c) {
  const std::string line_id = c.param("lineId");
  require_line(c, line_id);
  json info = binding_of(c, line_id);
  // Refunds, pay dates, logistics and unbinding all answer 409 for an existing line without a 1688
  // order.
  if (info.value("alibabaOrderid", "").empty()) throw ApiError(409, "该明细未绑定 1688 订单");
  return info;
}

void add_binding_routes(App& app) {
  const std::string entry = "/vezade/alibaba/entry/{lineId}";
  // Answers the default unbound shape for an existing line that was never bound, and 404 only for
  // an unknown line.
  route(app, "GET", entry + "/alibaba", Access::Enterprise, Body::None, [](Call& c) -> Reply {
    require_line(c, c.param("lineId"));
    return binding_of(c, c.param("lineId"));
  });
  route(app, "POST", entry + "/bind", Access::Enterprise, Body::Object, [](Call& c) -> Reply {
    const std::string line_id = c.param("lineId");
    require_line(c, line_id);
    std::string order = optional_string(c.body, "alibabaOrderId").value_or("");
    // Trims spaces and tabs at both ends; "  123 " becomes "123". A blank value ends up empty: the
    // first erase clears it, and npos + 1 wraps to 0 in the second.
    order.erase(0, order.find_first_not_of(" \t"));
    order.erase(order.find_last_not_of(" \t") + 1);
    if (order.empty()) throw ApiError(400, "请填写 1688 订单号");
    const std::string cred = optional_string(c.body, "credentialId").value_or("");
    // The credential is optional, but when given it must exist (404 otherwise); the record read is
    // discarded.
    if (!cred.empty()) credential_of(c, cred);
    // Binding over an existing binding would silently drop it: unbind first.
    const json current = binding_of(c, line_id);
    if (!current.value("alibabaOrderid", "").empty())
      throw ApiError(409,
                     "该明细已绑定 1688 订单 " + current.value("alibabaOrderid", "") + ",请先解绑");
    json binding = {
        {"alibabaOrderid", order},  {"alibabaAuth", cred}, {"logisticsRefreshTime", nullptr},
        {"logisticsStatus", false}, {"paydate", nullptr},  {"boundAt", iso_now()}};
    // Clears any record stored under the line id before inserting the new binding under that same
    // id.
    c.app.store.remove(kAlibabaBindings, c.scope(), line_id);
    c.app.store.insert(kAlibabaBindings, c.scope(), line_id, "", binding);
    return binding_of(c, line_id);
  });
  route(app, "DELETE", entry + "/bind", Access::Enterprise, Body::None, [](Call& c) -> Reply {
    // Besides checking, this makes unbinding an unbound line a 409 instead of a silent success.
    bound_line(c);
    c.app.store.remove(kAlibabaBindings, c.scope(), c.param("lineId"));
    return Reply::none();
  });
  // Events come from the tracking record keyed by the bound 1688 order number. If none is stored,
  // the answer has an empty list, but the binding is still stamped as refreshed.
  route(app, "POST", entry + "/logistics", Access::Enterprise, Body::Json, [](Call& c) -> Reply {
    const json info = bound_line(c);
    json events = json::array();
    if (auto track =
            c.app.store.get(kAlibabaLogistics, c.scope(), info.value("alibabaOrderid", "")))
      events = track->value("events", json::array());
    c.app.store.update(kAlibabaBindings, c.scope(), c.param("lineId"), [](json& d) {
      d["logisticsRefreshTime"] = iso_now();
      d["logisticsStatus"] = true;
    });
    return json{{"events", events}};
  });
  route(app, "POST", entry + "/refund", Access::Enterprise, Body::Object, [](Call& c) -> Reply {
    const json info = bound_line(c);
    auto amount = c.body.find("amount");
    // The amount must be a JSON number above 0; a numeric string or 0 is refused.
    if (amount == c.body.end() || !amount->is_number() || amount->get<double>() <= 0)
      throw ApiError(400, "退款金额必须大于 0");
    const std::string reason = optional_string(c.body, "reason").value_or("");
    // The reason may be omitted (stored as empty), but a given reason must be one of the codes in
    // refund_reasons.
    if (!reason.empty()) {
      bool known = false;
      for (const auto& r : refund_reasons()) known = known || r.value("code", "") == reason;
      if (!known) throw ApiError(400, "未知的退款原因：" + reason);
    }
    json refund = {
        {"lineId", c.param("lineId")}, {"alibabaOrderId", info.value("alibabaOrderid", "")},
        {"amount", *amount},           {"reason", reason},
        {"status", "requested"},       {"createdAt", iso_now()}};
    // Each request becomes a new record with an arf- id; several refunds may be requested for the
    // same line.
    auto id = c.app.store.insert(kAlibabaRefunds, c.scope(), "", "arf-", refund);
    return Reply(201, json{{"id", id.value_or("")}, {"status", "requested"}});
  });
  route(app, "POST", entry + "/settlement/pay-date", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply {
          bound_line(c);
          // Month must be 01–12 and day 01–31. regex_match needs the whole text to match, so
          // surrounding spaces or a time part are refused.
          static const std::regex date(R"(\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]))");
          const std::string pay_date = optional_string(c.body, "payDate").value_or("");
          if (!std::regex_match(pay_date, date)) throw ApiError(400, "payDate 必须是 YYYY-MM-DD");
          // A later call overwrites the stored pay date.
          c.app.store.update(kAlibabaBindings, c.scope(), c.param("lineId"),
                             [&](json& d) { d["paydate"] = pay_date; });
          return binding_of(c, c.param("lineId"));
        });
}

// The enterprise's 1688 application settings. The application secret is kept only as a digest and
// never answered: the answer says whether one is set.
constexpr const char* kAppConfig = "alibaba_app_config";

// Reads the single record stored under the id config. Without one, the answer has empty texts and
// appSecretSet false.
json app_config_of(const Call& c) {
  json config = c.app.store.get(kAppConfig, c.scope(), "config").value_or(json::object());
  json out = {{"appKey", config.value("appKey", "")},
              {"redirectUri", config.value("redirectUri", "")},
              {"appSecretSet", config.contains("appSecretDigest")}};
  return out;
}

// Merges rather than replaces: appKey and redirectUri change only when sent as strings. An absent
// or empty appSecret keeps the previous digest, and a given one is stored only as its SHA-256 hex.
Reply save_app_config(Call& c) {
  json current = c.app.store.get(kAppConfig, c.scope(), "config").value_or(json::object());
  for (const char* key : {"appKey", "redirectUri"})
    if (auto value = optional_string(c.body, key)) current[key] = *value;
  if (auto secret = optional_string(c.body, "appSecret"); secret && !secret->empty())
    current["appSecretDigest"] = sha256_hex(*secret);
  // The record read from the store carries its id, and it is dropped before being inserted again
  // under the explicit id config.
  current.erase("id");
  // Remove and insert under the same id replace the whole stored record with the merged one.
  c.app.store.remove(kAppConfig, c.scope(), "config");
  c.app.store.insert(kAppConfig, c.scope(), "config", "", current);
  return app_config_of(c);
}

}  // namespace

// Every route except the consent page requires an enterprise, so c.scope() names the caller's
// enterprise in each handler.
void add_sourcing_routes(App& app) {
  const std::string base = "/vezade/alibaba";
  route(app, "POST", base + "/oauth/initiate", Access::Enterprise, Body::Json, initiate);
  route(app, "GET", base + "/oauth/consent", Access::Public, Body::None, consent_page);
  route(app, "POST", base + "/oauth/callback", Access::Enterprise, Body::Object, callback);
  route(app, "POST", base + "/credentials/{id}/sync", Access::Enterprise, Body::None, sync_orders);
  route(app, "POST", base + "/products/sync", Access::Enterprise, Body::Object,
        sync_of(kAlibabaProducts));
  route(app, "POST", base + "/payments/sync", Access::Enterprise, Body::Object,
        sync_of(kAlibabaPayments));
  route(app, "GET", base + "/refund-reasons", Access::Enterprise, Body::None,
        [](Call&) -> Reply { return refund_reasons(); });
  route(app, "GET", base + "/app-config", Access::Enterprise, Body::None,
        [](Call& c) -> Reply { return app_config_of(c); });
  route(app, "PUT", base + "/app-config", Access::Enterprise, Body::Object, save_app_config);
  add_binding_routes(app);
}

}  // namespace velmor::sandbox
