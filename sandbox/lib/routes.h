#pragma once
// Hand-written routes. `route` authorises, reads the body and answers exactly once, so a handler
// says only what it does and returns its answer. The declarative forms below cover the shapes that
// recur (an action on one record, a status change over a list of ids, a workbook export or template
// from a collection filter, a workbook import through a row mapper), so a new register or document
// kind is mostly a declaration.
#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "json_util.h"
#include "principal.h"
#include "resources.h"
#include "router.h"
#include "workbook.h"

namespace velmor::sandbox {

class App;

// Who may call a route.
enum class Access {
  Public,      // anyone (sign-in, SSO, published files)
  User,        // a signed-in user (Guard::User)
  Enterprise,  // a user of the enterprise with the product scope (Guard::Enterprise)
  Admin,       // the test-only interface: loopback, own Host and Origin
};

// How the request body is read before the handler runs.
enum class Body {
  None,       // not read
  Object,     // a JSON object (an empty body counts as {}); 400 otherwise
  Json,       // any JSON value (an empty body counts as {})
  Multipart,  // a multipart form; the handler reads it through `file` / `form`
};

// One call of a hand-written route.
struct Call {
  App& app;
  RequestContext& ctx;
  Principal who;  // empty for Public and Admin routes
  json body;      // per Body: the parsed JSON, else null
  json state;     // scratch the steps of one call share (e.g. the SKUs an import has seen)

  const std::string& scope() const { return who.orgId; }
  HookContext hooks() const;
  const std::string& param(const std::string& name) const { return ctx.param(name); }
  std::string query(const std::string& key) const { return ctx.query(key); }
  // The uploaded file of a multipart form field; 400 when it is missing.
  const httplib::MultipartFormData& file(const char* field = "file") const;
  // A text field of a multipart form, or empty.
  std::string form(const char* field) const;
  // The caller's display name, as records name their operator.
  std::string operator_name() const;
};

// What a handler answers; `route` sends it once.
class Reply {
 public:
  Reply(json body) : Reply(200, std::move(body)) {}  // NOLINT: `return json{...};` answers 200
  Reply(int status, json body) : status_(status), body_(std::move(body)) {}
  static Reply none();  // 204 without a body
  static Reply workbook(SheetRows rows, std::string file_name);
  static Reply written();  // the handler wrote the answer itself (streams, redirects, files)

  void send(httplib::Response& res) const;

 private:
  enum class Kind { Json, None, Workbook, Written };
  Reply() = default;
  Kind kind_ = Kind::Json;
  int status_ = 200;
  json body_;
  SheetRows rows_;
  std::string file_name_;
};

using Handler = std::function<Reply(Call&)>;

// Registers a hand-written route. `path` is under /api/v1 ("/vezade/…"), except for Access::Admin,
// whose paths are absolute ("/__admin/…").
void route(App& app, const std::string& method, const std::string& path, Access access, Body body,
           Handler handler);

// ---- declarative forms ----

// POST {path} on one record found by the `{id}` segment: refuses (409) when its status is not one
// of `from`, else runs `run`, which answers the reply body (the record by default).
struct RecordAction {
  std::string path;  // e.g. "/vezade/warehouse/orders/{id}/complete"
  std::string collection;
  std::string statusField = "status";
  std::vector<std::string> from;  // empty: any status
  std::string notFound = "记录不存在";
  std::string
      refused;  // the 409 message after the status, e.g. "不能完成，只有已审核的单据可以完成"
  Body body = Body::Object;
  std::function<json(Call&, const json& record)> run;
  std::string method = "POST";
  // Actions of one document that must not overlap (a lock and a ship-out) share one; else each
  // action runs one at a time on its own.
  std::shared_ptr<std::mutex> serial;
};
void record_action(App& app, RecordAction action);

// POST {path} with the ids of several records in `idsKey` (an array, or one comma-joined text):
// each record whose status is one of `from` is changed by `change`, the others are reported. The
// answer carries one result per id (`id`, `ok`, the new `status` or the `message`); it is 200 when
// any record changed and 409 (with the first reason) when none did.
struct StatusBatch {
  std::string path;
  std::string collection;
  std::string statusField = "status";
  std::string idsKey = "ids";
  std::string numberField;  // what messages call a record by (e.g. "poNumber"); else its id
  std::set<std::string> from;
  std::string what;  // the action as messages name it ("审批")
  std::string noIds = "请至少选择一条记录";
  std::function<void(json& record, const Call&)> change;
};
void status_batch(App& app, StatusBatch batch);

// A workbook of a collection's records chosen by its filters (from the query, or from a JSON body),
// one row per record, under a header row.
struct WorkbookExport {
  std::string method = "GET";
  std::string path;
  const CollectionDecl* decl = nullptr;  // collection and filters
  bool filtersInBody = false;
  std::size_t limit = 0;  // 0: every match; else the body's pageSize up to this many
  std::vector<std::string> header;
  std::function<bool(const json& record)> keep;  // further rows left out (e.g. deleted ones)
  std::function<void(Call&)> check;              // refuses a bad request before any row is read
  std::function<std::vector<std::string>(json& record, const Call&)> row;
  std::function<std::string(const Call&)> fileName;
};
void workbook_export(App& app, WorkbookExport form);

// A workbook holding only a header row, to fill in and import.
struct WorkbookTemplate {
  std::string path;
  std::vector<std::string> header;
  std::function<void(Call&)> check;
  std::function<std::string(const Call&)> fileName;
};
void workbook_template(App& app, WorkbookTemplate form);

// POST {path} with a multipart `file` (.xlsx): the rows after the header go one by one through
// `map`, which throws ApiError to refuse a row. EachRow: every row stands alone and the answer
// lists one result per row ({row, status, message} plus what `map` answers) with `imported`,
// `failed` and a count per status `map` names ("created": 2). AllOrNothing: the first refused row
// refuses the file ("第 N 行：…"); `finish` then gets every mapped row and answers.
struct WorkbookImport {
  enum class Mode { EachRow, AllOrNothing };
  std::string path;
  Mode mode = Mode::EachRow;
  std::function<void(Call&, const SheetRows&)> prepare;  // form fields, the header row
  std::function<json(const std::vector<std::string>& cells, std::size_t row, Call&)> map;
  std::function<json(Call&, std::vector<json>& mapped)> finish;  // AllOrNothing
};
void workbook_import(App& app, WorkbookImport form);

// The ids of a request: an array of texts or numbers, or one comma-joined text; blanks dropped.
std::vector<std::string> id_list(const json& value);

}  // namespace velmor::sandbox
