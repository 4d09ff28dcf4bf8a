#include "resources.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

#include "http_util.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

const json* field_at(const json& record, const std::string& path) {
  const json* node = &record;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    std::string key =
        path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return node;
}

std::string lower_ascii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::optional<double> as_number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return v;
}

bool is_bare_date(const std::string& text) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-';
}

// -1, 0, 1 like strcmp, numerically when both sides are numbers.
int compare_values(const json& field, const std::string& value) {
  if (field.is_number()) {
    if (auto v = as_number(value)) {
      double f = field.get<double>();
      return f < *v ? -1 : (f > *v ? 1 : 0);
    }
  }
  std::string text = scalar_text(field);
  if (auto f = as_number(text), v = as_number(value); f && v) {
    return *f < *v ? -1 : (*f > *v ? 1 : 0);
  }
  return text.compare(value) < 0 ? -1 : (text.compare(value) > 0 ? 1 : 0);
}

bool value_matches(const json& field, const Filter& filter, const std::string& value) {
  if (field.is_array()) {
    for (const auto& item : field) {
      if (value_matches(item, filter, value)) return true;
    }
    return false;
  }
  switch (filter.match) {
    case Match::Exact:
      return scalar_text(field) == value;
    case Match::Contains:
      return lower_ascii(scalar_text(field)).find(lower_ascii(value)) != std::string::npos;
    case Match::AtLeast:
      return compare_values(field, value) >= 0;
    case Match::AtMost: {
      if (is_bare_date(value) && field.is_string()) {
        return field.get_ref<const std::string&>().substr(0, 10) <= value;
      }
      return compare_values(field, value) <= 0;
    }
    case Match::OneOf: {
      std::string text = scalar_text(field);
      std::size_t start = 0;
      while (start <= value.size()) {
        std::size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        if (value.compare(start, comma - start, text) == 0) return true;
        start = comma + 1;
      }
      return false;
    }
  }
  return false;
}

int parse_positive(const std::string& text, const char* key) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) {
    throw ApiError(400, std::string("查询参数 ") + key + " 必须是正整数");
  }
  return value;
}

std::string first_value(const QueryParams& query, const std::string& key) {
  auto it = query.find(key);
  return it == query.end() ? std::string() : it->second;
}

}  // namespace

std::string iso_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

bool record_matches(const CollectionSpec& spec, const json& record, const QueryParams& query) {
  for (const Filter& filter : spec.filters) {
    std::string value = first_value(query, filter.key);
    if (value.empty()) continue;  // empty filters are left out by clients; treat them as absent
    bool any = false;
    const std::vector<std::string> own{filter.key};
    for (const auto& name : filter.fields.empty() ? own : filter.fields) {
      const json* field = field_at(record, name);
      if (field && !field->is_null() && value_matches(*field, filter, value)) {
        any = true;
        break;
      }
    }
    if (!any) return false;
  }
  return true;
}

Paging paging_for(ListShape shape, const CollectionSpec& spec, const QueryParams& query) {
  Paging paging;
  std::string page = first_value(query, "page");
  std::string size = first_value(query, "pageSize");
  if (shape != ListShape::PagedRows && page.empty() && size.empty()) return paging;
  paging.page = page.empty() ? 1 : parse_positive(page, "page");
  paging.pageSize = size.empty() ? spec.defaultPageSize : parse_positive(size, "pageSize");
  if (paging.pageSize > spec.maxPageSize) paging.pageSize = spec.maxPageSize;
  return paging;
}

QueryParams params_from_body(const json& body) {
  QueryParams params;
  for (auto& [key, value] : body.items()) {
    if (value.is_array()) {
      std::string joined;
      for (const auto& v : value) joined += (joined.empty() ? "" : ",") + scalar_text(v);
      params.emplace(key, joined);
    } else if (!value.is_object()) {
      params.emplace(key, scalar_text(value));
    }
  }
  return params;
}

json shape_list(ListShape shape, json items, std::size_t total, const Paging& paging) {
  switch (shape) {
    case ListShape::Array:
      return items;
    case ListShape::Data:
      return json{{"data", std::move(items)}, {"total", total}};
    case ListShape::Rows:
    case ListShape::PagedRows: {
      json out{{"rows", std::move(items)}, {"total", total}};
      if (paging.pageSize > 0) {
        out["page"] = paging.page;
        out["pageSize"] = paging.pageSize;
      }
      return out;
    }
  }
  return items;
}

