#pragma once
// Declarative collections: a table entry describes a list/item/create/update/delete/action family
// of endpoints, and one generic implementation serves it from the document store.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json_util.h"
#include "principal.h"
#include "router.h"

namespace velmor::sandbox {

class Store;
class Accounts;

enum class ListShape {
  Array,      // [ ... ]
  Rows,       // { rows, total }
  PagedRows,  // { rows, total, page, pageSize }, paged by `page` / `pageSize`
  Data,       // { data, total }
};

enum class Match {
  Exact,     // field text equals the query value
  Contains,  // any of the fields contains the value, ignoring ASCII case
  AtLeast,   // field >= value (numbers numerically, otherwise as text: ISO dates compare)
  AtMost,    // field <= value; a bare date "YYYY-MM-DD" includes that whole day
  OneOf,     // field text equals one of the comma-separated values
};

struct Filter {
  std::string key;                  // query key
  std::vector<std::string> fields;  // record fields it looks at (default: the key itself)
  Match match = Match::Exact;
};

// The fields of a filter chosen by another query key ("searchType": number → the order number,
// sku → the SKU code); other values keep the filter's own fields.
struct FieldChoice {
  std::string filter;  // the filter's key
  std::string by;      // the query key that chooses
  std::map<std::string, std::vector<std::string>> fields;
};

// Context the hooks get.
struct HookContext {
  const Principal& principal;
  Store& store;
  const std::string& scope;
  const Accounts& accounts;
};

struct Action {
  using Effect = std::function<void(const json& record, const json& body, const HookContext&)>;
  Action() = default;
  Action(std::string name, std::vector<std::string> from, std::string to, Effect after = nullptr,
         Effect before = nullptr)
      : name(std::move(name)),
        from(std::move(from)),
        to(std::move(to)),
        after(std::move(after)),
        before(std::move(before)) {}

  std::string name;               // POST {path}/{id}/{name}
  std::vector<std::string> from;  // statuses it is allowed from; empty: any
  std::string to;                 // resulting status; empty: unchanged
  // Runs after the record was saved, outside the store lock, for effects on other records
  // (e.g. "set-default" clearing the flag elsewhere).
  Effect after;
  // Runs before the record is saved, outside the store lock, with the record as it stands (its
  // status already checked); throwing refuses the action. For effects on other records that may
  // refuse, such as moving stock. The actions of a record with such a hook run one at a time.
  Effect before;
};

// One list endpoint of a collection. Older endpoints take their filters from a JSON body.
struct ListRoute {
  std::string method = "GET";
  // Appended to the collection path ("" or "/list"). "{name}" segments filter like the query key
  // `name` ("/by-warehouse/{warehouseId}").
  std::string suffix;
  ListShape shape = ListShape::PagedRows;
  bool filtersInBody = false;
};

struct CollectionDecl {
  std::string name;  // storage collection
  std::string path;  // under /api/v1, e.g. "/vezade/warehouses"
  Guard guard = Guard::Enterprise;
  std::string idField = "id";
  std::string idPrefix;                    // generated ids: prefix + counter
  ListShape shape = ListShape::PagedRows;  // of GET {path}, unless `lists` says otherwise
  std::vector<ListRoute> lists;            // empty: one GET {path} list with `shape`
  std::vector<Filter> filters;
  std::vector<FieldChoice> fieldChoices;
  int defaultPageSize = 20;
  int maxPageSize = 500;
  std::string statusField = "status";
  std::string initialStatus;  // set on create when the body has none
  std::vector<Action> actions;
  bool canCreate = true;
  bool canUpdate = true;
  bool canDelete = true;
  std::vector<std::string> required;  // fields a create must carry (non-empty)
  bool timestamps = true;             // maintain createdAt / updatedAt

  // Checks a create (`existing` null) or update body; throw ApiError to refuse. Runs outside the
  // store lock (it may read other collections).
  std::function<void(const json& body, const json* existing, const HookContext&)> validate;
  // Computes derived fields after every create, update and action (totals from lines, ...).
  std::function<void(json& record, const HookContext&)> compute;
  // Fills answer-only fields (names of referenced records) on every record a list or item read
  // answers. Runs outside the store lock, so it may read other collections.
  std::function<void(json& record, const HookContext&)> present;
  // Runs after a create or update was saved, outside the store lock, for effects on other records
  // (an exclusive flag cleared elsewhere).
  std::function<void(const json& record, const HookContext&)> afterWrite;
  // Checks a delete before it happens (outside the store lock); throw ApiError to refuse.
  std::function<void(const json& record, const HookContext&)> beforeDelete;
  // Runs after an action changed the status (e.g. to record the comment).
  std::function<void(json& record, const std::string& action, const json& body, const HookContext&)>
      onAction;
};

using QueryParams = std::multimap<std::string, std::string>;

// The pieces of the generic implementation, exposed for tests.
bool record_matches(const CollectionDecl& decl, const json& record, const QueryParams& query);
struct Paging {
  int page = 1;
  int pageSize = 0;  // 0: no paging
};
// Throws ApiError 400 on a malformed `page` / `pageSize`.
Paging paging_for(ListShape shape, const CollectionDecl& decl, const QueryParams& query);
// The list answer for one page of rows out of `total` matches.
json shape_list(ListShape shape, json items, std::size_t total, const Paging& paging);
// Filters sent as a JSON object body, as query-style text values.
QueryParams params_from_body(const json& body);
// Sets the resulting status, or throws ApiError (404 unknown action, 409 not allowed from here).
void apply_action(const CollectionDecl& decl, json& record, const std::string& action);
std::string iso_now();

// Where a collection's records of a caller live.
std::string scope_for(const CollectionDecl& decl, const Principal& principal);

using Authorizer = std::function<Principal(RequestContext&, Guard)>;

// Registers the collection's routes under `api_prefix` ("/api/v1").
void mount_collection(Router& router, Store& store, const Accounts& accounts,
                      const Authorizer& authorize, const CollectionDecl& decl,
                      const std::string& api_prefix);

}  // namespace velmor::sandbox
