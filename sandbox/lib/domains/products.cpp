// Products and master data: materials (products / SKUs) and their tags.
#include "domains/products.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

#include "app.h"
#include "domains/domains.h"
#include "domains/inventory_ledger.h"
#include "http_util.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// The product collection and the tag-tree collection.
constexpr const char* kMaterials = "materials";
constexpr const char* kTags = "material_tags";

const std::set<std::string>& material_kinds() {
  // A function-local static, built on first use. Both validate and the workbook import check
  // materialKind against it.
  static const std::set<std::string> kinds = {"single", "assembly", "semi_finished", "package"};
  return kinds;
}

// Write-body names and the stored names they fill (the picker's short form reads the former).
constexpr std::array<std::pair<const char*, const char*>, 3> kAliases = {
    {{"sku", "skuCode"}, {"productName", "skuName"}, {"asin", "sellerSku"}}};

bool is_deleted(const json& doc) {
  // A product is soft-deleted when deletedAt is present and not null. compute stores null for live
  // products.
  auto it = doc.find("deletedAt");
  return it != doc.end() && !it->is_null();
}

std::optional<json> find_by_sku(const Store& store, const std::string& scope,
                                const std::string& sku) {
  std::optional<json> hit;
  // Returns the first document whose skuCode equals sku, then stops the scan. Soft-deleted
  // products are included.
  store.scan(kMaterials, scope, [&](const json& doc) {
    if (text_of(doc, "skuCode") == sku) hit = doc;
    return !hit;
  });
  return hit;
}

// The purchase cost the list shows: the default supplier offer's price (one source, the one the
// quotes and "Batch set purchase cost" read and write).
void present_cost(json& record, const HookContext& ctx) {
  // Sets costPrice to null when the product has no default purchase price.
  auto price = default_purchase_price(ctx.store, ctx.scope, text_of(record, "id"));
  record["costPrice"] = price ? json(*price) : json(nullptr);
}

// The supplier offers of a product, the default one first.
std::vector<json> offers_of(const Store& store, const std::string& scope, const std::string& id) {
  std::vector<json> offers;
  store.scan("suppliers_skus", scope, [&](const json& doc) {
    // Collects every offer of the product by scanning all of the scope's offers.
    if (text_of(doc, "skuId") == id) offers.push_back(doc);
    return true;
  });
  std::reverse(offers.begin(), offers.end());
  // The reverse gives oldest first, and the stable partition then moves default offers to the
  // front without reordering either group. For example, a scan order of [C, B(default), A] becomes
  // [A, B, C] and then [B, A, C].
  std::stable_partition(offers.begin(), offers.end(),
                        [](const json& o) { return o.value("isDefault", false); });
  return offers;
}

