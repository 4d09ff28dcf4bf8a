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
#include "http_util.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kMaterials = "materials";
constexpr const char* kTags = "material_tags";
constexpr const char* kXlsxType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

const std::set<std::string>& material_kinds() {
  static const std::set<std::string> kinds = {"single", "assembly", "semi_finished", "package"};
  return kinds;
}

// Write-body names and the stored names they fill (the picker's short form reads the former).
constexpr std::array<std::pair<const char*, const char*>, 3> kAliases = {
    {{"sku", "skuCode"}, {"productName", "skuName"}, {"asin", "sellerSku"}}};

std::string text_of(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool is_deleted(const json& doc) {
  auto it = doc.find("deletedAt");
  return it != doc.end() && !it->is_null();
}

std::optional<json> find_by_sku(const Store& store, const std::string& scope,
                                const std::string& sku) {
  std::optional<json> hit;
  store.scan(kMaterials, scope, [&](const json& doc) {
    if (text_of(doc, "skuCode") == sku) hit = doc;
    return !hit;
  });
  return hit;
}

CollectionSpec materials() {
  CollectionSpec spec;
  spec.name = kMaterials;
  spec.path = "/vezade/material";
  spec.idPrefix = "m-";
  spec.shape = ListShape::Rows;
  spec.filters = {
      {"search", {"skuCode", "skuName", "sellerSku", "remark", "brand"}, Match::Contains},
      {"brand", {}, Match::Contains},
      {"materialKind", {}, Match::Exact}};
  spec.required = {"sku"};
  spec.canDelete = false;  // products are soft-deleted through deleteData
  spec.validate = [](const json& body, const json* existing, const HookContext& ctx) {
    for (const char* key : {"sku", "productName", "asin", "upc", "brand", "specification",
                            "materialKind", "purchaseUrl", "remark"}) {
      if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
        throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
      }
    }
    for (const char* key : {"pkgQty", "assemblyTimeMinutes"}) {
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
      if (sku->empty()) throw ApiError(400, "SKU 不能为空");
      auto same = find_by_sku(ctx.store, ctx.scope, *sku);
      if (same && (!existing || same->value("id", "") != existing->value("id", ""))) {
        throw ApiError(409, "SKU 已存在：" + *sku);
      }
    }
  };
  spec.compute = [](json& record, const HookContext&) {
    for (const auto& [write, stored] : kAliases) {
      if (record.contains(write)) record[stored] = record[write];
      if (record.contains(stored)) record[write] = record[stored];
    }
    if (!record.contains("deletedAt")) record["deletedAt"] = nullptr;
    if (!record.contains("materialKind")) record["materialKind"] = "single";
    if (!record.contains("isSmallLight")) record["isSmallLight"] = false;
    if (!record.contains("tagIds")) record["tagIds"] = json::array();
  };
  return spec;
}

// The list rows without the per-product sub-tables the pop-overs load on their own.
json list_row(json doc) {
  for (const char* key :
       {"stepPrices", "suppliers", "inventory", "itemDim", "tagIds", "consumables"})
    doc.erase(key);
  return doc;
}

// --- workbooks --------------------------------------------------------------------------------

std::uint32_t crc32(const std::string& data) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : data) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
std::uint32_t get16(const std::string& in, std::size_t at) {
  return static_cast<unsigned char>(in[at]) | (static_cast<unsigned char>(in[at + 1]) << 8);
}
std::uint32_t get32(const std::string& in, std::size_t at) {
  return get16(in, at) | (get16(in, at + 2) << 16);
}

std::string stored_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, central;
  for (const auto& [name, data] : entries) {
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = crc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0);  // flags
    put16(out, 0);  // stored
    put16(out, 0);
    put16(out, 0x21);  // 1980-01-01
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, static_cast<std::uint32_t>(name.size()));
    put16(out, 0);
    out += name;
    out += data;
    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0x21);
    put32(central, crc);
    put32(central, size);
    put32(central, size);
    put16(central, static_cast<std::uint32_t>(name.size()));
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central += name;
  }
  const auto central_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, central_offset);
  put16(out, 0);
  return out;
}

