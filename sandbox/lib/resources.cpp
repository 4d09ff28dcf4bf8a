/*
 * Serves the generic endpoints that a CollectionDecl describes, using the document store.
 * mount_collection registers the list, item, create, update, delete and action routes. Each
 * handler authorizes the caller and takes the record scope from the principal through scope_for,
 * so every read and write stays inside the caller's organization. A list request merges query,
 * body and path values into one QueryParams, picks a page with paging_for, keeps the records that
 * pass record_matches and wraps them with shape_list. A create runs its steps in a fixed order:
 * required fields, validate, defaults and timestamps, compute, insert, afterWrite, then a fresh
 * read for the answer.
 */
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

// Walks a dotted path such as "a.b" one object level per segment. It returns nullptr as soon as a
// level is not an object or lacks the key, so a missing or non-object parent never throws.
const json* field_at(const json& record, const std::string& path) {
  const json* node = &record;
  std::size_t start = 0;
  // The final segment has no dot, so `dot` is npos; the break after it is what ends the loop.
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

// Accepts text only when strtod consumes all of it. "12" gives 12, while "12a" and "" give
// nullopt, so such text falls back to a text comparison.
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
  // A numeric field compares numerically whenever the query value parses as a number.
  if (field.is_number()) {
    if (auto v = as_number(value)) {
      double f = field.get<double>();
      return f < *v ? -1 : (f > *v ? 1 : 0);
    }
  }
  // A field holding numeric text also compares as a number. A field of "10" against the value "9"
  // gives 1, where a text comparison would give -1.
  std::string text = scalar_text(field);
  if (auto f = as_number(text), v = as_number(value); f && v) {
    return *f < *v ? -1 : (*f > *v ? 1 : 0);
  }
  // Plain byte-wise comparison for everything else, which orders ISO timestamps correctly.
  return text.compare(value) < 0 ? -1 : (text.compare(value) > 0 ? 1 : 0);
}