// The generic collection for products. Rows are listed as rows, and deletion goes only through the
// soft-delete route.
CollectionDecl materials() {
  CollectionDecl decl;
  decl.name = kMaterials;
  decl.path = "/vezade/material";
  decl.idPrefix = "m-";
  decl.shape = ListShape::Rows;
  // search matches a substring in any of the five fields, brand matches a substring, and
  // materialKind must match exactly.
  decl.filters = {
      {"search", {"skuCode", "skuName", "sellerSku", "remark", "brand"}, Match::Contains},
      {"brand", {}, Match::Contains},
      {"materialKind", {}, Match::Exact}};
  // The required key is the write name sku. compute copies it to the stored skuCode.
  decl.required = {"sku"};
  decl.canDelete = false;  // products are soft-deleted through deleteData
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    for (const char* key : {"sku", "productName", "asin", "upc", "brand", "specification",
                            "materialKind", "purchaseUrl", "remark"}) {
      // Text fields may be null or strings. A number there is refused.
      if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
        throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
      }
    }
    for (const char* key : {"pkgQty", "assemblyTimeMinutes"}) {
      // When given, pkgQty and assemblyTimeMinutes must be non-negative numbers. isSmallLight must
      // be a boolean whenever the key is present, so null is refused.
      if (body.contains(key) && !body[key].is_null() &&
          (!body[key].is_number() || body[key].get<double>() < 0)) {
        throw ApiError(400, std::string("字段 ") + key + " 必须是非负数");
      }
    }
    if (body.contains("isSmallLight") && !body["isSmallLight"].is_boolean()) {
      throw ApiError(400, "字段 isSmallLight 必须是布尔值");
    }
    if (auto kind = optional_string(body, "materialKind"); kind && !material_kinds().count(*kind)) {
      throw ApiError(400, "未知的产品类型：" + *kind);
    }
    if (auto sku = optional_string(body, "sku")) {
      // An empty SKU is refused. Another product with the same skuCode, including a soft-deleted
      // one, answers 409. On an update the record's own id is allowed.
      if (sku->empty()) throw ApiError(400, "SKU 不能为空");
      auto same = find_by_sku(ctx.store, ctx.scope, *sku);
      if (same && (!existing || same->value("id", "") != existing->value("id", ""))) {
        throw ApiError(409, "SKU 已存在：" + *sku);
      }
    }
  };
  decl.present = present_cost;
  decl.compute = [](json& record, const HookContext&) {
    // This runs after validation on every write path, and the import calls it directly as well.
    record.erase("costPrice");  // read from the default supplier offer, never stored here
    // The write name is copied to the stored name, and then the stored name is copied back, so
    // both always hold the same value. For example, {"sku":"A1"} gets skuCode "A1", and a record
    // that has only skuCode gets a matching sku.
    for (const auto& [write, stored] : kAliases) {
      if (record.contains(write)) record[stored] = record[write];
      if (record.contains(stored)) record[write] = record[stored];
    }
    // Defaults for new records: not deleted, the kind single, not small-and-light, and no tags.
    if (!record.contains("deletedAt")) record["deletedAt"] = nullptr;
    if (!record.contains("materialKind")) record["materialKind"] = "single";
    if (!record.contains("isSmallLight")) record["isSmallLight"] = false;
    if (!record.contains("tagIds")) record["tagIds"] = json::array();
  };
  return decl;
}

// The list rows without the per-product sub-tables the pop-overs load on their own.
json list_row(json doc) {
  // Removes the heavy fields that the list rows do not carry.
  for (const char* key : {"itemDim", "tagIds", "consumables"}) doc.erase(key);
  return doc;
}

const SheetRows& template_rows() {
  // The header row of the import template and of both exports. The column order matches the key
  // order in product_from_cells and material_sheet_row.
  static const SheetRows rows = {{"SKU", "Product Name", "Seller SKU", "UPC", "Brand",
                                  "Specification", "Material Type", "Package Quantity",
                                  "Purchase URL", "Remark"}};
  return rows;
}

json product_from_cells(const std::vector<std::string>& cells) {
  // Maps cells to keys by position. Empty cells are skipped, and cells beyond ten are ignored.
  static const std::array<const char*, 10> keys = {
      "sku",           "productName",  "asin",   "upc",         "brand",
      "specification", "materialKind", "pkgQty", "purchaseUrl", "remark"};
  json body = json::object();
  for (std::size_t i = 0; i < keys.size() && i < cells.size(); ++i) {
    if (cells[i].empty()) continue;
    if (std::string(keys[i]) == "pkgQty") {
      char* end = nullptr;
      // pkgQty must use up the whole cell and be a finite number of at least 0. For example, "12"
      // gives 12, while "12 pcs" and "-1" are refused.
      double n = std::strtod(cells[i].c_str(), &end);
      if (*end != '\0' || !std::isfinite(n) || n < 0) {
        throw ApiError(400, "Package Quantity 不是数字：" + cells[i]);
      }
      body["pkgQty"] = n;
    } else {
      body[keys[i]] = cells[i];
    }
  }
  return body;
}

json material_sheet_row(const json& doc) {
  // Uses the same column order as the header, so an exported sheet imports again. pkgQty is
  // written as text, or as an empty cell when absent.
  return json::array({text_of(doc, "skuCode"), text_of(doc, "skuName"), text_of(doc, "sellerSku"),
                      text_of(doc, "upc"), text_of(doc, "brand"), text_of(doc, "specification"),
                      text_of(doc, "materialKind"),
                      doc.contains("pkgQty") ? scalar_text(doc["pkgQty"]) : std::string(),
                      text_of(doc, "purchaseUrl"), text_of(doc, "remark")});
}

// --- helpers of the action endpoints -----------------------------------------------------------

json require_array(const json& body, const char* what) {
  // Returns a copy of the body, so callers may keep it past the request body.
  if (!body.is_array()) throw ApiError(400, std::string(what) + " 必须是数组");
  return body;
}

