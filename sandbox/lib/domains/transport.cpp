// Transport master data: logistics companies, their channels and freight rate tiers (with the
// freight computed from a tier), transport types, ZhiHui service configurations per company,
// carriers, ship addresses and customs declarations. Several of these records are written under
// other names than they are read; `compute` stores the read names.
#include <chrono>
#include <cmath>
#include <iomanip>
#include <regex>
#include <sstream>

#include "app.h"
#include "domains/domains.h"
#include "routes.h"
#include "store.h"
#include "tokens.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kCompanies = "ship_companies";
constexpr const char* kChannels = "ship_channels";
constexpr const char* kTiers = "ship_transdetails";
constexpr const char* kServices = "ship_zhihui_services";
constexpr const char* kCustoms = "ship_customs";

// Moves a written field to the name it is read under; a written null clears the read field.
void rename(json& record, const char* written, const char* read) {
  // A missing written key leaves the record untouched, so an update that omits it keeps the read
  // field stored before.
  auto it = record.find(written);
  if (it == record.end()) return;
  record[read] = *it;
  record.erase(written);
}

// A listed key may be absent or null. Any other non-string value fails with 400 at the first such
// key.
void require_texts(const json& body, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
}

// A required text of a create, or of an update that names it: not blank.
void require_filled(const json& body, const json* existing, const char* key,
                    const std::string& message) {
  // An update may omit the key. When the key is present, or on a create, it must be a string with
  // some character other than a space: "" and "   " fail, while a lone tab passes.
  if (existing && !body.contains(key)) return;
  auto it = body.find(key);
  if (it == body.end() || !it->is_string() ||
      it->get<std::string>().find_first_not_of(' ') == std::string::npos) {
    throw ApiError(400, message);
  }
}

// Absent and null values pass. Otherwise the value must be a finite number of at least 0, so "5"
// as text or -0.5 fail.
void require_numbers(const json& body, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) continue;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是不小于 0 的数字");
    }
  }
}

void default_text(json& record, const char* key, const char* value) {
  // The default applies whenever text_of gives empty text, which includes a missing key.
  if (text_of(record, key).empty()) record[key] = value;
}

void default_active(json& record) {
  // Any non-boolean isActive, including the text "false", is replaced by true.
  if (!record.contains("isActive") || !record["isActive"].is_boolean()) record["isActive"] = true;
}

CollectionDecl companies() {
  CollectionDecl decl;
  decl.name = kCompanies;
  decl.path = "/vezade/ship/companies";
  decl.idPrefix = "tc-";
  decl.shape = ListShape::Array;
  // The collection also answers POST /list, besides the standard list route.
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  // search matches by substring in either companyName or companyCode. companyType must match
  // exactly.
  decl.filters = {{"search", {"companyName", "companyCode"}, Match::Contains},
                  {"companyType", {}, Match::Exact}};
  decl.validate = [](const json& body, const json* existing, const HookContext&) {
    require_texts(body, {"companyCode", "companyName", "companyType", "contactName", "contactPhone",
                         "contactEmail", "website", "address", "remark"});
    require_filled(body, existing, "companyName", "物流公司名称不能为空");
  };
  decl.compute = [](json& company, const HookContext&) {
    default_text(company, "companyType", "freight_forwarder");
    default_active(company);
  };
  return decl;
}