std::string xml_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string xml_unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    static const std::array<std::pair<const char*, char>, 5> kEntities = {
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
    bool matched = false;
    for (const auto& [entity, ch] : kEntities) {
      if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
        out += ch;
        i += std::char_traits<char>::length(entity) - 1;
        matched = true;
        break;
      }
    }
    if (!matched) out += '&';
  }
  return out;
}

std::string column_name(std::size_t index) {
  std::string name;
  for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

const SheetRows& template_rows() {
  static const SheetRows rows = {{"SKU", "Product Name", "Seller SKU", "UPC", "Brand",
                                  "Specification", "Material Type", "Package Quantity",
                                  "Purchase URL", "Remark"}};
  return rows;
}

json product_from_cells(const std::vector<std::string>& cells) {
  static const std::array<const char*, 10> keys = {
      "sku",           "productName",  "asin",   "upc",         "brand",
      "specification", "materialKind", "pkgQty", "purchaseUrl", "remark"};
  json body = json::object();
  for (std::size_t i = 0; i < keys.size() && i < cells.size(); ++i) {
    if (cells[i].empty()) continue;
    if (std::string(keys[i]) == "pkgQty") {
      char* end = nullptr;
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
  return json::array({text_of(doc, "skuCode"), text_of(doc, "skuName"), text_of(doc, "sellerSku"),
                      text_of(doc, "upc"), text_of(doc, "brand"), text_of(doc, "specification"),
                      text_of(doc, "materialKind"),
                      doc.contains("pkgQty") ? scalar_text(doc["pkgQty"]) : std::string(),
                      text_of(doc, "purchaseUrl"), text_of(doc, "remark")});
}

// --- helpers of the action endpoints -----------------------------------------------------------

json require_array(const json& body, const char* what) {
  if (!body.is_array()) throw ApiError(400, std::string(what) + " 必须是数组");
  return body;
}

std::string id_of(const json& value, const char* what) {
  if (value.is_string() && !value.get<std::string>().empty()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  throw ApiError(400, std::string(what) + " 必须是产品 id");
}

void require_material(const Store& store, const std::string& scope, const std::string& id) {
  if (!store.get(kMaterials, scope, id)) throw ApiError(404, "产品不存在：" + id);
}

json tag_tree(const Store& store, const std::string& scope) {
  json groups = json::array();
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
  if (node.value("level", 0) >= 1 && (!children.is_array() || children.empty())) {
    out[text_of(node, "id")] = node;
    return;
  }
  if (children.is_array())
    for (const auto& child : children) collect_leaves(child, out);
}

std::map<std::string, json> tag_leaves(const Store& store, const std::string& scope) {
  std::map<std::string, json> leaves;
  for (const auto& group : tag_tree(store, scope)) collect_leaves(group, leaves);
  return leaves;
}

std::string join_ids(const json& ids) {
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
  static std::atomic<unsigned> counter{0};
  const std::string day = iso_now().substr(0, 10);
  std::string date;
  for (char c : day)
    if (c != '-') date += c;
  for (;;) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u", ++counter % 10000);
    std::string serial = "SKU" + date + buf;
    if (!find_by_sku(store, scope, serial)) return serial;
  }
}

}  // namespace

void send_workbook(httplib::Response& res, const SheetRows& rows, const std::string& file_name) {
  res.status = 200;
  res.set_header("Content-Disposition", "attachment; filename=\"" + file_name + "\"");
  res.set_content(xlsx_workbook(rows), kXlsxType);
}

bool ends_with_ci(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
        suffix[i])
      return false;
  }
  return true;
}