void apply_action(const CollectionSpec& spec, json& record, const std::string& name) {
  for (const Action& action : spec.actions) {
    if (action.name != name) continue;
    std::string current =
        record.contains(spec.statusField) ? scalar_text(record[spec.statusField]) : std::string();
    bool allowed = action.from.empty();
    for (const auto& from : action.from) allowed = allowed || from == current;
    if (!allowed) {
      throw ApiError(409, "当前状态（" + (current.empty() ? std::string("无") : current) +
                              "）不允许执行此操作：" + name);
    }
    if (!action.to.empty()) record[spec.statusField] = action.to;
    return;
  }
  throw ApiError(404, "未知操作：" + name);
}

std::string scope_for(const CollectionSpec&, const Principal& principal) { return principal.orgId; }

namespace {

void check_required(const CollectionSpec& spec, const json& body) {
  for (const auto& key : spec.required) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null() ||
        (it->is_string() && it->get_ref<const std::string&>().empty())) {
      throw ApiError(400, "缺少字段 " + key);
    }
  }
}

}  // namespace

void mount_collection(Router& router, Store& store, const Accounts& accounts,
                      const Authorizer& authorize, const CollectionSpec& spec,
                      const std::string& api_prefix) {
  const std::string base = api_prefix + spec.path;
  const std::string item = base + "/{id}";

  std::vector<ListRoute> lists = spec.lists;
  if (lists.empty()) lists.push_back(ListRoute{"GET", "", spec.shape, false});
  for (const ListRoute& list : lists) {
    router.add(list.method, base + list.suffix,
               [&store, &accounts, authorize, spec, list](RequestContext& ctx) {
                 Principal who = authorize(ctx, spec.guard);
                 QueryParams params = ctx.req.params;
                 if (list.filtersInBody) params = params_from_body(parse_object_body(ctx.req.body));
                 for (const auto& [key, value] : ctx.params) {
                   params.erase(key);
                   params.emplace(key, value);
                 }
                 Paging paging = paging_for(list.shape, spec, params);
                 // Copy only what the answer shows; counting the rest is enough for `total`.
                 const std::size_t size = static_cast<std::size_t>(paging.pageSize);
                 const std::size_t start =
                     size > 0 ? static_cast<std::size_t>(paging.page - 1) * size : 0;
                 json items = json::array();
                 std::size_t total = 0;
                 store.scan(spec.name, scope_for(spec, who), [&](const json& doc) {
                   if (record_matches(spec, doc, params)) {
                     if (total >= start && (size == 0 || items.size() < size)) items.push_back(doc);
                     ++total;
                   }
                   return true;
                 });
                 if (spec.present) {
                   const std::string scope = scope_for(spec, who);
                   HookContext hooks{who, store, scope, accounts};
                   for (json& record : items) spec.present(record, hooks);
                 }
                 send_json(ctx.res, 200, shape_list(list.shape, std::move(items), total, paging));
               });
  }

  router.add("GET", item, [&store, &accounts, authorize, spec](RequestContext& ctx) {
    Principal who = authorize(ctx, spec.guard);
    const std::string scope = scope_for(spec, who);
    auto doc = store.get(spec.name, scope, ctx.param("id"));
    if (!doc) throw ApiError(404, "记录不存在");
    if (spec.present) spec.present(*doc, HookContext{who, store, scope, accounts});
    send_json(ctx.res, 200, *doc);
  });

  if (spec.canCreate) {
    router.add("POST", base, [&store, &accounts, authorize, spec](RequestContext& ctx) {
      Principal who = authorize(ctx, spec.guard);
      json body = parse_object_body(ctx.req.body);
      const std::string scope = scope_for(spec, who);
      HookContext hooks{who, store, scope, accounts};
      check_required(spec, body);
      if (spec.validate) spec.validate(body, nullptr, hooks);
      std::string id;
      if (auto it = body.find(spec.idField); it != body.end() && !it->is_null()) {
        if (!it->is_string() && !it->is_number_integer()) {
          throw ApiError(400, "字段 " + spec.idField + " 必须是文本");
        }
        id = scalar_text(*it);
      }
      if (!spec.initialStatus.empty() && !body.contains(spec.statusField)) {
        body[spec.statusField] = spec.initialStatus;
      }
      if (spec.timestamps) body["createdAt"] = body["updatedAt"] = iso_now();
      if (spec.compute) spec.compute(body, hooks);
      auto stored = store.insert(spec.name, scope, id, spec.idPrefix, body, spec.idField);
      if (!stored) throw ApiError(409, "记录已存在：" + id);
      if (spec.afterWrite) spec.afterWrite(*store.get(spec.name, scope, *stored), hooks);
      send_json(ctx.res, 201, *store.get(spec.name, scope, *stored));
    });
  }

  if (spec.canUpdate) {
    router.add("PATCH", item, [&store, &accounts, authorize, spec](RequestContext& ctx) {
      Principal who = authorize(ctx, spec.guard);
      json body = parse_object_body(ctx.req.body);
      const std::string scope = scope_for(spec, who);
      HookContext hooks{who, store, scope, accounts};
      body.erase(spec.idField);
      // Checked outside the store lock so the hook may read other records.
      if (spec.validate) {
        auto current = store.get(spec.name, scope, ctx.param("id"));
        if (!current) throw ApiError(404, "记录不存在");
        spec.validate(body, &*current, hooks);
      }
      auto updated = store.update(spec.name, scope, ctx.param("id"), [&](json& record) {
        for (auto& [key, value] : body.items()) record[key] = value;
        if (spec.timestamps) record["updatedAt"] = iso_now();
        if (spec.compute) spec.compute(record, hooks);
      });
      if (!updated) throw ApiError(404, "记录不存在");
      if (spec.afterWrite) {
        spec.afterWrite(*updated, hooks);
        updated = store.get(spec.name, scope, ctx.param("id")).value_or(*updated);
      }
      send_json(ctx.res, 200, *updated);
    });
  }

  if (spec.canDelete) {
    router.add("DELETE", item, [&store, &accounts, authorize, spec](RequestContext& ctx) {
      Principal who = authorize(ctx, spec.guard);
      const std::string scope = scope_for(spec, who);
      if (spec.beforeDelete) {
        auto current = store.get(spec.name, scope, ctx.param("id"));
        if (!current) throw ApiError(404, "记录不存在");
        spec.beforeDelete(*current, HookContext{who, store, scope, accounts});
      }
      if (!store.remove(spec.name, scope, ctx.param("id"))) {
        throw ApiError(404, "记录不存在");
      }
      send_no_content(ctx.res);
    });
  }

  for (const Action& action : spec.actions) {
    // Actions with a `before` effect are serialised, so the effect and the save see one state.
    auto serial = std::make_shared<std::mutex>();
    router.add("POST", item + "/" + action.name,
               [&store, &accounts, authorize, spec, action, serial](RequestContext& ctx) {
                 Principal who = authorize(ctx, spec.guard);
                 json body = parse_object_body(ctx.req.body);
                 const std::string scope = scope_for(spec, who);
                 HookContext hooks{who, store, scope, accounts};
                 std::unique_lock<std::mutex> lock(*serial, std::defer_lock);
                 if (action.before) {
                   lock.lock();
                   auto current = store.get(spec.name, scope, ctx.param("id"));
                   if (!current) throw ApiError(404, "记录不存在");
                   json checked = *current;
                   apply_action(spec, checked, action.name);
                   action.before(*current, body, hooks);
                 }
                 auto updated = store.update(spec.name, scope, ctx.param("id"), [&](json& record) {
                   apply_action(spec, record, action.name);
                   if (spec.onAction) spec.onAction(record, action.name, body, hooks);
                   if (spec.timestamps) record["updatedAt"] = iso_now();
                   if (spec.compute) spec.compute(record, hooks);
                 });
                 if (!updated) throw ApiError(404, "记录不存在");
                 if (action.after) action.after(*updated, body, hooks);
                 auto fresh = store.get(spec.name, scope, ctx.param("id"));
                 send_json(ctx.res, 200, fresh ? *fresh : *updated);
               });
  }
}

}  // namespace velmor::sandbox