CollectionDecl channels() {
  CollectionDecl decl;
  decl.name = kChannels;
  decl.path = "/vezade/ship/channels";
  decl.idPrefix = "tch-";
  decl.shape = ListShape::Array;
  // The filter is given as transcompanyId but matches the stored companyId, because compute
  // renames the field.
  decl.filters = {{"transcompanyId", {"companyId"}, Match::Exact}};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"channelCode", "channelName", "transcompanyId", "channelKind",
                         "destCountry", "notes"});
    require_numbers(body, {"estimatedMaxDays"});
    require_filled(body, existing, "channelName", "渠道名称不能为空");
    require_filled(body, existing, "transcompanyId", "请选择物流公司");
    // The company is checked only when transcompanyId is sent. On a create, require_filled has
    // already made it mandatory.
    if (body.contains("transcompanyId") &&
        !ctx.store.get(kCompanies, ctx.scope, text_of(body, "transcompanyId"))) {
      throw ApiError(400, "物流公司不存在");
    }
  };
  decl.compute = [](json& channel, const HookContext&) {
    // Renames run before the defaults, so a written channelKind is in place as shipMethod before
    // "sea" would be filled in.
    rename(channel, "transcompanyId", "companyId");
    rename(channel, "channelKind", "shipMethod");
    rename(channel, "estimatedMaxDays", "leadTimeDays");
    rename(channel, "notes", "remark");
    default_text(channel, "shipMethod", "sea");
    default_active(channel);
  };
  decl.present = [](json& channel, const HookContext& ctx) {
    // Each answer carries the company's name. A company that no longer exists gives an empty name
    // instead of an error.
    auto company = ctx.store.get(kCompanies, ctx.scope, text_of(channel, "companyId"));
    channel["companyName"] = company ? text_of(*company, "companyName") : "";
  };
  return decl;
}

CollectionDecl rate_tiers() {
  CollectionDecl decl;
  decl.name = kTiers;
  decl.path = "/vezade/ship/transdetails";
  decl.idPrefix = "ttd-";
  decl.shape = ListShape::Array;
  decl.filters = {{"channelId", {}, Match::Exact}};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"channelId", "currency", "notes"});
    require_numbers(body, {"minWeightKg", "maxWeightKg", "minVolumeM3", "maxVolumeM3", "baseFee",
                           "perKgFee", "perM3Fee"});
    require_filled(body, existing, "channelId", "请选择渠道");
    // The channel must exist in the same scope whenever channelId is sent.
    if (body.contains("channelId") &&
        !ctx.store.get(kChannels, ctx.scope, text_of(body, "channelId"))) {
      throw ApiError(400, "渠道不存在");
    }
  };
  decl.compute = [](json& tier, const HookContext&) {
    // calc_freight reads only the stored names. A written baseFee 10, perKgFee 4 and perM3Fee 20
    // are kept as firstWeightFee, additionalWeightFee and unitPrice.
    rename(tier, "baseFee", "firstWeightFee");
    rename(tier, "perKgFee", "additionalWeightFee");
    rename(tier, "perM3Fee", "unitPrice");
    rename(tier, "notes", "remark");
    default_text(tier, "currency", "USD");
  };
  decl.present = [](json& tier, const HookContext& ctx) {
    // Each answer carries the channel's name, empty when the channel is gone.
    auto channel = ctx.store.get(kChannels, ctx.scope, text_of(tier, "channelId"));
    tier["channelName"] = channel ? text_of(*channel, "channelName") : "";
  };
  return decl;
}

CollectionDecl transport_types() {
  CollectionDecl decl;
  decl.name = "ship_transtypes";
  decl.path = "/vezade/ship/transtypes";
  decl.idPrefix = "tt-";
  decl.shape = ListShape::Array;
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"typeCode", "typeName", "description"});
    // typeCode is fixed after creation. Sending the same code again on an update is allowed.
    if (existing && body.contains("typeCode") &&
        text_of(body, "typeCode") != text_of(*existing, "typeCode")) {
      throw ApiError(400, "类型编码创建后不能修改");
    }
    require_filled(body, existing, "typeCode", "编码和名称不能为空");
    require_filled(body, existing, "typeName", "编码和名称不能为空");
    // Uniqueness is checked only on create; since the code cannot change afterwards, an update
    // cannot collide.
    if (existing) return;
    bool taken = false;
    // Returning false at the first type with the same code stops the scan, so taken stays true.
    // Otherwise each type overwrites it with false.
    ctx.store.scan("ship_transtypes", ctx.scope, [&](const json& type) {
      taken = text_of(type, "typeCode") == text_of(body, "typeCode");
      return !taken;
    });
    if (taken) throw ApiError(409, "类型编码已存在: " + text_of(body, "typeCode"));
  };
  decl.compute = [](json& type, const HookContext&) {
    // A missing or non-numeric sortOrder becomes 0.
    if (!type.contains("sortOrder") || !type["sortOrder"].is_number()) type["sortOrder"] = 0;
    default_active(type);
  };
  return decl;
}

