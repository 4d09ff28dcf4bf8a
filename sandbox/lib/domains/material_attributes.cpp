// What hangs off a product: brands, the category tree, consumables with the enterprise's safety
// stock, product labels with their change history, and package products (cartons holding SKUs).
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "domains/material.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// Declares the enterprise-scoped collections for brands, categories, consumables, product labels
// and package products as CollectionDecl values. In each, validate rejects bad input with
// ApiError, compute then fills defaults, and present adds display fields on the way out.
// Categories form a tree: validation refuses a parent inside the category's own subtree, deletion
// refuses a category that still has children, and a separate route builds the nested tree. Each
// label write appends a history entry, and those entries are removed with the label. The
// consumable safety stock is one document per scope under a fixed id, replaced whole on each save.
constexpr const char* kCategories = "material_categories";
constexpr const char* kConsumables = "material_consumables";
constexpr const char* kSafety = "consumable_safety";
constexpr const char* kSafetyId = "enterprise";
constexpr const char* kMarks = "material_marks";
constexpr const char* kMarkHistory = "material_mark_history";
constexpr const char* kPackages = "material_packages";

// True only when the key is present, not null and not an empty string; a zero, false or empty
// array still counts as filled.
bool filled(const json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && !it->is_null() && !(it->is_string() && it->get<std::string>().empty());
}

// Each listed key that is present and not null must be a string, so {"name": 5} is refused, while
// a missing or null name passes here and is left to the required list or to keep_named.
void require_texts(const json& body, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
}

// A name that an update may not blank out (a create checks it through `required`).
void keep_named(const json& body, const char* key, const char* message) {
  // An absent key passes, so a partial update that leaves the name out keeps the stored one; only
  // sending "" or null is refused.
  if (body.contains(key) && !filled(body, key)) throw ApiError(400, message);
}

// An optional number: absent or null, else a finite number of at least `min`.
std::optional<double> optional_number(const json& body, const char* key, double min = 0) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  // is_number is checked before get<double>, so a string value produces this 400 instead of a
  // library type error; NaN and infinities are refused as well.
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min) {
    // The minimum is cut to an integer for the message, so sortOrder's floor of -1e9 reads as
    // -1000000000.
    throw ApiError(400, std::string("字段 ") + key + " 必须是不小于 " +
                            std::to_string(static_cast<int>(min)) + " 的数字");
  }
  return it->get<double>();
}

// A sortOrder that is missing or not a number becomes 0, so category_tree's sort compares numbers
// for every record.
void default_sort_order(json& record) {
  if (!record.contains("sortOrder") || !record["sortOrder"].is_number()) record["sortOrder"] = 0;
}

// An empty id counts as missing without a store lookup.
bool material_exists(const Store& store, const std::string& scope, const std::string& id) {
  return !id.empty() && store.get("materials", scope, id).has_value();
}

// ---- brands ----

CollectionDecl brands() {
  CollectionDecl decl;
  decl.name = "material_brands";
  decl.path = "/vezade/material/brands";
  decl.idPrefix = "br-";
  decl.shape = ListShape::Array;
  // brandName is needed on create and keep_named stops an update from blanking it; the -1e9 floor
  // lets negative sort orders through.
  decl.required = {"brandName"};
  decl.validate = [](const json& body, const json*, const HookContext&) {
    require_texts(body, {"brandCode", "brandName", "description", "remark"});
    keep_named(body, "brandName", "品牌名称不能为空");
    optional_number(body, "sortOrder", -1e9);
  };
  decl.compute = [](json& record, const HookContext&) { default_sort_order(record); };
  return decl;
}

// ---- categories ----