std::string id_of(const json& value, const char* what) {
  // Accepts a non-empty string, or an integer written as its digits, so 42 becomes "42". Floats,
  // empty strings and every other type answer 400.
  if (value.is_string() && !value.get<std::string>().empty()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  throw ApiError(400, std::string(what) + " 必须是产品 id");
}

void require_material(const Store& store, const std::string& scope, const std::string& id) {
  // Unlike the version in product_records.cpp, an unknown product here answers 404.
  if (!store.get(kMaterials, scope, id)) throw ApiError(404, "产品不存在：" + id);
}

json tag_tree(const Store& store, const std::string& scope) {
  json groups = json::array();
  // Every tag-group document in the scope becomes one root of the tree.
  store.scan(kTags, scope, [&](const json& doc) {
    groups.push_back(doc);
    return true;
  });
  // The store lists newest first; the tree keeps the seeded order.
  std::reverse(groups.begin(), groups.end());
  return groups;
}

void collect_leaves(const json& node, std::map<std::string, json>& out) {
  const json& children = node.contains("children") ? node["children"] : json::array();
  // Uses the same leaf rule as collect_tags: level 1 or deeper with no children. Level-0 groups
  // only descend.
  if (node.value("level", 0) >= 1 && (!children.is_array() || children.empty())) {
    out[text_of(node, "id")] = node;
    return;
  }
  if (children.is_array())
    for (const auto& child : children) collect_leaves(child, out);
}

std::map<std::string, json> tag_leaves(const Store& store, const std::string& scope) {
  // A std::map, so the tags dictionary comes out sorted by tag id.
  std::map<std::string, json> leaves;
  for (const auto& group : tag_tree(store, scope)) collect_leaves(group, leaves);
  return leaves;
}

std::string join_ids(const json& ids) {
  // Joins the string ids with commas and skips anything else. For example, ["t1", 5, "t2"] gives
  // "t1,t2", and a non-array gives an empty string.
  std::string out;
  if (!ids.is_array()) return out;
  for (const auto& id : ids) {
    if (!id.is_string()) continue;
    if (!out.empty()) out += ',';
    out += id.get<std::string>();
  }
  return out;
}

std::string serial_for(const Store& store, const std::string& scope) {
  // The counter is process-wide and shared by all scopes. It is never reset when the day changes,
  // and it wraps to four digits through % 10000.
  static std::atomic<unsigned> counter{0};
  // The first ten characters of the timestamp, with the dashes removed, form the day part. A day D
  // and counter value 3 give "SKU" + D + "0003".
  const std::string day = iso_now().substr(0, 10);
  std::string date;
  for (char c : day)
    if (c != '-') date += c;
  for (;;) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u", ++counter % 10000);
    std::string serial = "SKU" + date + buf;
    // Keeps drawing numbers until no material in the scope already uses the serial as its skuCode.
    if (!find_by_sku(store, scope, serial)) return serial;
  }
}

}  // namespace

// Only the products collection is declared here. Tags are served by the routes below.
std::vector<CollectionDecl> products_collections() { return {materials()}; }