CollectionDecl zhihui_services() {
  CollectionDecl decl;
  decl.name = kServices;
  decl.path = "/vezade/ship/zhihui-services";
  decl.idPrefix = "zs-";
  decl.shape = ListShape::Array;
  decl.filters = {{"transcompanyId", {"companyId"}, Match::Exact}};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"serviceName", "apiKey", "apiEndpoint", "transcompanyId"});
    require_filled(body, existing, "serviceName", "服务名称不能为空");
    require_filled(body, existing, "transcompanyId", "请选择物流公司");
    if (body.contains("transcompanyId") &&
        !ctx.store.get(kCompanies, ctx.scope, text_of(body, "transcompanyId"))) {
      throw ApiError(400, "物流公司不存在");
    }
    // config may be absent, null or an object; compute reads only provider, remark and appSecret
    // from it.
    if (body.contains("config") && !body["config"].is_null() && !body["config"].is_object()) {
      throw ApiError(400, "config 必须是对象");
    }
  };
  // The secret is kept only as a digest; an edit without one keeps the stored digest.
  decl.compute = [](json& service, const HookContext&) {
    rename(service, "transcompanyId", "companyId");
    rename(service, "apiKey", "appKey");
    rename(service, "apiEndpoint", "endpoint");
    if (service.contains("config")) {
      // A null config is read as an empty object. provider then becomes "zhihui" and nothing else
      // changes.
      const json config = service["config"].is_object() ? service["config"] : json::object();
      service.erase("config");
      service["provider"] =
          text_of(config, "provider").empty() ? std::string("zhihui") : text_of(config, "provider");
      if (config.contains("remark")) service["remark"] = config["remark"];
      const std::string secret = text_of(config, "appSecret");
      if (!secret.empty()) {
        // Only the sha256_hex digest of the secret is kept, never the secret itself.
        service["appSecretDigest"] = sha256_hex(secret);
        service["lastTestOk"] = nullptr;  // new credentials are untested
      }
    }
    default_text(service, "provider", "zhihui");
    // lastTestOk stays null until the test route records a result.
    if (!service.contains("lastTestOk")) service["lastTestOk"] = nullptr;
    default_active(service);
  };
  // The digest is removed from every answer; lastTestOk tells the client whether the credentials
  // passed.
  decl.present = [](json& service, const HookContext&) { service.erase("appSecretDigest"); };
  return decl;
}

// Carriers: the API key is write-only; the answer says only whether one is set.
CollectionDecl carriers() {
  CollectionDecl decl;
  decl.name = "carriers";
  decl.path = "/vezade/carriers";
  decl.idPrefix = "car-";
  decl.shape = ListShape::Array;
  decl.required = {"carrierCode", "carrierName"};
  decl.filters = {{"keyword", {"carrierName", "carrierCode"}, Match::Contains},
                  {"carrierType", {}, Match::Exact}};
  // Carriers are create-only, so validate always sees a new record.
  decl.canUpdate = false;
  decl.canDelete = false;
  decl.validate = [](const json& body, const json*, const HookContext& ctx) {
    require_texts(body, {"carrierCode", "carrierName", "carrierType", "apiEndpoint", "apiKey",
                         "accountNo", "contactName", "contactPhone", "contactEmail", "notes"});
    // Passing nullptr makes both fields required on every call.
    require_filled(body, nullptr, "carrierCode", "承运商代码不能为空");
    require_filled(body, nullptr, "carrierName", "承运商名称不能为空");
    bool taken = false;
    // The scan stops at the first carrier with the same code, and a duplicate answers 409.
    ctx.store.scan("carriers", ctx.scope, [&](const json& carrier) {
      taken = text_of(carrier, "carrierCode") == text_of(body, "carrierCode");
      return !taken;
    });
    if (taken) throw ApiError(409, "承运商代码已存在: " + text_of(body, "carrierCode"));
  };
  decl.compute = [](json& carrier, const HookContext&) {
    // The raw key is always removed. An empty key stores no digest, so hasApiKey reads false.
    const std::string key = text_of(carrier, "apiKey");
    carrier.erase("apiKey");
    if (!key.empty()) carrier["apiKeyDigest"] = sha256_hex(key);
    default_active(carrier);
  };
  decl.present = [](json& carrier, const HookContext&) {
    carrier["hasApiKey"] = carrier.contains("apiKeyDigest");
    carrier.erase("apiKeyDigest");
  };
  return decl;
}

