// Per-product records beside the material: stock cycle settings, customs declarations, supplier
// step prices and per-country customs items; the information bundle the product editor and detail
// read, and the dimension copy the editor writes.
#include "domains/product_records.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "app.h"
#include "http_util.h"
#include "routes.h"

namespace velmor::sandbox {

namespace {

// Collection names used by the declarations, the sub-table routes and the information bundle.
// Every existence check in this file looks up product ids in kMaterials.
constexpr const char* kMaterials = "materials";
constexpr const char* kStockCycles = "material_stock_cycles";
constexpr const char* kDeclarations = "customs_declarations";
constexpr const char* kStepwise = "material_supplier_stepwise";
constexpr const char* kCustomsItems = "material_customs_items";
// dims_of copies these four keys from each dimension group; a carton group also takes perCarton.
constexpr const char* kDimKeys[] = {"lengthCm", "widthCm", "heightCm", "weightKg"};

// A key counts as filled only when it is present and not JSON null, so require_number and dims_of
// treat an explicit null the same as an absent key.
bool is_filled(const json& body, const char* key) {
  return body.contains(key) && !body[key].is_null();
}

// Checks an optional numeric field. An absent or null value passes; otherwise it must be a finite
// number no smaller than min. The message prints min cast to int, which is exact for the 0 and 1
// that the callers pass.
void require_number(const json& body, const char* key, double min) {
  if (!is_filled(body, key)) return;
  const json& v = body[key];
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min) {
    throw ApiError(400, std::string("字段 ") + key + " 必须是不小于 " +
                            std::to_string(static_cast<int>(min)) + " 的数字");
  }
}

// Rejects an empty id before the lookup. Here an unknown product answers 400, while the
// require_material in products.cpp answers 404.
void require_material(const Store& store, const std::string& scope, const std::string& id) {
  if (id.empty() || !store.get(kMaterials, scope, id)) throw ApiError(400, "产品不存在：" + id);
}

// Walks the whole collection; the callback always returns true, so the scan never stops early. A
// document matches when field, rendered by scalar_text, equals value, so a stored number 5 matches
// the text "5". Results keep the store's scan order.
std::vector<json> rows_where(const Store& store, const char* collection, const std::string& scope,
                             const char* field, const std::string& value) {
  std::vector<json> out;
  store.scan(collection, scope, [&](const json& doc) {
    if (doc.contains(field) && scalar_text(doc[field]) == value) out.push_back(doc);
    return true;
  });
  return out;
}

// The SKU code beside the id, for the screens that show either.
void present_sku_code(json& record, const HookContext& ctx) {
  // When no material has the record's skuId, the record gets no skuCode key at all, rather than an
  // empty one.
  if (auto m = ctx.store.get(kMaterials, ctx.scope, text_of(record, "skuId")))
    record["skuCode"] = m->value("skuCode", "");
}

// Stock-cycle settings, stored one document per row and keyed to a product by skuId. They are
// listed as a plain array of up to 1000 per page and can be filtered by exact skuId.
CollectionDecl stock_cycles() {
  CollectionDecl decl;
  decl.name = kStockCycles;
  decl.path = "/vezade/material/stock-cycle";
  decl.idPrefix = "sc-";
  decl.shape = ListShape::Array;
  decl.maxPageSize = 1000;
  decl.filters = {{"skuId", {}, Match::Exact}};
  decl.required = {"skuId"};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    // On update, a body skuId that differs from the stored one is refused. A body without skuId
    // keeps the stored value. The product's existence is checked only on create.
    if (existing && body.contains("skuId") && text_of(body, "skuId") != text_of(*existing, "skuId"))
      throw ApiError(400, "库存周期的 SKU 不能修改");
    if (!existing) require_material(ctx.store, ctx.scope, text_of(body, "skuId"));
    // When given, cycleDays must be at least 1 and alertDays at least 0.
    require_number(body, "cycleDays", 1);
    require_number(body, "alertDays", 0);
  };
  decl.compute = [](json& record, const HookContext&) {
    // Defaults are applied after validation. cycleDays becomes 30 when it is absent or null.
    // warehouseId is filled only when the key is absent, so an explicit null stays null.
    if (!is_filled(record, "cycleDays")) record["cycleDays"] = 30;
    if (!record.contains("warehouseId")) record["warehouseId"] = "";
  };
  decl.present = present_sku_code;
  return decl;
}