// The category and every category below it.
std::set<std::string> subtree_of(const Store& store, const std::string& scope,
                                 const std::string& root) {
  // Builds a parent-to-children index from one scan of all categories, then walks it depth first
  // from root. out.insert reports whether an id is new, so each category is pushed at most once
  // even if parent links loop. Example: with B under A and C under B, subtree_of(A) is {A, B, C}.
  std::multimap<std::string, std::string> children;
  store.scan(kCategories, scope, [&](const json& doc) {
    children.emplace(text_of(doc, "parentId"), text_of(doc, "id"));
    return true;
  });
  std::set<std::string> out{root};
  std::vector<std::string> todo{root};
  while (!todo.empty()) {
    const std::string at = todo.back();
    todo.pop_back();
    auto [from, to] = children.equal_range(at);
    for (auto it = from; it != to; ++it) {
      if (out.insert(it->second).second) todo.push_back(it->second);
    }
  }
  return out;
}

CollectionDecl categories() {
  CollectionDecl decl;
  decl.name = kCategories;
  decl.path = "/vezade/material-categories";
  decl.idPrefix = "cat-";
  decl.shape = ListShape::Array;
  decl.required = {"name"};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"name", "parentId", "categoryCode", "color", "remark"});
    keep_named(body, "name", "分类名称不能为空");
    optional_number(body, "sortOrder", -1e9);
    // A missing, null or empty parentId makes a top-level category and needs no further check; on
    // create `existing` is null, so only the parent's existence is checked.
    if (!filled(body, "parentId")) return;
    const std::string parent = text_of(body, "parentId");
    if (!ctx.store.get(kCategories, ctx.scope, parent)) {
      throw ApiError(400, "上级分类不存在：" + parent);
    }
    // A category under itself or under one of its own sub-categories would leave the tree.
    if (existing && subtree_of(ctx.store, ctx.scope, text_of(*existing, "id")).count(parent)) {
      throw ApiError(400, "不能把分类移到它自己或它的子分类下");
    }
  };
  decl.compute = [](json& record, const HookContext&) {
    default_sort_order(record);
    // An empty or missing parent is stored as null, which category_tree also treats as top level.
    if (!filled(record, "parentId")) record["parentId"] = nullptr;
  };
  decl.beforeDelete = [](const json& record, const HookContext& ctx) {
    const std::string id = text_of(record, "id");
    bool has_children = false;
    // Returning false ends the scan at the first child found, leaving has_children true; otherwise
    // it ends false after every category.
    ctx.store.scan(kCategories, ctx.scope, [&](const json& doc) {
      has_children = text_of(doc, "parentId") == id;
      return !has_children;
    });
    if (has_children) throw ApiError(409, "该分类下还有子分类，请先删除子分类");
  };
  return decl;
}

// Top-level categories with their `children`, each level by sort order, then in list order.
json category_tree(const Store& store, const std::string& scope) {
  std::vector<json> all;
  store.scan(kCategories, scope, [&](const json& doc) {
    all.push_back(doc);
    return true;
  });
  std::reverse(all.begin(), all.end());  // the store lists newest first
  // stable_sort keeps the oldest-first order among equal sortOrder values, and a missing sortOrder
  // sorts as 0. Example: A(2), B(0), C(0) created in that order come out B, C, A.
  std::stable_sort(all.begin(), all.end(), [](const json& a, const json& b) {
    return a.value("sortOrder", 0.0) < b.value("sortOrder", 0.0);
  });
  std::set<std::string> ids;
  for (const auto& doc : all) ids.insert(text_of(doc, "id"));
  // level collects, in sorted order, the nodes whose parent is the given id and recurses into each
  // one's children; the empty string asks for the top level. Validation keeps a category out of
  // its own subtree, which keeps this recursion finite.
  std::function<json(const std::string&)> level = [&](const std::string& parent) {
    json out = json::array();
    for (const auto& doc : all) {
      const std::string at = text_of(doc, "parentId");
      // A category whose parent is gone shows at the top rather than disappearing.
      const bool top = at.empty() || !ids.count(at);
      if (parent.empty() ? !top : at != parent) continue;
      json node = doc;
      node["children"] = level(text_of(doc, "id"));
      out.push_back(std::move(node));
    }
    return out;
  };
  return level("");
}