CollectionDecl ship_addresses() {
  CollectionDecl decl;
  decl.name = "ship_addresses";
  decl.path = "/vezade/ship/address";
  decl.idPrefix = "sa-";
  decl.shape = ListShape::Array;
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.filters = {{"kind", {}, Match::Exact}};
  decl.validate = [](const json& body, const json* existing, const HookContext&) {
    require_texts(body, {"kind", "contactName", "company", "phone", "email", "countryCode",
                         "province", "city", "postalCode", "addressLine1", "addressLine2"});
    require_filled(body, existing, "contactName", "联系人不能为空");
    require_filled(body, existing, "addressLine1", "地址不能为空");
    const std::string kind = text_of(body, "kind");
    // An empty kind is allowed here and becomes "sender" in compute. Any other text fails.
    if (!kind.empty() && kind != "sender" && kind != "receiver") {
      throw ApiError(400, "地址类型必须是 sender 或 receiver");
    }
  };
  decl.compute = [](json& address, const HookContext&) {
    default_text(address, "kind", "sender");
    default_text(address, "countryCode", "CN");
    if (!address.contains("isDefault") || !address["isDefault"].is_boolean()) {
      address["isDefault"] = false;
    }
  };
  // One default address per kind.
  decl.afterWrite = [](const json& address, const HookContext& ctx) {
    // Ids are collected during the scan and updated only after it ends. Matching is by kind, so a
    // new default receiver leaves the default sender in place.
    if (!address.value("isDefault", false)) return;
    std::vector<std::string> others;
    ctx.store.scan("ship_addresses", ctx.scope, [&](const json& other) {
      if (text_of(other, "id") != text_of(address, "id") &&
          text_of(other, "kind") == text_of(address, "kind") && other.value("isDefault", false)) {
        others.push_back(text_of(other, "id"));
      }
      return true;
    });
    for (const auto& id : others) {
      ctx.store.update("ship_addresses", ctx.scope, id,
                       [](json& other) { other["isDefault"] = false; });
    }
  };
  return decl;
}