// One declaration per SKU; its SKU is fixed once created.
CollectionDecl declarations() {
  // Customs declarations use the same array listing and skuId filter as the stock cycles.
  CollectionDecl decl;
  decl.name = kDeclarations;
  decl.path = "/vezade/assembly-template/customs/declarations";
  decl.idPrefix = "cd-";
  decl.shape = ListShape::Array;
  decl.maxPageSize = 1000;
  decl.filters = {{"skuId", {}, Match::Exact}};
  decl.required = {"skuId"};
  decl.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    if (existing) {
      if (body.contains("skuId") && text_of(body, "skuId") != text_of(*existing, "skuId"))
        throw ApiError(400, "报关资料的 SKU 不能修改");
    } else {
      const std::string sku = text_of(body, "skuId");
      require_material(ctx.store, ctx.scope, sku);
      // The duplicate check scans every declaration in the scope for this skuId and answers 409 on
      // a hit. Because an update cannot change skuId, the rule of one declaration per SKU holds
      // for every row that passes through these hooks.
      if (!rows_where(ctx.store, kDeclarations, ctx.scope, "skuId", sku).empty())
        throw ApiError(409, "该 SKU 已有报关资料");
    }
    // When given, the declared value and both weights must be non-negative numbers.
    for (const char* key : {"declaredValue", "netWeightKg", "grossWeightKg"})
      require_number(body, key, 0);
  };
  decl.compute = [](json& record, const HookContext&) {
    // The currency becomes USD whenever declaredCurrency reads as empty text.
    if (text_of(record, "declaredCurrency").empty()) record["declaredCurrency"] = "USD";
  };
  decl.present = present_sku_code;
  return decl;
}

// Upper-cases each byte, passing it through unsigned char, and then trims spaces at both ends.
// Only ' ' is trimmed, not tabs. For example, " us " becomes "US". A string of only spaces ends up
// empty: find_first_not_of gives npos, the first erase clears the string, and the second erase
// then erases from 0.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The material's rows of one sub-table, oldest first.
json sub_rows(const Store& store, const char* collection, const std::string& scope,
              const std::string& material) {
  // rows_where keeps the scan order, and reversing it gives the oldest-first order that the
  // comment above promises.
  auto rows = rows_where(store, collection, scope, "materialId", material);
  std::reverse(rows.begin(), rows.end());
  return json(rows);
}

// GET, POST and DELETE of one per-product sub-table; `shape` checks and completes an addition and
// may name a row it replaces.
void sub_table(App& app, const std::string& name, const char* collection, const char* prefix,
               std::function<std::string(json&, const Store&, const std::string&)> shape) {
  // The materialId placeholder is shared by all three routes. DELETE appends the row id to it.
  const std::string base = "/vezade/material/{materialId}/" + name;
  // The handlers outlive this call. They capture app by reference and copy the collection and
  // prefix pointers, which point at the file's constants. They also copy the shape function.
  route(app, "GET", base, Access::Enterprise, Body::None, [&app, collection](Call& c) -> Reply {
    require_material(app.store, c.scope(), c.param("materialId"));
    return sub_rows(app.store, collection, c.scope(), c.param("materialId"));
  });
  route(app, "POST", base, Access::Enterprise, Body::Object,
        [&app, collection, prefix, shape](Call& c) -> Reply {
          const std::string material = c.param("materialId");
          require_material(app.store, c.scope(), material);
          // The stored row starts as a copy of the body. Any client id is dropped, and materialId
          // is forced from the path, so a body cannot file a row under another product.
          json row = c.body;
          row.erase("id");
          row["materialId"] = material;
          // shape must run after materialId is set, because shape_customs_item uses it to find
          // sibling rows. shape throws to reject the row. It returns an existing row id to
          // replace, or an empty string to insert.
          const std::string replaced = shape(row, app.store, c.scope());
          row["updatedAt"] = iso_now();
          // A replacement copies the row's keys into the existing document, which keeps that
          // document's id and createdAt, and answers with the id at the default status. A new row
          // gets createdAt equal to updatedAt and answers 201.
          if (!replaced.empty()) {
            app.store.update(collection, c.scope(), replaced, [&](json& doc) {
              for (auto& [key, value] : row.items()) doc[key] = value;
            });
            return json{{"id", replaced}};
          }
          row["createdAt"] = row["updatedAt"];
          auto id = app.store.insert(collection, c.scope(), "", prefix, row);
          return Reply(201, json{{"id", *id}});
        });
  route(app, "DELETE", base + "/{id}", Access::Enterprise, Body::None,
        [&app, collection](Call& c) -> Reply {
          auto row = app.store.get(collection, c.scope(), c.param("id"));
          // A row that exists but belongs to another product answers 404, the same as a missing
          // row. This way the path's materialId limits what can be deleted.
          if (!row || text_of(*row, "materialId") != c.param("materialId"))
            throw ApiError(404, "记录不存在");
          app.store.remove(collection, c.scope(), c.param("id"));
          return Reply::none();
        });
}