bool value_matches(const json& field, const Filter& filter, const std::string& value) {
  // An array field matches when any element matches. The call recurses, so nested arrays are
  // searched too.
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
      // Both sides are lowered, so the ASCII case is ignored, but non-ASCII bytes must match
      // exactly.
      return lower_ascii(scalar_text(field)).find(lower_ascii(value)) != std::string::npos;
    case Match::AtLeast:
      return compare_values(field, value) >= 0;
    case Match::AtMost: {
      // Only the first ten characters of a string field are compared with a bare date. Any
      // timestamp within that day therefore counts as at most the value, and the whole day is
      // included.
      if (is_bare_date(value) && field.is_string()) {
        return field.get_ref<const std::string&>().substr(0, 10) <= value;
      }
      return compare_values(field, value) <= 0;
    }
    case Match::OneOf: {
      std::string text = scalar_text(field);
      std::size_t start = 0;
      // Splits the value on commas and compares each piece exactly with the field text. For "a,b"
      // and text "b", the piece "a" fails, start becomes 2 and comma becomes the size, so "b"
      // matches. A trailing comma leaves an empty last piece, which matches empty text.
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
  // from_chars rejects signs such as "+", spaces, trailing characters and values that overflow
  // int. Together with the `< 1` test, "0", "-3", "2x" and an overly long number all give 400.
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

// Filters are ANDed: every filter with a non-empty query value must match. Within one filter, the
// fields are ORed: any one present, non-null field that matches is enough.
bool record_matches(const CollectionDecl& decl, const json& record, const QueryParams& query) {
  for (const Filter& filter : decl.filters) {
    std::string value = first_value(query, filter.key);
    if (value.empty()) continue;  // empty filters are left out by clients; treat them as absent
    bool any = false;
    const std::vector<std::string> own{filter.key};
    const std::vector<std::string>* fields = filter.fields.empty() ? &own : &filter.fields;
    // A FieldChoice swaps in other fields when its selector key holds a value listed in its map.
    // When several choices name the same filter, the last one that applies wins. An absent
    // selector reads as "", so it only matches a "" entry.
    for (const FieldChoice& choice : decl.fieldChoices) {
      if (choice.filter != filter.key) continue;
      auto chosen = choice.fields.find(first_value(query, choice.by));
      if (chosen != choice.fields.end()) fields = &chosen->second;
    }
    for (const auto& name : *fields) {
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

Paging paging_for(ListShape shape, const CollectionDecl& decl, const QueryParams& query) {
  Paging paging;
  std::string page = first_value(query, "page");
  std::string size = first_value(query, "pageSize");
  // Shapes other than PagedRows are unpaged (pageSize 0, every match returned) unless the client
  // sends page or pageSize. PagedRows is always paged.
  if (shape != ListShape::PagedRows && page.empty() && size.empty()) return paging;
  paging.page = page.empty() ? 1 : parse_positive(page, "page");
  paging.pageSize = size.empty() ? decl.defaultPageSize : parse_positive(size, "pageSize");
  // An oversized request is capped, not refused. With pageSize=1000 and the default maximum of
  // 500, 500 rows are returned.
  if (paging.pageSize > decl.maxPageSize) paging.pageSize = decl.maxPageSize;
  return paging;
}

QueryParams params_from_body(const json& body) {
  QueryParams params;
  for (auto& [key, value] : body.items()) {
    // Array values are joined with commas so that a OneOf filter can split them again;
    // {"status":["open","done"]} becomes status="open,done". Object values are dropped.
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

// Array gives only the items, with no total. Rows and PagedRows add page and pageSize only when
// paging is active.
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

// Only the first action with the given name is used. A record without the status field counts as
// having an empty status, so only an action with an empty `from` list can run on it. For from
// {"draft"} and a current status of "approved", the result is 409.
void apply_action(const CollectionDecl& decl, json& record, const std::string& name) {
  for (const Action& action : decl.actions) {
    if (action.name != name) continue;
    std::string current =
        record.contains(decl.statusField) ? scalar_text(record[decl.statusField]) : std::string();
    bool allowed = action.from.empty();
    for (const auto& from : action.from) allowed = allowed || from == current;
    if (!allowed) {
      throw ApiError(409, "当前状态（" + (current.empty() ? std::string("无") : current) +
                              "）不允许执行此操作：" + name);
    }
    if (!action.to.empty()) record[decl.statusField] = action.to;
    return;
  }
  throw ApiError(404, "未知操作：" + name);
}

// Records are partitioned by the caller's organization id; the declaration does not change the
// scope.
std::string scope_for(const CollectionDecl&, const Principal& principal) { return principal.orgId; }

namespace {

// A missing key, a null or an empty string is refused. 0, false and empty arrays count as present.
void check_required(const CollectionDecl& decl, const json& body) {
  for (const auto& key : decl.required) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null() ||
        (it->is_string() && it->get_ref<const std::string&>().empty())) {
      throw ApiError(400, "缺少字段 " + key);
    }
  }
}

}  // namespace

// Each handler copies `decl`, `list` and `authorize`, but holds `store` and `accounts` by
// reference, so both must outlive the router.
void mount_collection(Router& router, Store& store, const Accounts& accounts,
                      const Authorizer& authorize, const CollectionDecl& decl,
                      const std::string& api_prefix) {
  const std::string base = api_prefix + decl.path;
  const std::string item = base + "/{id}";

  std::vector<ListRoute> lists = decl.lists;
  if (lists.empty()) lists.push_back(ListRoute{"GET", "", decl.shape, false});
  for (const ListRoute& list : lists) {
    router.add(list.method, base + list.suffix,
               [&store, &accounts, authorize, decl, list](RequestContext& ctx) {
                 Principal who = authorize(ctx, decl.guard);
                 QueryParams params = ctx.req.params;
                 // When filters come in the body, they replace the query string entirely rather
                 // than merging with it.
                 if (list.filtersInBody) params = params_from_body(parse_object_body(ctx.req.body));
                 // Path values are erased before they are added, so each one is the only value for
                 // its key. Otherwise first_value could pick a query-string value for that key
                 // instead.
                 for (const auto& [key, value] : ctx.params) {
                   params.erase(key);
                   params.emplace(key, value);
                 }
                 Paging paging = paging_for(list.shape, decl, params);
                 // Copy only what the answer shows; counting the rest is enough for `total`.
                 const std::size_t size = static_cast<std::size_t>(paging.pageSize);
                 const std::size_t start =
                     size > 0 ? static_cast<std::size_t>(paging.page - 1) * size : 0;
                 json items = json::array();
                 std::size_t total = 0;
                 store.scan(decl.name, scope_for(decl, who), [&](const json& doc) {
                   if (record_matches(decl, doc, params)) {
                     // `total` is the index of this match before it is incremented. Matches before
                     // `start` and after a full page are only counted, not copied.
                     if (total >= start && (size == 0 || items.size() < size)) items.push_back(doc);
                     ++total;
                   }
                   return true;
                 });
                 // present runs after the scan, on the copied page only, so it never runs inside
                 // the store's scan callback.
                 if (decl.present) {
                   const std::string scope = scope_for(decl, who);
                   HookContext hooks{who, store, scope, accounts};
                   for (json& record : items) decl.present(record, hooks);
                 }
                 send_json(ctx.res, 200, shape_list(list.shape, std::move(items), total, paging));
               });
  }

  router.add("GET", item, [&store, &accounts, authorize, decl](RequestContext& ctx) {
    Principal who = authorize(ctx, decl.guard);
    const std::string scope = scope_for(decl, who);
    auto doc = store.get(decl.name, scope, ctx.param("id"));
    if (!doc) throw ApiError(404, "记录不存在");
    if (decl.present) decl.present(*doc, HookContext{who, store, scope, accounts});
    send_json(ctx.res, 200, *doc);
  });

  if (decl.canCreate) {
    router.add("POST", base, [&store, &accounts, authorize, decl](RequestContext& ctx) {
      Principal who = authorize(ctx, decl.guard);
      json body = parse_object_body(ctx.req.body);
      const std::string scope = scope_for(decl, who);
      HookContext hooks{who, store, scope, accounts};
      check_required(decl, body);
      if (decl.validate) decl.validate(body, nullptr, hooks);
      std::string id;
      // A client-chosen id must be a string or an integer. Without one, the insert is given an
      // empty id together with the declaration's idPrefix.
      if (auto it = body.find(decl.idField); it != body.end() && !it->is_null()) {
        if (!it->is_string() && !it->is_number_integer()) {
          throw ApiError(400, "字段 " + decl.idField + " 必须是文本");
        }
        id = scalar_text(*it);
      }
      if (!decl.initialStatus.empty() && !body.contains(decl.statusField)) {
        body[decl.statusField] = decl.initialStatus;
      }
      // Server timestamps overwrite any createdAt or updatedAt the client sent.
      if (decl.timestamps) body["createdAt"] = body["updatedAt"] = iso_now();
      if (decl.compute) decl.compute(body, hooks);
      auto stored = store.insert(decl.name, scope, id, decl.idPrefix, body, decl.idField);
      // An empty optional from insert is taken to mean that the id is already taken.
      if (!stored) throw ApiError(409, "记录已存在：" + id);
      // afterWrite gets the stored record, and the answer is read again so that it includes any
      // change afterWrite made.
      if (decl.afterWrite) decl.afterWrite(*store.get(decl.name, scope, *stored), hooks);
      send_json(ctx.res, 201, *store.get(decl.name, scope, *stored));
    });
  }

  if (decl.canUpdate) {
    router.add("PATCH", item, [&store, &accounts, authorize, decl](RequestContext& ctx) {
      Principal who = authorize(ctx, decl.guard);
      json body = parse_object_body(ctx.req.body);
      const std::string scope = scope_for(decl, who);
      HookContext hooks{who, store, scope, accounts};
      // The id field is dropped so that a PATCH cannot rename the record.
      body.erase(decl.idField);
      // Checked outside the store lock so the hook may read other records.
      if (decl.validate) {
        auto current = store.get(decl.name, scope, ctx.param("id"));
        if (!current) throw ApiError(404, "记录不存在");
        decl.validate(body, &*current, hooks);
      }
      auto updated = store.update(decl.name, scope, ctx.param("id"), [&](json& record) {
        // The merge is shallow: each top-level key replaces the stored value, and a null sets the
        // field to null.
        for (auto& [key, value] : body.items()) record[key] = value;
        if (decl.timestamps) record["updatedAt"] = iso_now();
        if (decl.compute) decl.compute(record, hooks);
      });
      if (!updated) throw ApiError(404, "记录不存在");
      if (decl.afterWrite) {
        decl.afterWrite(*updated, hooks);
        // The answer is read again after afterWrite, falling back to the saved copy if the record
        // is gone.
        updated = store.get(decl.name, scope, ctx.param("id")).value_or(*updated);
      }
      send_json(ctx.res, 200, *updated);
    });
  }

  if (decl.canDelete) {
    router.add("DELETE", item, [&store, &accounts, authorize, decl](RequestContext& ctx) {
      Principal who = authorize(ctx, decl.guard);
      const std::string scope = scope_for(decl, who);
      // Without a beforeDelete hook, a missing record is detected by remove returning false.
      if (decl.beforeDelete) {
        auto current = store.get(decl.name, scope, ctx.param("id"));
        if (!current) throw ApiError(404, "记录不存在");
        decl.beforeDelete(*current, HookContext{who, store, scope, accounts});
      }
      if (!store.remove(decl.name, scope, ctx.param("id"))) {
        throw ApiError(404, "记录不存在");
      }
      send_no_content(ctx.res);
    });
  }

  for (const Action& action : decl.actions) {
    // Actions with a `before` effect are serialised, so the effect and the save see one state.
    auto serial = std::make_shared<std::mutex>();
    router.add("POST", item + "/" + action.name,
               [&store, &accounts, authorize, decl, action, serial](RequestContext& ctx) {
                 Principal who = authorize(ctx, decl.guard);
                 json body = parse_object_body(ctx.req.body);
                 const std::string scope = scope_for(decl, who);
                 HookContext hooks{who, store, scope, accounts};
                 // The lock is taken only for actions with a `before` effect. It is held until the
                 // handler returns, so it also covers the update and the `after` effect.
                 std::unique_lock<std::mutex> lock(*serial, std::defer_lock);
                 if (action.before) {
                   lock.lock();
                   auto current = store.get(decl.name, scope, ctx.param("id"));
                   if (!current) throw ApiError(404, "记录不存在");
                   json checked = *current;
                   // The transition is checked on a copy first, so `before` never runs for an
                   // unknown action or a disallowed status. The real update checks it again under
                   // the store lock.
                   apply_action(decl, checked, action.name);
                   action.before(*current, body, hooks);
                 }
                 auto updated = store.update(decl.name, scope, ctx.param("id"), [&](json& record) {
                   apply_action(decl, record, action.name);
                   if (decl.onAction) decl.onAction(record, action.name, body, hooks);
                   if (decl.timestamps) record["updatedAt"] = iso_now();
                   if (decl.compute) decl.compute(record, hooks);
                 });
                 if (!updated) throw ApiError(404, "记录不存在");
                 if (action.after) action.after(*updated, body, hooks);
                 auto fresh = store.get(decl.name, scope, ctx.param("id"));
                 // A fresh read shows any changes made by `after`, falling back to the updated
                 // record if the read finds nothing.
                 send_json(ctx.res, 200, fresh ? *fresh : *updated);
               });
  }
}

}  // namespace velmor::sandbox