// ---- consumables ----

CollectionDecl consumables() {
  CollectionDecl decl;
  decl.name = kConsumables;
  decl.path = "/vezade/material/consumables";
  decl.idPrefix = "cons-";
  decl.shape = ListShape::Array;
  decl.required = {"consumableCode", "consumableName"};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"consumableCode", "consumableName", "unit", "currency", "description"});
    keep_named(body, "consumableName", "辅料名称不能为空");
    optional_number(body, "defaultUnitCost");
    if (body.contains("isActive") && !body["isActive"].is_boolean()) {
      throw ApiError(400, "字段 isActive 必须是布尔值");
    }
    if (!body.contains("consumableCode")) return;
    const std::string code = text_of(body, "consumableCode");
    // On update the code may only be resent unchanged; the uniqueness scan below runs only on
    // create and stops at the first record already using the code.
    if (existing) {
      if (code != text_of(*existing, "consumableCode"))
        throw ApiError(400, "辅料编码创建后不能修改");
      return;
    }
    bool taken = false;
    ctx.store.scan(kConsumables, ctx.scope, [&](const json& doc) {
      taken = text_of(doc, "consumableCode") == code;
      return !taken;
    });
    if (taken) throw ApiError(409, "辅料编码已存在：" + code);
  };
  decl.compute = [](json& record, const HookContext&) {
    // Fills unit, currency and isActive only when missing, so values the caller sent are kept.
    if (!filled(record, "unit")) record["unit"] = "pcs";
    if (!filled(record, "currency")) record["currency"] = "CNY";
    if (!record.contains("isActive")) record["isActive"] = true;
  };
  return decl;
}

// ---- product labels ----

const std::set<std::string>& mark_kinds() {
  // The allowed markKind values; compute sets sticker when markKind is missing or empty.
  static const std::set<std::string> kinds = {"sticker", "fnsku_label", "inner_box", "outer_box",
                                              "manual"};
  return kinds;
}

CollectionDecl marks() {
  CollectionDecl decl;
  decl.name = kMarks;
  decl.path = "/vezade/material/marks";
  decl.idPrefix = "mk-";
  decl.shape = ListShape::Array;
  decl.filters = {{"skuId", {}, Match::Exact}};
  decl.required = {"skuId"};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"skuId", "markKind", "content", "notes", "status"});
    if (auto kind = optional_string(body, "markKind"); kind && !mark_kinds().count(*kind)) {
      throw ApiError(400, "未知的标签类型：" + *kind);
    }
    if (!body.contains("skuId")) return;
    const std::string sku = text_of(body, "skuId");
    // The SKU is fixed once the label exists and must name an existing product on create.
    if (existing) {
      if (sku != text_of(*existing, "skuId")) throw ApiError(400, "标签的 SKU 创建后不能修改");
    } else if (!material_exists(ctx.store, ctx.scope, sku)) {
      throw ApiError(400, "产品不存在：" + sku);
    }
  };
  decl.compute = [](json& record, const HookContext&) {
    if (!filled(record, "markKind")) record["markKind"] = "sticker";
    if (!filled(record, "status")) record["status"] = "active";
  };
  decl.present = [](json& record, const HookContext& ctx) {
    // Adds the product's skuCode for display when that product still exists; otherwise the label
    // is shown without it.
    if (auto m = ctx.store.get("materials", ctx.scope, text_of(record, "skuId"))) {
      record["skuCode"] = m->value("skuCode", "");
    }
  };
  // Every write leaves an entry in the label's history.
  decl.afterWrite = [](const json& record, const HookContext& ctx) {
    // A write counts as a create when createdAt equals updatedAt; the entry records the caller's
    // user id and the current time under a new mkh- id.
    const bool created = record.value("createdAt", "") == record.value("updatedAt", "");
    json entry{{"markId", text_of(record, "id")},
               {"changeKind", created ? "create" : "update"},
               {"reason", created ? "新建标签" : "修改标签内容"},
               {"changedBy", ctx.principal.userId},
               {"changedAt", iso_now()}};
    ctx.store.insert(kMarkHistory, ctx.scope, "", "mkh-", entry);
  };
  decl.beforeDelete = [](const json& record, const HookContext& ctx) {
    const std::string id = text_of(record, "id");
    // Removes every history entry of the label before the label goes, so the history route never
    // lists entries of a deleted label.
    ctx.store.remove_if(kMarkHistory, ctx.scope,
                        [&](const json& doc) { return text_of(doc, "markId") == id; });
  };
  return decl;
}