// The supplier must be named and must exist in the scope's suppliers. amount and price must be
// non-negative, and the currency defaults to CNY. The function always returns an empty string, so
// each POST adds a new step row.
std::string shape_step(json& row, const Store& store, const std::string& scope) {
  const std::string supplier = text_of(row, "supplierId");
  if (supplier.empty() || !store.get("suppliers", scope, supplier))
    throw ApiError(400, "请选择供应商");
  require_number(row, "amount", 0);
  require_number(row, "price", 0);
  if (text_of(row, "currency").empty()) row["currency"] = "CNY";
  return {};
}

// A second item for the same country replaces the first.
std::string shape_customs_item(json& row, const Store& store, const std::string& scope) {
  // The country is normalised before it is stored and before it is compared. For example, a POST
  // with "us " becomes "US" and matches an existing "US" row.
  const std::string country = upper(text_of(row, "country"));
  if (country.empty()) throw ApiError(400, "请填写国家");
  row["country"] = country;
  // When given, fee, taxRate and unitWeight must be non-negative numbers.
  for (const char* key : {"fee", "taxRate", "unitWeight"}) require_number(row, key, 0);
  if (text_of(row, "currency").empty()) row["currency"] = "CNY";
  // Only rows of the same product are searched. The first one with the same country is returned
  // for the route to merge into, so the POST answers with that row's id instead of inserting a new
  // row.
  for (const auto& other :
       rows_where(store, kCustomsItems, scope, "materialId", text_of(row, "materialId"))) {
    if (text_of(other, "country") == country) return text_of(other, "id");
  }
  return {};
}

// The leaf tags of the tag tree by id.
void collect_tags(const json& node, std::map<std::string, json>& out) {
  // A node at level 1 or deeper with no children, or with non-array children, is a leaf and is
  // stored by its id. A level-0 node always descends into its children. A later leaf with the same
  // id overwrites an earlier one.
  const json children = node.value("children", json::array());
  if (node.value("level", 0) >= 1 && (!children.is_array() || children.empty())) {
    out[text_of(node, "id")] = node;
  } else if (children.is_array()) {
    for (const auto& child : children) collect_tags(child, out);
  }
}