void add_product_routes(App& app) {
  // All product routes share this prefix.
  const std::string base = "/vezade/material";
  // The product list: soft-deleted rows only when asked for. POST takes its filters as a body
  // (the list page), GET as a query (the pickers' short form).
  static const CollectionDecl list_spec = materials();
  // Shared by the POST and GET list routes. Only the source of the parameters differs.
  auto list = [&app](Call& c, bool from_body) -> Reply {
    const std::string& scope = c.scope();
    QueryParams params = from_body ? params_from_body(c.body) : QueryParams(c.ctx.req.params);
    auto flag = params.find("includeDeleted");
    // Soft-deleted products are listed only when includeDeleted is exactly "true".
    const bool with_deleted = flag != params.end() && flag->second == "true";
    Paging paging = paging_for(ListShape::PagedRows, list_spec, params);
    const auto size = static_cast<std::size_t>(paging.pageSize);
    // start is (page - 1) × pageSize. For example, page 3 of size 20 skips the first 40 matches.
    const std::size_t start = static_cast<std::size_t>(paging.page - 1) * size;
    json items = json::array();
    std::size_t total = 0;
    app.store.scan(kMaterials, scope, [&](const json& doc) {
      if (is_deleted(doc) && !with_deleted) return true;
      if (!record_matches(list_spec, doc, params)) return true;
      // The scan runs to the end, so total counts every match while only one page of rows is kept.
      if (total >= start && items.size() < size) items.push_back(list_row(doc));
      ++total;
      return true;
    });
    // The cost lookup runs only for the rows on the page, not for every match.
    for (json& row : items) present_cost(row, c.hooks());
    return shape_list(ListShape::PagedRows, std::move(items), total, paging);
  };
  route(app, "POST", base + "/list", Access::Enterprise, Body::Object,
        [list](Call& c) { return list(c, true); });
  route(app, "GET", base + "/list", Access::Enterprise, Body::None,
        [list](Call& c) { return list(c, false); });

  route(app, "GET", base + "/getSerialNumber", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          // The serial is only proposed here. Nothing is reserved until a product is saved with
          // it.
          return json{{"serial", serial_for(app.store, c.scope())}};
        });

  route(app, "GET", base + "/deleteData", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    const std::string& scope = c.scope();
    const std::string id = c.query("id");
    if (id.empty()) throw ApiError(400, "缺少参数 id");
    // Only an unset deletedAt is stamped, so deleting twice keeps the first time. An unknown id
    // answers 404.
    auto done = app.store.update(kMaterials, scope, id, [](json& doc) {
      if (!is_deleted(doc)) doc["deletedAt"] = iso_now();
    });
    if (!done) throw ApiError(404, "产品不存在：" + id);
    return json{{"ok", true}};
  });

  route(app, "GET", base + "/recoverData", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          const std::string id = c.query("id");
          const std::string sku = c.query("sku");
          if (id.empty()) throw ApiError(400, "缺少参数 id");
          // When sku is given, it must match the stored skuCode. deletedAt is cleared whether or
          // not the product was deleted.
          auto done = app.store.update(kMaterials, scope, id, [&](json& doc) {
            if (!sku.empty() && text_of(doc, "skuCode") != sku) {
              throw ApiError(400, "SKU 与产品不符：" + sku);
            }
            doc["deletedAt"] = nullptr;
          });
          if (!done) throw ApiError(404, "产品不存在：" + id);
          return json{{"ok", true}};
        });

  route(app, "GET", base + "/getMaterialInventoryInfo", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          const std::string sku = c.query("sku");
          if (sku.empty()) throw ApiError(400, "缺少参数 sku");
          // Looks the product up by its SKU code rather than by id. Stock and offers are then
          // matched by the found product's id.
          auto doc = find_by_sku(app.store, scope, sku);
          if (!doc) throw ApiError(404, "产品不存在：" + sku);
          const std::string warehouse = c.query("warehouseId");
          const std::string id = text_of(*doc, "id");
          // Stock from the ledger, suppliers from the offers: the pop-over agrees with those pages.
          json inventory = json::array();
          // Takes every ledger row of this product, or of one warehouse when warehouseId is given.
          // The warehouse type is empty when the warehouse is missing, and only overseas
          // warehouses give oversea_usable.
          app.store.scan(kLedgerCollection, scope, [&](const json& row) {
            if (text_of(row, "skuId") != id) return true;
            if (!warehouse.empty() && text_of(row, "warehouseId") != warehouse) return true;
            auto place = app.store.get("warehouses", scope, text_of(row, "warehouseId"));
            const std::string type = place ? text_of(*place, "warehouseType") : std::string();
            inventory.push_back({{"warehouseId", text_of(row, "warehouseId")},
                                 {"warehouseName", text_of(row, "warehouseName")},
                                 {"quantity", row.value("quantity", 0.0)},
                                 {"onHand", row.value("onHand", 0.0)},
                                 {"warehouseType", type},
                                 {"ftype", type == "overseas" ? "oversea_usable" : "usable"}});
            return true;
          });
          json suppliers = json::array();
          // Default offers come first. An offer whose supplier is missing is left out, and the
          // delivery cycle comes from the supplier's leadTimeDays.
          for (const auto& offer : offers_of(app.store, scope, id)) {
            auto supplier = app.store.get("suppliers", scope, text_of(offer, "supplierId"));
            if (!supplier) continue;
            suppliers.push_back({{"supplierId", text_of(offer, "supplierId")},
                                 {"supplierName", text_of(*supplier, "shortName")},
                                 {"deliveryCycle", supplier->value("leadTimeDays", json(nullptr))},
                                 {"unitPrice", offer.value("unitPrice", json(nullptr))},
                                 {"isDefault", offer.value("isDefault", false)}});
          }
          return json{{"sku", sku},
                      {"inventoryList", inventory},
                      {"supplierList", suppliers},
                      {"itemDim", doc->value("itemDim", json::object())}};
        });

  // The step prices are the price tiers of the default offer (its own price when it has none).
  route(app, "GET", base + "/getWisePriceList", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          // mid is the product id. A missing mid looks up an empty id and answers 404.
          auto doc = app.store.get(kMaterials, scope, c.query("mid"));
          if (!doc) throw ApiError(404, "产品不存在：" + c.query("mid"));
          json steps = json::array();
          auto offers = offers_of(app.store, scope, text_of(*doc, "id"));
          if (!offers.empty()) {
            // Only the first offer is used, which is a default offer when one exists, and
            // otherwise the oldest offer.
            const json& offer = offers.front();
            std::vector<json> tiers;
            app.store.scan("suppliers_tiers", scope, [&](const json& tier) {
              if (text_of(tier, "relationId") == text_of(offer, "id")) tiers.push_back(tier);
              return true;
            });
            std::stable_sort(tiers.begin(), tiers.end(), [](const json& a, const json& b) {
              return a.value("minQty", 0.0) < b.value("minQty", 0.0);
            });
            for (const auto& tier : tiers) {
              steps.push_back({{"id", text_of(tier, "id")},
                               {"minQty", tier.value("minQty", json(0))},
                               {"unitPrice", tier.value("unitPrice", json(0))}});
            }
            // Without tiers, the offer's own price becomes one step at its moq, or at 1 when it
            // has no moq.
            if (steps.empty() && offer.contains("unitPrice")) {
              steps.push_back({{"id", text_of(offer, "id")},
                               {"minQty", offer.value("moq", json(1))},
                               {"unitPrice", offer["unitPrice"]}});
            }
          }
          return steps;
        });

  route(app, "GET", base + "/tags/tree", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return tag_tree(app.store, c.scope()); });
  // Lists only the leaf tags, in id order.
  route(app, "GET", base + "/tags/dict", Access::Enterprise, Body::None, [&app](Call& c) -> Reply {
    json dict = json::array();
    for (const auto& [id, tag] : tag_leaves(app.store, c.scope())) {
      dict.push_back(json{{"id", id},
                          {"tagName", text_of(tag, "tagName")},
                          {"tagColor", text_of(tag, "tagColor")}});
    }
    return dict;
  });

  route(app, "POST", base + "/getTagsIdsListByMsku", Access::Enterprise, Body::Json,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          json skus = require_array(c.body, "SKU 列表");
          std::set<std::string> wanted;
          // Non-string entries are ignored. The answer maps each found skuCode to its comma-joined
          // tag ids, and SKUs with no product are left out.
          for (const auto& sku : skus) {
            if (sku.is_string()) wanted.insert(sku.get<std::string>());
          }
          json answer = json::object();
          app.store.scan(kMaterials, scope, [&](const json& doc) {
            const std::string sku = text_of(doc, "skuCode");
            if (wanted.count(sku)) answer[sku] = join_ids(doc.value("tagIds", json::array()));
            return true;
          });
          return answer;
        });

  route(app, "GET", base + "/saveMaterialTags", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          const std::string mid = c.query("mid");
          // Collects the leaves before parsing, so an unknown tag answers 400 before anything is
          // written.
          const auto leaves = tag_leaves(app.store, scope);
          json ids = json::array(), tags = json::array();
          const std::string text = c.query("ids");
          // The loop runs while at ≤ size, so the last piece is read even without a trailing
          // comma. Empty pieces and repeats are skipped, so "t1,,t2,t1" gives [t1, t2], and an
          // empty ids string clears the tags.
          for (std::size_t at = 0; at <= text.size();) {
            std::size_t comma = text.find(',', at);
            if (comma == std::string::npos) comma = text.size();
            std::string id = text.substr(at, comma - at);
            at = comma + 1;
            if (id.empty()) continue;
            auto tag = leaves.find(id);
            if (tag == leaves.end()) throw ApiError(400, "未知的标签：" + id);
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
            ids.push_back(id);
            tags.push_back(json{{"tagId", id},
                                {"tagName", text_of(tag->second, "tagName")},
                                {"tagColor", text_of(tag->second, "tagColor")}});
          }
          // An empty or unknown mid answers 404 here, after the parsing.
          auto done =
              app.store.update(kMaterials, scope, mid, [&](json& doc) { doc["tagIds"] = ids; });
          if (!done) throw ApiError(404, "产品不存在：" + mid);
          return json{{"mid", mid}, {"tags", tags}};
        });

  route(app, "POST", base + "/batchUpdatePrice", Access::Enterprise, Body::Json,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          // Every entry is checked and resolved to an offer before any price is written, so one
          // bad entry changes nothing.
          json entries = require_array(c.body, "价格列表");
          if (entries.empty()) throw ApiError(400, "至少选择一个产品");
          // Checked in full first so a bad entry changes nothing.
          std::vector<std::pair<std::string, double>> prices;
          for (const auto& entry : entries) {
            if (!entry.is_object()) throw ApiError(400, "价格条目必须是对象");
            const std::string id = id_of(entry.value("skuId", json()), "skuId");
            const json price = entry.value("unitPrice", json());
            // The price must be a finite number strictly greater than 0. Zero is refused.
            if (!price.is_number() || !std::isfinite(price.get<double>()) ||
                price.get<double>() <= 0) {
              throw ApiError(400, "unitPrice 必须是大于 0 的数字");
            }
            require_material(app.store, scope, id);
            auto offers = offers_of(app.store, scope, id);
            if (offers.empty())
              throw ApiError(400, "产品没有供应商报价，请先在供应商报价中添加：" + id);
            // Writes to the front offer, which is the default offer when the product has one.
            prices.emplace_back(text_of(offers.front(), "id"), price.get<double>());
          }
          for (const auto& [offer, price] : prices) {
            app.store.update("suppliers_skus", scope, offer, [&, p = price](json& doc) {
              doc["unitPrice"] = p;
              doc["updatedAt"] = iso_now();
            });
          }
          return json{{"updated", prices.size()}};
        });

  route(app, "POST", base + "/batchUpdateCons", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          const json& body = c.body;
          // Both arrays must be present and non-empty. A missing key becomes null, which fails
          // require_array.
          json ids = require_array(body.value("skuIds", json()), "skuIds");
          json lines = require_array(body.value("consumables", json()), "consumables");
          if (ids.empty()) throw ApiError(400, "至少选择一个产品");
          if (lines.empty()) throw ApiError(400, "至少填写一个辅料");
          json consumables = json::array();
          for (const auto& line : lines) {
            if (!line.is_object()) throw ApiError(400, "辅料条目必须是对象");
            // childSkuId is only checked for shape here. It is not looked up as a product.
            const std::string child = id_of(line.value("childSkuId", json()), "childSkuId");
            const json qty = line.value("quantity", json());
            if (!qty.is_number() || qty.get<double>() <= 0)
              throw ApiError(400, "quantity 必须大于 0");
            json out{{"childSkuId", child}, {"quantity", qty}};
            if (line.contains("wastePct") && !line["wastePct"].is_null()) {
              if (!line["wastePct"].is_number() || line["wastePct"].get<double>() < 0)
                throw ApiError(400, "wastePct 必须是非负数");
              out["wastePct"] = line["wastePct"];
            }
            consumables.push_back(out);
          }
          // Every target is resolved and checked before the first write.
          std::vector<std::string> targets;
          for (const auto& id : ids) {
            targets.push_back(id_of(id, "skuIds"));
            require_material(app.store, scope, targets.back());
          }
          for (const auto& id : targets) {
            // Each target's whole consumables array is replaced by the same list.
            app.store.update(kMaterials, scope, id,
                             [&](json& doc) { doc["consumables"] = consumables; });
          }
          return json{{"updated", targets.size()}};
        });

  route(app, "POST", base + "/batchClearCons", Access::Enterprise, Body::Json,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          // Every id is checked before any list is cleared. An empty array clears nothing and
          // answers 0.
          json ids = require_array(c.body, "产品 id 列表");
          std::vector<std::string> targets;
          for (const auto& id : ids) {
            targets.push_back(id_of(id, "产品 id"));
            require_material(app.store, scope, targets.back());
          }
          for (const auto& id : targets) {
            app.store.update(kMaterials, scope, id,
                             [](json& doc) { doc["consumables"] = json::array(); });
          }
          return json{{"cleared", targets.size()}};
        });

  WorkbookTemplate blank;
  // A blank workbook that carries only the header row.
  blank.path = base + "/import-template";
  blank.header = template_rows()[0];
  blank.fileName = [](const Call&) { return std::string("material-import-template.xlsx"); };
  workbook_template(app, std::move(blank));

  // Exports: the active products (GET), or every product with the deleted ones (the records
  // download of the list page).
  auto sheet = [](json& doc, const Call&) {
    std::vector<std::string> cells;
    // Every cell from material_sheet_row is a string, so get<std::string> holds for each one.
    for (const auto& cell : material_sheet_row(doc)) cells.push_back(cell.get<std::string>());
    return cells;
  };
  WorkbookExport active;
  active.path = base + "/export";
  active.decl = &list_spec;
  active.header = template_rows()[0];
  // The GET export leaves out soft-deleted products.
  active.keep = [](const json& doc) { return !is_deleted(doc); };
  active.row = sheet;
  active.fileName = [](const Call&) { return std::string("material-list.xlsx"); };
  workbook_export(app, std::move(active));
  WorkbookExport records;
  // The POST download has no keep filter, so it includes soft-deleted products.
  records.method = "POST";
  records.path = base + "/downExcelRecords";
  records.decl = &list_spec;
  records.header = template_rows()[0];
  records.check = [](Call& c) {
    // Only downtype "material" is served. The body is then emptied so that no list filter applies.
    if (c.body.value("downtype", "") != "material") throw ApiError(400, "不支持的导出类型");
    c.body = json::object();  // the download type is no filter
  };
  // The filters are read from the request body, which check has just emptied.
  records.filtersInBody = true;
  records.row = sheet;
  records.fileName = [](const Call&) { return std::string("material-records.xlsx"); };
  workbook_export(app, std::move(records));

  // Import: each row stands on its own. A new SKU is created, an existing one updated with the
  // filled cells (so the app's own export imports again), and a bad row is reported without
  // stopping the others.
  WorkbookImport import;
  import.path = base + "/uploadBaseInfoFile";
  import.map = [](const std::vector<std::string>& cells, std::size_t, Call& c)
                   ->json {
                     // A function-local static copy of the declaration, so its compute hook and
                     // idPrefix are available inside the row mapper.
                     static const CollectionDecl decl = materials();
  // Cells are converted first. A bad pkgQty rejects the row before the SKU checks run.
  json body = product_from_cells(cells);
  const std::string sku = text_of(body, "sku");
  if (sku.empty()) throw ApiError(400, "缺少 SKU");
  // The per-request state records each SKU seen in the file. A repeat fails that row with 409, and
  // the other rows are not affected.
  json& seen = c.state["skus"];
  if (seen.contains(sku)) throw ApiError(409, "SKU 在文件中重复：" + sku);
  seen[sku] = true;
  // The import does not run validate, so the kind is checked here by hand.
  const std::string kind = text_of(body, "materialKind");
  if (!kind.empty() && !material_kinds().count(kind)) {
    throw ApiError(400, "未知的产品类型：" + kind);
  }
  const HookContext hooks = c.hooks();
  auto existing = find_by_sku(c.app.store, c.scope(), sku);
  // A row whose SKU belongs to a soft-deleted product is refused rather than creating a second
  // product with the same SKU.
  if (existing && is_deleted(*existing)) {
    throw ApiError(409, "SKU 属于已删除的产品，请先恢复：" + sku);
  }
  if (existing) {
    const std::string id = text_of(*existing, "id");
    // The filled cells are merged over the stored document, and compute then syncs the aliases.
    // Because the write names are copied first, a cell productName "X" replaces both productName
    // and skuName.
    c.app.store.update(kMaterials, c.scope(), id, [&](json& doc) {
      for (auto& [key, value] : body.items()) doc[key] = value;
      doc["updatedAt"] = iso_now();
      decl.compute(doc, hooks);
    });
    return json{{"sku", sku}, {"id", id}, {"status", "updated"}};
  }
  // A new row gets equal created and updated times and the compute defaults, and it is inserted
  // with the collection's id prefix.
  body["createdAt"] = body["updatedAt"] = iso_now();
  decl.compute(body, hooks);
  auto id = c.app.store.insert(kMaterials, c.scope(), "", decl.idPrefix, body);
  return json{{"sku", sku}, {"id", *id}, {"status", "created"}};
};
// Registers the import route with the row mapper above.
workbook_import(app, std::move(import));
}  // namespace velmor::sandbox

}  // namespace velmor::sandbox