// ---- package products ----

CollectionDecl packages() {
  CollectionDecl decl;
  decl.name = kPackages;
  decl.path = "/vezade/package";
  decl.idPrefix = "pkg-";
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.filters = {{"search", {"skuCode", "skuName"}, Match::Contains}};
  decl.required = {"sku"};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    require_texts(body, {"sku", "productName", "boxType"});
    keep_named(body, "sku", "SKU 不能为空");
    // perBoxQty must be at least 1 and the box dimensions and weight at least 0, each only when
    // given.
    optional_number(body, "perBoxQty", 1);
    for (const char* key : {"boxLength", "boxWidth", "boxHeight", "boxWeight"}) {
      optional_number(body, key);
    }
    if (auto sku = optional_string(body, "sku")) {
      bool taken = false;
      ctx.store.scan(kPackages, ctx.scope, [&](const json& doc) {
        // A SKU belongs to one package only; on update the package's own record is skipped, so
        // resending its own sku passes. The comparison reads skuCode, which compute copies from
        // sku.
        taken = text_of(doc, "skuCode") == *sku &&
                (!existing || text_of(doc, "id") != text_of(*existing, "id"));
        return !taken;
      });
      if (taken) throw ApiError(409, "包装 SKU 已存在：" + *sku);
    }
    if (!body.contains("children")) return;
    if (!body["children"].is_array()) throw ApiError(400, "children 必须是数组");
    // Lines are numbered from 1 in error messages, so a bad second line reports 第 2 行; each line
    // needs an existing product and a quantity above 0.
    int n = 0;
    for (const auto& line : body["children"]) {
      const std::string where = "第 " + std::to_string(++n) + " 行";
      if (!line.is_object()) throw ApiError(400, where + "格式错误");
      const std::string child = text_of(line, "childSkuId");
      if (!material_exists(ctx.store, ctx.scope, child)) {
        throw ApiError(400, where + "产品不存在：" + child);
      }
      const json qty = line.value("quantity", json());
      if (!qty.is_number() || qty.get<double>() <= 0) throw ApiError(400, where + "数量必须大于 0");
    }
  };
  decl.compute = [](json& record, const HookContext&) {
    // Mirrors sku and productName into skuCode and skuName, the fields the search filter and the
    // uniqueness check read.
    if (record.contains("sku")) record["skuCode"] = record["sku"];
    if (record.contains("productName")) record["skuName"] = record["productName"];
    if (!record.contains("perBoxQty") || !record["perBoxQty"].is_number()) record["perBoxQty"] = 1;
    if (!record.contains("children") || !record["children"].is_array()) {
      record["children"] = json::array();
    }
    // Line ids are rebuilt on every write from the package id and the line's position, so a
    // package with id P gets P-c1, P-c2; reordering lines changes their ids.
    int n = 0;
    for (auto& line : record["children"])
      line["id"] = text_of(record, "id") + "-c" + std::to_string(++n);
    record["childCount"] = record["children"].size();
  };
  // The detail's shape: the product, its box and its contents with their SKU codes.
  decl.present = [](json& record, const HookContext& ctx) {
    // Regroups flat fields for the detail: skuCode and skuName under material, the box fields
    // under boxSpec with null for any missing, and each line gets its child product's skuCode when
    // that product exists.
    record["material"] = {{"skuCode", record.value("skuCode", "")},
                          {"skuName", record.value("skuName", json(nullptr))}};
    json box = json::object();
    for (const char* key :
         {"boxType", "perBoxQty", "boxLength", "boxWidth", "boxHeight", "boxWeight"}) {
      box[key] = record.value(key, json(nullptr));
    }
    record["boxSpec"] = box;
    for (auto& line : record["children"]) {
      if (auto m = ctx.store.get("materials", ctx.scope, text_of(line, "childSkuId"))) {
        line["childSkuCode"] = m->value("skuCode", "");
      }
    }
  };
  return decl;
}