// Builds the editor bundle from the material plus scans of tags, assembly templates, supplier
// offers and tiers. Each list is an empty array when nothing matches.
json material_info(const Store& store, const std::string& scope, const json& material) {
  const std::string id = text_of(material, "id");
  std::map<std::string, json> tags;
  // All tag groups in the scope are flattened before the lookups. A tag id with no leaf is still
  // listed, with an empty name and colour.
  store.scan("material_tags", scope, [&](const json& group) {
    collect_tags(group, tags);
    return true;
  });
  json tag_list = json::array();
  for (const auto& tag_id : material.value("tagIds", json::array())) {
    if (!tag_id.is_string()) continue;
    auto tag = tags.find(tag_id.get<std::string>());
    tag_list.push_back({{"tagId", tag_id},
                        {"tagName", tag == tags.end() ? "" : text_of(tag->second, "tagName")},
                        {"tagColor", tag == tags.end() ? "" : text_of(tag->second, "tagColor")}});
  }
  // Gives an empty code for a child SKU that has no material.
  auto code_of = [&](const std::string& sku) {
    auto m = store.get(kMaterials, scope, sku);
    return m ? m->value("skuCode", "") : std::string();
  };
  json assembly = json::array();
  // The assembly template is read under the material's own id. A line's quantity defaults to 1 and
  // its wastePct to 0.
  if (auto tpl = store.get("assembly_templates", scope, id)) {
    for (const auto& line : tpl->value("lines", json::array())) {
      const std::string child = text_of(line, "childSkuId");
      assembly.push_back({{"childSkuId", child},
                          {"childSkuCode", code_of(child)},
                          {"quantity", line.value("quantity", json(1))},
                          {"wastePct", line.value("wastePct", json(0))}});
    }
  }
  json consumables = json::array();
  for (const auto& line : material.value("consumables", json::array())) {
    const std::string child = text_of(line, "childSkuId");
    json out{{"childSkuId", child},
             {"childSkuCode", code_of(child)},
             {"quantity", line.value("quantity", json(1))}};
    // Unlike assembly lines, a consumable gets wastePct only when its stored line has one.
    if (line.contains("wastePct")) out["wastePct"] = line["wastePct"];
    consumables.push_back(out);
  }
  json suppliers = json::array(), steps = json::array();
  auto offers = rows_where(store, "suppliers_skus", scope, "skuId", id);
  // Reverses the scan order, giving oldest-first offers, the same way sub_rows does.
  std::reverse(offers.begin(), offers.end());
  for (const auto& offer : offers) {
    auto tiers = rows_where(store, "suppliers_tiers", scope, "relationId", text_of(offer, "id"));
    // A tier without minQty sorts as 0. The stable sort keeps the scan order among equal minimums.
    std::stable_sort(tiers.begin(), tiers.end(), [](const json& a, const json& b) {
      return a.value("minQty", 0.0) < b.value("minQty", 0.0);
    });
    json tier_list = json::array();
    for (const auto& tier : tiers) {
      tier_list.push_back({{"id", text_of(tier, "id")},
                           {"minQty", tier.value("minQty", json(0))},
                           {"maxQty", tier.value("maxQty", json(nullptr))},
                           {"unitPrice", tier.value("unitPrice", json(0))}});
    }
    const bool is_default = offer.value("isDefault", false);
    // steps takes the tiers of every default offer, and of any offer met while steps is still
    // empty. For example, with offers A (not default, two tiers) and then B (default), the result
    // is B's tiers. If A had no tiers and a later non-default offer C had some, C's tiers would
    // fill the still-empty steps.
    if (is_default || steps.empty()) steps = tier_list;
    suppliers.push_back({{"id", text_of(offer, "id")},
                         {"supplierId", text_of(offer, "supplierId")},
                         {"unitPrice", offer.value("unitPrice", json(nullptr))},
                         {"moq", offer.value("moq", json(nullptr))},
                         {"deliveryCycleDays", offer.value("deliveryCycleDays", json(nullptr))},
                         {"isDefault", is_default},
                         {"tiers", tier_list}});
  }
  json steps_out = json::array();
  // The step prices drop the tier ids, while supplierList keeps them.
  for (auto tier : steps) {
    tier.erase("id");
    steps_out.push_back(tier);
  }
  json parents = json::array();
  // Every template is scanned, and one parent entry is added per matching line. A template that
  // lists this product twice therefore yields two entries.
  store.scan("assembly_templates", scope, [&](const json& tpl) {
    for (const auto& line : tpl.value("lines", json::array())) {
      if (text_of(line, "childSkuId") != id) continue;
      parents.push_back({{"parentSkuId", text_of(tpl, "parentSkuId")},
                         {"parentSkuCode", code_of(text_of(tpl, "parentSkuId"))},
                         {"quantity", line.value("quantity", json(1))}});
    }
    return true;
  });
  json record = material;
  // The bulky groups are removed from the material copy and returned at the top level instead.
  // Each dimension group defaults to an empty object there.
  for (const char* key : {"consumables", "itemDim", "packageDim", "cartonDim"}) record.erase(key);
  return json{{"material", record},
              {"tagList", tag_list},
              {"assemblyList", assembly},
              {"consumableList", consumables},
              {"supplierList", suppliers},
              {"stepWisePrice", steps_out},
              {"customs", material.value("customsFiles", json::array())},
              {"parentList", parents},
              {"itemDim", material.value("itemDim", json::object())},
              {"packageDim", material.value("packageDim", json::object())},
              {"cartonDim", material.value("cartonDim", json::object())}};
}