CollectionDecl customs_declarations() {
  CollectionDecl decl;
  decl.name = kCustoms;
  decl.path = "/vezade/ship/customs";
  decl.idPrefix = "scd-";
  decl.shape = ListShape::Array;
  decl.lists = {{"POST", "/list", ListShape::Array, true}};
  decl.filters = {{"search", {"declarationNo", "shipFormNo"}, Match::Contains},
                  {"state", {}, Match::Exact}};
  // The state field starts as draft. With updates off, it changes only through the status route
  // below.
  decl.statusField = "state";
  decl.initialStatus = "draft";
  decl.canUpdate = false;
  decl.validate = [](const json& body, const json*, const HookContext&) {
    require_texts(body, {"declarationNo", "shipFormNo", "port", "tradeMode", "hsCode",
                         "declaredCurrency", "remark"});
    require_numbers(body, {"declaredValue"});
    // A state sent on create must be draft; an absent state is fine.
    if (body.contains("state") && text_of(body, "state") != "draft") {
      throw ApiError(400, "新报关单只能是草稿");
    }
  };
  decl.compute = [](json& customs, const HookContext&) {
    if (text_of(customs, "declarationNo").empty()) {
      // Unique enough for a stand-in: the creation time down to the millisecond.
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      // The generated number is "CD" followed by the milliseconds since the epoch.
      customs["declarationNo"] =
          "CD" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    default_text(customs, "declaredCurrency", "USD");
    default_text(customs, "tradeMode", "general");
  };
  decl.beforeDelete = [](const json& customs, const HookContext&) {
    // Only drafts can be deleted. Any later state answers 409.
    if (text_of(customs, "state") != "draft") throw ApiError(409, "只有草稿报关单可以删除");
  };
  return decl;
}

double number_arg(const Call& c, const char* key) {
  // An empty or absent argument gives 0, which means "not given". "abc", "1.5x" and "-1" answer
  // 400.
  const std::string text = c.query(key);
  if (text.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value < 0) {
    throw ApiError(400, std::string(key) + " 必须是不小于 0 的数字");
  }
  return value;
}

double number_of(const json& doc, const char* key) {
  auto it = doc.find(key);
  // A missing or non-numeric field reads as 0, so a tier without fees charges nothing for that
  // part.
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

// A bound of a range holds unless the value is not given (0) or lies outside it.
bool within(const json& tier, const char* min_key, const char* max_key, double value) {
  // A value of 0 is treated as not given. A missing minimum counts as 0, and a missing or
  // non-numeric maximum means no upper bound. For a tier with minWeightKg 1 and maxWeightKg 30,
  // 0.5 and 31 fail while 30 passes.
  if (value <= 0) return true;
  auto max = tier.find(max_key);
  const bool below_max = max == tier.end() || !max->is_number() || value <= max->get<double>();
  return value >= number_of(tier, min_key) && below_max;
}

std::string money(double value) {
  std::ostringstream out;
  // Fees are shown with two decimals, so 4 prints as "4.00".
  out << std::fixed << std::setprecision(2) << value;
  return out.str();
}

// Rounds to cents for the returned freight.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// First weight covers the first kg; each further started kg costs the additional fee; the volume
// is charged at the tier's unit price per m³.
json calc_freight(App& app, Call& c) {
  const std::string id = c.query("transdetailId");
  if (id.empty()) throw ApiError(400, "缺少 transdetailId");
  auto tier = app.store.get(kTiers, c.scope(), id);
  if (!tier) throw ApiError(404, "价目不存在");
  const double weight = number_arg(c, "weightKg");
  const double volume = number_arg(c, "volumeM3");
  // At least one of weight and volume must be given. Both are checked against the tier's ranges
  // before anything is charged.
  if (weight <= 0 && volume <= 0) throw ApiError(400, "请至少输入重量或体积");
  if (!within(*tier, "minWeightKg", "maxWeightKg", weight) ||
      !within(*tier, "minVolumeM3", "maxVolumeM3", volume)) {
    throw ApiError(400, "重量或体积不在该价目的区间内");
  }
  // Started kilograms are rounded up, so 2.3 kg is charged as 3.
  const double chargeable = std::ceil(weight);
  const double first = number_of(*tier, "firstWeightFee");
  const double additional = number_of(*tier, "additionalWeightFee");
  const double unit = number_of(*tier, "unitPrice");
  const double extra_kg = chargeable > 1 ? chargeable - 1 : 0;
  // Example: weight 2.3 and volume 0.5 with fees 10, 4 and 20 give chargeable 3 and extra_kg 2.
  // The freight is then 10 + 2×4 + 0.5×20 = 28. With weight 0 and volume 0.2, the first-weight fee
  // is dropped and the freight is 4.
  const double freight =
      round2((chargeable > 0 ? first : 0) + extra_kg * additional + volume * unit);
  std::ostringstream breakdown;
  // Fees go through money, while extra_kg and volume use the stream's default number format.
  breakdown << "首重 " << money(chargeable > 0 ? first : 0) << " + 续重 " << extra_kg << " kg × "
            << money(additional) << " + 体积 " << volume << " m³ × " << money(unit);
  return {{"freight", freight},
          {"currency", text_of(*tier, "currency").empty() ? "USD" : text_of(*tier, "currency")},
          {"chargeableWeight", chargeable},
          {"breakdown", breakdown.str()},
          {"transdetailId", id}};
}

// The stand-in has no provider to call: a configuration passes when it has a key, a secret and an
// http(s) endpoint.
json test_service(App& app, Call& c) {
  auto service = app.store.get(kServices, c.scope(), c.param("id"));
  if (!service) throw ApiError(404, "服务配置不存在");
  static const std::regex web(R"(https?://[^\s]+)", std::regex::icase);
  std::string message;
  // The checks run in order, and only the first failure is reported. The secret is only required
  // to have a stored digest.
  if (text_of(*service, "appKey").empty()) {
    message = "App Key 未配置";
  } else if (!service->contains("appSecretDigest")) {
    message = "App Secret 未配置";
  } else if (!std::regex_match(text_of(*service, "endpoint"), web)) {
    message = "接口地址必须以 http:// 或 https:// 开头";
  }
  const bool ok = message.empty();
  // The result is stored whether or not the test passed, so a failing test sets lastTestOk to
  // false.
  app.store.update(kServices, c.scope(), c.param("id"), [&](json& doc) {
    doc["lastTestOk"] = ok;
    doc["lastTestAt"] = iso_now();
  });
  return {{"ok", ok}, {"message", ok ? std::string("连接成功") : message}};
}

const char* next_customs_state(const std::string& state) {
  // Declarations move in one direction: draft, submitted, approved, cleared. Cleared and unknown
  // states have no next state.
  if (state == "draft") return "submitted";
  if (state == "submitted") return "approved";
  if (state == "approved") return "cleared";
  return nullptr;
}

json advance_customs(App& app, Call& c) {
  // The target is read from "status" in the body, although the record keeps it in "state".
  const std::string target = optional_string(c.body, "status").value_or("");
  if (target.empty()) throw ApiError(400, "缺少 status");
  // The target must be exactly the next state of the stored record. Skipping a step, such as draft
  // to approved, answers 409, and from cleared every target answers 409.
  auto updated = app.store.update(kCustoms, c.scope(), c.param("id"), [&](json& doc) {
    const std::string state = text_of(doc, "state");
    const char* next = next_customs_state(state);
    if (!next || target != next) {
      throw ApiError(409, "报关单状态（" + state + "）不能变为 " + target);
    }
    doc["state"] = target;
    doc["updatedAt"] = iso_now();
  });
  // An empty result from update means no declaration with this id exists in the scope.
  if (!updated) throw ApiError(404, "报关单不存在");
  // The answer is the declaration as stored after the change.
  return *updated;
}

}  // namespace

std::vector<CollectionDecl> transport_collections() {
  return {companies(),       channels(), rate_tiers(),     transport_types(),
          zhihui_services(), carriers(), ship_addresses(), customs_declarations()};
}

void add_transport_routes(App& app) {
  route(app, "GET", "/vezade/ship/calc-freight", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return calc_freight(app, c); });
  route(app, "POST", "/vezade/ship/zhihui-services/{id}/test", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return test_service(app, c); });
  route(app, "PATCH", "/vezade/ship/customs/{id}/status", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply { return advance_customs(app, c); });
  // A carrier's channels: the channels recorded on it, if any.
  route(app, "GET", "/vezade/carriers/{id}/channels", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          auto carrier = app.store.get("carriers", c.scope(), c.param("id"));
          if (!carrier) throw ApiError(404, "承运商不存在");
          // Carriers cannot be updated, so channels exist only when they were sent at creation. A
          // missing or non-array value answers an empty array.
          auto it = carrier->find("channels");
          return it != carrier->end() && it->is_array() ? *it : json::array();
        });
}

}  // namespace velmor::sandbox