// The field's value, or null when the key is absent.
json optional_field(const json& doc, const char* key) { return doc.value(key, json(nullptr)); }

}  // namespace

std::vector<CollectionDecl> material_attribute_collections() {
  // The five collection declarations built above, registered together.
  return {brands(), categories(), consumables(), marks(), packages()};
}

void add_material_attribute_routes(App& app) {
  route(app, "GET", "/vezade/material-categories/tree", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply { return category_tree(app.store, c.scope()); });

  // One safety stock for the whole enterprise, whichever consumable the dialog was opened from.
  route(app, "GET", "/vezade/material/consumables/safety/show", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          // Reads the single document under the fixed enterprise id; before the first save the
          // reply is an empty object.
          auto doc = app.store.get(kSafety, c.scope(), kSafetyId);
          if (!doc) return json::object();
          return json{{"minQty", optional_field(*doc, "minQty")},
                      {"maxQty", optional_field(*doc, "maxQty")},
                      {"reorderQty", optional_field(*doc, "reorderQty")},
                      {"consumableId", optional_field(*doc, "consumableId")},
                      {"updatedAt", optional_field(*doc, "updatedAt")}};
        });
  route(app, "POST", "/vezade/material/consumables/safety/save", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          const std::string consumable = text_of(c.body, "consumableId");
          // An empty consumableId is allowed and stored as empty; a non-empty one must name an
          // existing consumable.
          if (!consumable.empty() && !app.store.get(kConsumables, scope, consumable)) {
            throw ApiError(400, "辅料不存在：" + consumable);
          }
          // minQty defaults to 0, while maxQty and reorderQty stay null when absent; min 10 with
          // max 5 is refused, and min 10 with no max passes.
          const double min = optional_number(c.body, "minQty").value_or(0);
          const auto max = optional_number(c.body, "maxQty");
          const auto reorder = optional_number(c.body, "reorderQty");
          if (max && *max < min) throw ApiError(400, "最大库存不能小于最小库存");
          json doc{{"minQty", min},
                   {"maxQty", max ? json(*max) : json(nullptr)},
                   {"reorderQty", reorder ? json(*reorder) : json(nullptr)},
                   {"consumableId", consumable},
                   {"updatedAt", iso_now()}};
          // Removing and inserting under the same fixed id replaces every field instead of
          // merging, and the reply is the new document.
          app.store.remove(kSafety, scope, kSafetyId);
          app.store.insert(kSafety, scope, kSafetyId, "", doc);
          return doc;
        });

  route(app, "GET", "/vezade/material/marks/{id}/history", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          const std::string id = c.param("id");
          // The label is checked first, so an unknown id gives 404 instead of an empty list;
          // entries come back in store scan order.
          if (!app.store.get(kMarks, c.scope(), id)) throw ApiError(404, "标签不存在：" + id);
          json entries = json::array();
          app.store.scan(kMarkHistory, c.scope(), [&](const json& doc) {
            if (text_of(doc, "markId") == id) entries.push_back(doc);
            return true;
          });
          return entries;
        });
}

}  // namespace velmor::sandbox