// The filled dimensions of one group, checked.
json dims_of(const json& source, bool with_per_carton) {
  // Each key is checked before it is copied, so a bad value throws before the caller has written
  // anything. Only filled keys are copied, and perCarton is accepted only for the carton group.
  json dims = json::object();
  for (const char* key : kDimKeys) {
    require_number(source, key, 0);
    if (is_filled(source, key)) dims[key] = source[key];
  }
  if (with_per_carton) {
    require_number(source, "perCarton", 0);
    if (is_filled(source, "perCarton")) dims["perCarton"] = source["perCarton"];
  }
  return dims;
}

}  // namespace

std::vector<CollectionDecl> product_record_collections() {
  // Only these two collections get generic routes. The stepwise and customs-item sub-tables are
  // served by sub_table alone.
  return {stock_cycles(), declarations()};
}

void add_product_record_routes(App& app) {
  route(app, "GET", "/vezade/material/getMaterialInfo", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          // A missing id answers 400, and an id with no material answers 404.
          const std::string id = c.query("id");
          if (id.empty()) throw ApiError(400, "缺少参数 id");
          auto material = app.store.get(kMaterials, c.scope(), id);
          if (!material) throw ApiError(404, "产品不存在：" + id);
          return material_info(app.store, c.scope(), *material);
        });

  // Each entry sets the product's item dimensions; `packageDim` and `cartonDim` (with
  // `perCarton`) set those groups. Every entry is checked before any is written.
  route(app, "POST", "/vezade/material/copyDimsForProduct", Access::Enterprise, Body::Json,
        [&app](Call& c) -> Reply {
          // The first pass checks every entry and collects the changes. The second pass writes
          // them, so a bad entry anywhere leaves every product unchanged.
          if (!c.body.is_array() || c.body.empty()) throw ApiError(400, "尺寸列表必须是非空数组");
          std::vector<std::pair<std::string, json>> changes;
          for (const auto& entry : c.body) {
            if (!entry.is_object()) throw ApiError(400, "尺寸条目必须是对象");
            // scalar_text lets a numeric skuId match. A missing skuId becomes an empty id, which
            // fails the lookup with 404.
            const std::string sku = scalar_text(entry.value("skuId", json("")));
            if (!app.store.get(kMaterials, c.scope(), sku))
              throw ApiError(404, "产品不存在：" + sku);
            // The entry's own top-level keys form the item group, and itemDim is always part of
            // the change, even when it is empty. A packageDim or cartonDim that is not an object
            // is ignored.
            json change{{"itemDim", dims_of(entry, false)}};
            if (entry.contains("packageDim") && entry["packageDim"].is_object())
              change["packageDim"] = dims_of(entry["packageDim"], false);
            if (entry.contains("cartonDim") && entry["cartonDim"].is_object())
              change["cartonDim"] = dims_of(entry["cartonDim"], true);
            changes.emplace_back(sku, change);
          }
          for (const auto& [sku, change] : changes) {
            // The write's result is ignored, because the first pass already found each material.
            app.store.update(kMaterials, c.scope(), sku, [&](json& doc) {
              for (const auto& [key, dims] : change.items()) {
                // Merges rather than replaces. A stored group that is not an object is reset
                // first. For example, a stored itemDim of {lengthCm:10, weightKg:2} updated with
                // {lengthCm:12} becomes {lengthCm:12, weightKg:2}. Null entries are never copied,
                // so they cannot clear a value.
                json merged = doc.value(key, json::object());
                if (!merged.is_object()) merged = json::object();
                for (const auto& [k, v] : dims.items()) merged[k] = v;
                doc[key] = merged;
              }
            });
          }
          // The count is the number of entries, so a SKU listed twice counts twice and is written
          // twice.
          return json{{"updated", changes.size()}};
        });

  // Supplier step rows always add new rows. Customs items replace the row for the same country.
  sub_table(app, "supplier-stepwise", kStepwise, "sw-", shape_step);
  sub_table(app, "customs-items", kCustomsItems, "ci-", shape_customs_item);
}

}  // namespace velmor::sandbox