std::string xlsx_workbook(const SheetRows& rows) {
  const std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
  const std::string doc_rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string sheet = xml + "<worksheet xmlns=\"" + main_ns + "\"><sheetData>";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string row_no = std::to_string(r + 1);
    sheet += "<row r=\"" + row_no + "\">";
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      sheet += "<c r=\"" + column_name(c) + row_no +
               "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + xml_escape(rows[r][c]) +
               "</t></is></c>";
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  return stored_zip({
      {"[Content_Types].xml",
       xml + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "</Types>"},
      {"_rels/.rels", xml + "<Relationships xmlns=\"" + rel_ns +
                          "\"><Relationship Id=\"rId1\" Type=\"" + doc_rel +
                          "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", xml + "<workbook xmlns=\"" + main_ns + "\" xmlns:r=\"" + doc_rel +
                              "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       xml + "<Relationships xmlns=\"" + rel_ns + "\"><Relationship Id=\"rId1\" Type=\"" + doc_rel +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", sheet},
  });
}

SheetRows xlsx_rows(const std::string& file) {
  const std::string wanted = "xl/worksheets/sheet1.xml";
  std::string sheet;
  bool found = false;
  for (std::size_t at = 0; at + 30 <= file.size() && get32(file, at) == 0x04034b50;) {
    const std::uint32_t method = get16(file, at + 8);
    const std::uint32_t size = get32(file, at + 18);
    const std::uint32_t name_len = get16(file, at + 26);
    const std::uint32_t extra_len = get16(file, at + 28);
    const std::size_t data = at + 30 + name_len + extra_len;
    if (get16(file, at + 6) & 0x08 || data + size > file.size()) {
      throw std::runtime_error("工作簿格式无法读取");
    }
    if (file.compare(at + 30, name_len, wanted) == 0) {
      if (method != 0) throw std::runtime_error("工作簿为压缩格式，请使用导入模板另存");
      sheet = file.substr(data, size);
      found = true;
      break;
    }
    at = data + size;
  }
  if (!found) throw std::runtime_error("文件不是有效的 .xlsx 工作簿");
  SheetRows rows;
  for (std::size_t at = sheet.find("<row"); at != std::string::npos; at = sheet.find("<row", at)) {
    const std::size_t end = sheet.find("</row>", at);
    if (end == std::string::npos) break;
    std::vector<std::string> cells;
    for (std::size_t c = sheet.find("<c ", at); c != std::string::npos && c < end;
         c = sheet.find("<c ", c + 1)) {
      const std::size_t close = sheet.find("</c>", c);
      const std::size_t t = sheet.find("<t", c);
      std::string value;
      if (t != std::string::npos && t < close) {
        const std::size_t start = sheet.find('>', t) + 1;
        value = xml_unescape(sheet.substr(start, sheet.find("</t>", start) - start));
      }
      cells.push_back(value);
    }
    rows.push_back(std::move(cells));
    at = end;
  }
  return rows;
}

// Brands and categories as far as the product pickers need them.
CollectionSpec brands() {
  CollectionSpec spec;
  spec.name = "material_brands";
  spec.path = "/vezade/material/brands";
  spec.idPrefix = "br-";
  spec.shape = ListShape::Array;
  spec.required = {"brandName"};
  return spec;
}

CollectionSpec categories() {
  CollectionSpec spec;
  spec.name = "material_categories";
  spec.path = "/vezade/material-categories";
  spec.idPrefix = "cat-";
  spec.shape = ListShape::Array;
  spec.required = {"name"};
  return spec;
}

std::vector<CollectionSpec> products_collections() { return {materials(), brands(), categories()}; }

void add_product_routes(App& app) {
  const std::string base = std::string(kApiPrefix) + "/vezade/material";
  auto scope_of = [&app](RequestContext& ctx) {
    return app.authorize(ctx, Guard::Enterprise).orgId;
  };

  // The product list: soft-deleted rows only when asked for. POST takes its filters as a body
  // (the list page), GET as a query (the pickers' short form).
  static const CollectionSpec list_spec = materials();
  auto list = [&app, scope_of](RequestContext& ctx, bool from_body) {
    const std::string scope = scope_of(ctx);
    QueryParams params =
        from_body ? params_from_body(parse_object_body(ctx.req.body)) : QueryParams(ctx.req.params);
    auto flag = params.find("includeDeleted");
    const bool with_deleted = flag != params.end() && flag->second == "true";
    Paging paging = paging_for(ListShape::PagedRows, list_spec, params);
    const auto size = static_cast<std::size_t>(paging.pageSize);
    const std::size_t start = static_cast<std::size_t>(paging.page - 1) * size;
    json items = json::array();
    std::size_t total = 0;
    app.store.scan(kMaterials, scope, [&](const json& doc) {
      if (is_deleted(doc) && !with_deleted) return true;
      if (!record_matches(list_spec, doc, params)) return true;
      if (total >= start && items.size() < size) items.push_back(list_row(doc));
      ++total;
      return true;
    });
    send_json(ctx.res, 200, shape_list(ListShape::PagedRows, std::move(items), total, paging));
  };
  app.router.add("POST", base + "/list", [list](RequestContext& ctx) { list(ctx, true); });
  app.router.add("GET", base + "/list", [list](RequestContext& ctx) { list(ctx, false); });

  app.router.add("GET", base + "/getSerialNumber", [&app, scope_of](RequestContext& ctx) {
    send_json(ctx.res, 200, json{{"serial", serial_for(app.store, scope_of(ctx))}});
  });

  app.router.add("GET", base + "/deleteData", [&app, scope_of](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    const std::string id = ctx.query("id");
    if (id.empty()) throw ApiError(400, "缺少参数 id");
    auto done = app.store.update(kMaterials, scope, id, [](json& doc) {
      if (!is_deleted(doc)) doc["deletedAt"] = iso_now();
    });
    if (!done) throw ApiError(404, "产品不存在：" + id);
    send_json(ctx.res, 200, json{{"ok", true}});
  });

  app.router.add("GET", base + "/recoverData", [&app, scope_of](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    const std::string id = ctx.query("id");
    const std::string sku = ctx.query("sku");
    if (id.empty()) throw ApiError(400, "缺少参数 id");
    auto done = app.store.update(kMaterials, scope, id, [&](json& doc) {
      if (!sku.empty() && text_of(doc, "skuCode") != sku) {
        throw ApiError(400, "SKU 与产品不符：" + sku);
      }
      doc["deletedAt"] = nullptr;
    });
    if (!done) throw ApiError(404, "产品不存在：" + id);
    send_json(ctx.res, 200, json{{"ok", true}});
  });

  app.router.add("GET", base + "/getMaterialInventoryInfo", [&app, scope_of](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    const std::string sku = ctx.query("sku");
    if (sku.empty()) throw ApiError(400, "缺少参数 sku");
    auto doc = find_by_sku(app.store, scope, sku);
    if (!doc) throw ApiError(404, "产品不存在：" + sku);
    const std::string warehouse = ctx.query("warehouseId");
    json inventory = json::array();
    for (const auto& entry : doc->value("inventory", json::array())) {
      if (warehouse.empty() || text_of(entry, "warehouseId") == warehouse)
        inventory.push_back(entry);
    }
    send_json(ctx.res, 200,
              json{{"sku", sku},
                   {"inventoryList", inventory},
                   {"supplierList", doc->value("suppliers", json::array())},
                   {"itemDim", doc->value("itemDim", json::object())}});
  });

  app.router.add("GET", base + "/getWisePriceList", [&app, scope_of](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    auto doc = app.store.get(kMaterials, scope, ctx.query("mid"));
    if (!doc) throw ApiError(404, "产品不存在：" + ctx.query("mid"));
    send_json(ctx.res, 200, doc->value("stepPrices", json::array()));
  });

  app.router.add("GET", base + "/tags/tree", [&app, scope_of](RequestContext& ctx) {
    send_json(ctx.res, 200, tag_tree(app.store, scope_of(ctx)));
  });
  app.router.add("GET", base + "/tags/dict", [&app, scope_of](RequestContext& ctx) {
    json dict = json::array();
    for (const auto& [id, tag] : tag_leaves(app.store, scope_of(ctx))) {
      dict.push_back(json{{"id", id},
                          {"tagName", text_of(tag, "tagName")},
                          {"tagColor", text_of(tag, "tagColor")}});
    }
    send_json(ctx.res, 200, dict);
  });

  app.router.add("POST", base + "/getTagsIdsListByMsku", [&app, scope_of](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    json skus = require_array(parse_body(ctx.req.body), "SKU 列表");
    std::set<std::string> wanted;
    for (const auto& sku : skus) {
      if (sku.is_string()) wanted.insert(sku.get<std::string>());
    }
    json answer = json::object();
    app.store.scan(kMaterials, scope, [&](const json& doc) {
      const std::string sku = text_of(doc, "skuCode");
      if (wanted.count(sku)) answer[sku] = join_ids(doc.value("tagIds", json::array()));
      return true;
    });
    send_json(ctx.res, 200, answer);
  });

  app.router.add("GET", base + "/saveMaterialTags", [&app, scope_of](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    const std::string mid = ctx.query("mid");
    const auto leaves = tag_leaves(app.store, scope);
    json ids = json::array(), tags = json::array();
    const std::string text = ctx.query("ids");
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
    auto done = app.store.update(kMaterials, scope, mid, [&](json& doc) { doc["tagIds"] = ids; });
    if (!done) throw ApiError(404, "产品不存在：" + mid);
    send_json(ctx.res, 200, json{{"mid", mid}, {"tags", tags}});
  });

  app.router.add("POST", base + "/batchUpdatePrice", [&app, scope_of](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    json entries = require_array(parse_body(ctx.req.body), "价格列表");
    if (entries.empty()) throw ApiError(400, "至少选择一个产品");
    // Checked in full first so a bad entry changes nothing.
    std::vector<std::pair<std::string, double>> prices;
    for (const auto& entry : entries) {
      if (!entry.is_object()) throw ApiError(400, "价格条目必须是对象");
      const std::string id = id_of(entry.value("skuId", json()), "skuId");
      const json price = entry.value("unitPrice", json());
      if (!price.is_number() || !std::isfinite(price.get<double>()) || price.get<double>() <= 0) {
        throw ApiError(400, "unitPrice 必须是大于 0 的数字");
      }
      require_material(app.store, scope, id);
      prices.emplace_back(id, price.get<double>());
    }
    for (const auto& [id, price] : prices) {
      app.store.update(kMaterials, scope, id, [&, p = price](json& doc) {
        doc["costPrice"] = p;
        json suppliers = doc.value("suppliers", json::array());
        for (auto& s : suppliers) {
          if (s.value("isDefault", false)) s["unitPrice"] = p;
        }
        doc["suppliers"] = suppliers;
      });
    }
    send_json(ctx.res, 200, json{{"updated", prices.size()}});
  });

  app.router.add("POST", base + "/batchUpdateCons", [&app, scope_of](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    json body = parse_object_body(ctx.req.body);
    json ids = require_array(body.value("skuIds", json()), "skuIds");
    json lines = require_array(body.value("consumables", json()), "consumables");
    if (ids.empty()) throw ApiError(400, "至少选择一个产品");
    if (lines.empty()) throw ApiError(400, "至少填写一个辅料");
    json consumables = json::array();
    for (const auto& line : lines) {
      if (!line.is_object()) throw ApiError(400, "辅料条目必须是对象");
      const std::string child = id_of(line.value("childSkuId", json()), "childSkuId");
      const json qty = line.value("quantity", json());
      if (!qty.is_number() || qty.get<double>() <= 0) throw ApiError(400, "quantity 必须大于 0");
      json out{{"childSkuId", child}, {"quantity", qty}};
      if (line.contains("wastePct") && !line["wastePct"].is_null()) {
        if (!line["wastePct"].is_number() || line["wastePct"].get<double>() < 0)
          throw ApiError(400, "wastePct 必须是非负数");
        out["wastePct"] = line["wastePct"];
      }
      consumables.push_back(out);
    }
    std::vector<std::string> targets;
    for (const auto& id : ids) {
      targets.push_back(id_of(id, "skuIds"));
      require_material(app.store, scope, targets.back());
    }
    for (const auto& id : targets) {
      app.store.update(kMaterials, scope, id, [&](json& doc) { doc["consumables"] = consumables; });
    }
    send_json(ctx.res, 200, json{{"updated", targets.size()}});
  });

  app.router.add("POST", base + "/batchClearCons", [&app, scope_of](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    json ids = require_array(parse_body(ctx.req.body), "产品 id 列表");
    std::vector<std::string> targets;
    for (const auto& id : ids) {
      targets.push_back(id_of(id, "产品 id"));
      require_material(app.store, scope, targets.back());
    }
    for (const auto& id : targets) {
      app.store.update(kMaterials, scope, id,
                       [](json& doc) { doc["consumables"] = json::array(); });
    }
    send_json(ctx.res, 200, json{{"cleared", targets.size()}});
  });

  app.router.add("GET", base + "/import-template", [scope_of](RequestContext& ctx) {
    scope_of(ctx);
    send_workbook(ctx.res, template_rows(), "material-import-template.xlsx");
  });

  auto export_rows = [&app](const std::string& scope, bool with_deleted) {
    SheetRows rows = template_rows();
    app.store.scan(kMaterials, scope, [&](const json& doc) {
      if (is_deleted(doc) && !with_deleted) return true;
      std::vector<std::string> cells;
      for (const auto& cell : material_sheet_row(doc)) cells.push_back(cell.get<std::string>());
      rows.push_back(std::move(cells));
      return true;
    });
    return rows;
  };
  app.router.add("GET", base + "/export", [scope_of, export_rows](RequestContext& ctx) {
    send_workbook(ctx.res, export_rows(scope_of(ctx), false), "material-list.xlsx");
  });
  app.router.add("POST", base + "/downExcelRecords", [scope_of, export_rows](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    json body = parse_object_body(ctx.req.body);
    if (body.value("downtype", "") != "material") throw ApiError(400, "不支持的导出类型");
    send_workbook(ctx.res, export_rows(scope, true), "material-records.xlsx");
  });

  app.router.add("POST", base + "/uploadBaseInfoFile", [&app, scope_of](RequestContext& ctx) {
    const std::string scope = scope_of(ctx);
    if (!ctx.req.is_multipart_form_data() || !ctx.req.has_file("file")) {
      throw ApiError(400, "请以表单字段 file 上传文件");
    }
    const auto file = ctx.req.get_file_value("file");
    if (ends_with_ci(file.filename, ".xls")) {
      throw ApiError(400, "暂不支持 .xls，请另存为 .xlsx 后导入");
    }
    if (!ends_with_ci(file.filename, ".xlsx")) throw ApiError(400, "只接受 .xls / .xlsx 文件");
    SheetRows rows;
    try {
      rows = xlsx_rows(file.content);
    } catch (const std::runtime_error& e) {
      throw ApiError(400, e.what());
    }
    // Every row is checked before any is stored: a bad workbook imports nothing.
    std::vector<json> products;
    std::set<std::string> seen;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      json body = product_from_cells(rows[r]);
      if (body.empty()) continue;
      const std::string line = "第 " + std::to_string(r + 1) + " 行：";
      const std::string sku = text_of(body, "sku");
      if (sku.empty()) throw ApiError(400, line + "缺少 SKU");
      if (!seen.insert(sku).second || find_by_sku(app.store, scope, sku)) {
        throw ApiError(409, line + "SKU 已存在：" + sku);
      }
      const std::string kind = text_of(body, "materialKind");
      if (!kind.empty() && !material_kinds().count(kind)) {
        throw ApiError(400, line + "未知的产品类型：" + kind);
      }
      body["createdAt"] = body["updatedAt"] = iso_now();
      products.push_back(std::move(body));
    }
    static const CollectionSpec spec = materials();
    const Principal importer;
    HookContext hooks{importer, app.store, scope, app.accounts};
    for (auto& product : products) {
      spec.compute(product, hooks);
      app.store.insert(kMaterials, scope, "", spec.idPrefix, product);
    }
    send_json(ctx.res, 200, json{{"imported", products.size()}});
  });
}

}  // namespace velmor::sandbox
