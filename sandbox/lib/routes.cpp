/*
 * Turns each hand-written route into a router entry, and builds the recurring route shapes on top
 * of it. `route` wraps a handler in a closure that checks access, parses the body into a Call,
 * runs the handler and sends its Reply. record_action, status_batch, workbook_export,
 * workbook_template and workbook_import each register through `route` with Access::Enterprise,
 * using a handler built from their declaration. Call carries the App, the request context, the
 * caller and a per-call scratch object, and Reply records which of four answer kinds to write. The
 * declarative handlers read and write records through the store, scoped to the caller's
 * organisation.
 */
#include "routes.h"

#include <memory>

#include "app.h"
#include "http_util.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// Content type that Reply::send sets on every workbook answer.
constexpr const char* kXlsxType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// The test-only interface answers local callers only; the Host check stops DNS-rebinding pages and
// the Origin check other sites' pages.
void require_local(const App& app, const httplib::Request& req) {
  // The peer address comes from the connection, not from any header; IPv4 loopback may also arrive
  // in its IPv6-mapped form.
  const std::string& addr = req.remote_addr;
  const bool loopback = addr == "127.0.0.1" || addr == "::1" || addr == "::ffff:127.0.0.1";
  const std::string host = req.get_header_value("Host");
  const std::string port = app.base_url().substr(app.base_url().rfind(':') + 1);
  const bool host_ok = host == "127.0.0.1:" + port || host == "localhost:" + port;
  const std::string origin = req.get_header_value("Origin");
  // A request without Origin passes; one with Origin must name this server by its base URL or by
  // localhost on the same port.
  const bool origin_ok =
      origin.empty() || origin == app.base_url() || origin == "http://localhost:" + port;
  // All three conditions must hold, and any miss is a 403 before the handler runs.
  if (!loopback || !host_ok || !origin_ok) throw ApiError(403, "管理接口仅限本机测试使用");
}

// Names a record in batch messages: the non-empty string in `field` when there is one, else its
// "id", else an empty string.
std::string number_or_id(const json& record, const std::string& field) {
  if (!field.empty()) {
    auto it = record.find(field);
    if (it != record.end() && it->is_string() && !it->get<std::string>().empty())
      return it->get<std::string>();
  }
  return record.value("id", "");
}

// A missing or non-string status reads as empty, which then matches only an empty entry in an
// allowed set.
std::string status_of(const json& record, const std::string& field) {
  auto it = record.find(field);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// ---- Call ----

HookContext Call::hooks() const { return HookContext{who, app.store, who.orgId, app.accounts}; }

// Takes the upload stored under `field`; a request that is not multipart or lacks the field gets a
// 400 naming the field.
const httplib::MultipartFormData& Call::file(const char* field) const {
  if (!ctx.req.is_multipart_form_data() || !ctx.req.has_file(field)) {
    throw ApiError(400, std::string("请以表单字段 ") + field + " 上传文件");
  }
  return ctx.req.files.find(field)->second;
}

// Reads text fields through the same multipart lookup as files; a missing field gives an empty
// string rather than an error.
std::string Call::form(const char* field) const {
  return ctx.req.has_file(field) ? ctx.req.get_file_value(field).content : std::string();
}

// Falls back to the user id when the account is unknown or has no display name.
std::string Call::operator_name() const {
  const User* user = app.accounts.user_by_id(who.userId);
  return user && !user->displayName.empty() ? user->displayName : who.userId;
}

// ---- Reply ----

Reply Reply::none() {
  Reply r;
  // Kind::None answers through send_no_content, which does not receive status_.
  r.kind_ = Kind::None;
  r.status_ = 204;
  return r;
}

// Workbook replies carry rows instead of a JSON body; in every caller here the first row is the
// header.
Reply Reply::workbook(SheetRows rows, std::string file_name) {
  Reply r;
  r.kind_ = Kind::Workbook;
  r.rows_ = std::move(rows);
  r.file_name_ = std::move(file_name);
  return r;
}

Reply Reply::written() {
  Reply r;
  // A Written reply makes send do nothing, for handlers that already filled the response.
  r.kind_ = Kind::Written;
  return r;
}

// The only place a Reply reaches the response; route calls it once, after the handler returns.
void Reply::send(httplib::Response& res) const {
  switch (kind_) {
    case Kind::Json:
      send_json(res, status_, body_);
      break;
    case Kind::None:
      send_no_content(res);
      break;
    case Kind::Workbook:
      res.status = 200;
      // The file name goes into the header between quotes, exactly as the form's fileName produced
      // it.
      res.set_header("Content-Disposition", "attachment; filename=\"" + file_name_ + "\"");
      // The workbook bytes are built here, at send time, from the stored rows.
      res.set_content(xlsx_workbook(rows_), kXlsxType);
      break;
    case Kind::Written:
      break;
  }
}

// ---- route ----

void route(App& app, const std::string& method, const std::string& path, Access access, Body body,
           Handler handler) {
  // Admin paths are used as given; every other access level is mounted under kApiPrefix.
  const std::string full = access == Access::Admin ? path : std::string(kApiPrefix) + path;
  app.router.add(method, full,
                 [&app, access, body, handler = std::move(handler)](RequestContext& ctx) {
                   // Body starts as null and state as an empty object; Public and Admin calls keep
                   // an empty Principal, so their scope() is empty.
                   Call call{app, ctx, Principal{}, json(), json::object()};
                   switch (access) {
                     case Access::Public:
                       break;
                     case Access::Admin:
                       require_local(app, ctx.req);
                       break;
                     case Access::User:
                       call.who = app.authorize(ctx, Guard::User);
                       break;
                     case Access::Enterprise:
                       call.who = app.authorize(ctx, Guard::Enterprise);
                       break;
                   }
                   // Body::None and Body::Multipart leave body null; multipart data is read later
                   // through file and form.
                   if (body == Body::Object) call.body = parse_object_body(ctx.req.body);
                   if (body == Body::Json) call.body = parse_body(ctx.req.body);
                   // An exception from the access check, the parsing or the handler leaves this
                   // closure before send, so send runs only for a returned Reply.
                   handler(call).send(ctx.res);
                 });
}

// ---- declarative forms ----

std::vector<std::string> id_list(const json& value) {
  // Collects raw ids first, then trims spaces and tabs and drops blank ones in a second pass.
  std::vector<std::string> ids;
  if (value.is_array()) {
    for (const auto& v : value) {
      // Integer numbers become text; other element types such as floats, objects and null are
      // skipped.
      if (v.is_string() || v.is_number_integer()) ids.push_back(scalar_text(v));
    }
  } else if (value.is_string()) {
    const std::string text = value.get<std::string>();
    std::size_t start = 0;
    // The <= lets a trailing comma produce a final empty piece, which the trim pass drops. For
    // example, "a, b," yields "a", " b", "" and then ["a","b"].
    while (start <= text.size()) {
      std::size_t comma = text.find(',', start);
      if (comma == std::string::npos) comma = text.size();
      ids.push_back(text.substr(start, comma - start));
      start = comma + 1;
    }
  }
  std::vector<std::string> kept;
  for (auto& id : ids) {
    const auto first = id.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    // Inner spaces stay: " x y " becomes "x y".
    kept.push_back(id.substr(first, id.find_last_not_of(" \t") - first + 1));
  }
  return kept;
}

void record_action(App& app, RecordAction action) {
  // One at a time per action: the status check, the effect and the save see one state.
  auto serial = action.serial ? action.serial : std::make_shared<std::mutex>();
  // These are copied out before `action` is moved into the closure.
  const std::string path = action.path;
  const std::string method = action.method;
  const Body body = action.body;
  route(app, method, path, Access::Enterprise, body,
        [action = std::move(action), serial](Call& c) -> Reply {
          std::lock_guard lock(*serial);
          // The lookup is confined to the caller's organisation, so an id from another enterprise
          // answers 404.
          auto record = c.app.store.get(action.collection, c.scope(), c.param("id"));
          if (!record) throw ApiError(404, action.notFound);
          const std::string status = status_of(*record, action.statusField);
          // An empty `from` allows every status. Otherwise the status must equal one entry: from
          // {"approved"} with status "draft" is a 409.
          bool allowed = action.from.empty();
          for (const auto& from : action.from) allowed = allowed || from == status;
          if (!allowed) {
            throw ApiError(409, "当前状态（" + (status.empty() ? std::string("无") : status) +
                                    "）" +
                                    (action.refused.empty() ? "不允许此操作" : action.refused));
          }
          // run's JSON converts to a 200 Reply; the lock is held until it returns, so its writes
          // fall inside the serialised section.
          return action.run(c, *record);
        });
}

void status_batch(App& app, StatusBatch batch) {
  const std::string path = batch.path;
  route(app, "POST", path, Access::Enterprise, Body::Object,
        [batch = std::move(batch)](Call& c) -> Reply {
          // A missing ids key reads as null, which id_list turns into an empty list and so into
          // the noIds 400.
          const auto ids = id_list(c.body.value(batch.idsKey, json()));
          if (ids.empty()) throw ApiError(400, batch.noIds);
          json results = json::array();
          std::size_t changed = 0;
          std::string first_reason;
          for (const auto& id : ids) {
            json result{{"id", id}};
            std::string reason;
            // The status check and the change run inside one update callback; a refused record
            // returns before change is called.
            auto updated = c.app.store.update(batch.collection, c.scope(), id, [&](json& record) {
              const std::string status = status_of(record, batch.statusField);
              if (!batch.from.count(status)) {
                reason = number_or_id(record, batch.numberField) + " 当前状态（" + status +
                         "）不允许" + batch.what;
                return;
              }
              batch.change(record, c);
              record["updatedAt"] = iso_now();
            });
            // An empty result means no record with that id exists in the caller's scope.
            if (!updated) reason = "记录不存在：" + id;
            if (reason.empty()) {
              ++changed;
              result["ok"] = true;
              // The reported status is read from the record that update returned, i.e. after
              // change ran.
              result["status"] = status_of(*updated, batch.statusField);
            } else {
              result["ok"] = false;
              result["message"] = reason;
              if (first_reason.empty()) first_reason = reason;
            }
            results.push_back(std::move(result));
          }
          // Three ids with two changed give ok false, succeeded 2, failed 1 and status 200. Zero
          // changed gives 409, with the first reason as message.
          json answer{{"ok", changed == ids.size()},
                      {"succeeded", changed},
                      {"failed", ids.size() - changed},
                      {"results", results}};
          if (changed == 0) answer["message"] = first_reason;
          return Reply(changed == 0 ? 409 : 200, answer);
        });
}

void workbook_export(App& app, WorkbookExport form) {
  const std::string method = form.method, path = form.path;
  route(app, method, path, Access::Enterprise, form.filtersInBody ? Body::Object : Body::None,
        [form = std::move(form)](Call& c) -> Reply {
          // check runs before any record is scanned.
          if (form.check) form.check(c);
          QueryParams params = form.filtersInBody ? params_from_body(c.body) : c.ctx.req.params;
          std::size_t limit = form.limit;
          // A positive limit is further capped by the request's page size: limit 500 with pageSize
          // 100 keeps 100, and pageSize 0 keeps 500.
          if (limit > 0) {
            Paging paging = paging_for(ListShape::Array, *form.decl, params);
            if (paging.pageSize > 0)
              limit = std::min(limit, static_cast<std::size_t>(paging.pageSize));
          }
          std::vector<json> picked;
          c.app.store.scan(form.decl->name, c.scope(), [&](const json& doc) {
            if ((!form.keep || form.keep(doc)) && record_matches(*form.decl, doc, params))
              picked.push_back(doc);
            // The callback answers false once limit records are picked; with limit 0 it never
            // answers false.
            return limit == 0 || picked.size() < limit;
          });
          SheetRows rows{form.header};
          // picked holds copies taken during the scan, which row receives as mutable records.
          for (json& doc : picked) rows.push_back(form.row(doc, c));
          return Reply::workbook(std::move(rows), form.fileName(c));
        });
}

void workbook_template(App& app, WorkbookTemplate form) {
  const std::string path = form.path;
  route(app, "GET", path, Access::Enterprise, Body::None,
        [form = std::move(form)](Call& c) -> Reply {
          if (form.check) form.check(c);
          return Reply::workbook({form.header}, form.fileName(c));
        });
}

void workbook_import(App& app, WorkbookImport form) {
  const std::string path = form.path;
  route(app, "POST", path, Access::Enterprise, Body::Multipart,
        [form = std::move(form)](Call& c) -> Reply {
          const auto& file = c.file("file");
          // .xls is checked first so it gets its own message; the .xlsx check then refuses every
          // other extension, case-insensitively.
          if (ends_with_ci(file.filename, ".xls")) {
            throw ApiError(400, "暂不支持 .xls，请另存为 .xlsx 后导入");
          }
          if (!ends_with_ci(file.filename, ".xlsx"))
            throw ApiError(400, "只接受 .xls / .xlsx 文件");
          SheetRows rows;
          try {
            // Parse failures become a 400 carrying the parser's message.
            rows = xlsx_rows(file.content);
          } catch (const std::runtime_error& e) {
            throw ApiError(400, e.what());
          }
          // prepare sees every row, including the header, before any mapping starts; it can leave
          // what it finds in c.state.
          if (form.prepare) form.prepare(c, rows);
          // A row counts as blank when every cell holds only spaces and tabs, which includes a row
          // with no cells.
          auto blank = [](const std::vector<std::string>& cells) {
            for (const auto& cell : cells) {
              if (cell.find_first_not_of(" \t") != std::string::npos) return false;
            }
            return true;
          };
          if (form.mode == WorkbookImport::Mode::AllOrNothing) {
            std::vector<json> mapped;
            // Row 0 is the header, and r + 1 is the 1-based sheet row, so rows[1] is reported as
            // row 2.
            for (std::size_t r = 1; r < rows.size(); ++r) {
              if (blank(rows[r])) continue;
              try {
                mapped.push_back(form.map(rows[r], r + 1, c));
              } catch (const ApiError& e) {
                // The first refused row aborts the whole import, keeping the same status with a
                // row-prefixed message; finish is not called then.
                throw ApiError(e.status, "第 " + std::to_string(r + 1) + " 行：" + e.what());
              }
            }
            return form.finish(c, mapped);
          }
          json results = json::array();
          std::size_t done = 0, failed = 0;
          for (std::size_t r = 1; r < rows.size(); ++r) {
            if (blank(rows[r])) continue;
            json result{{"row", r + 1}};
            try {
              json mapped = form.map(rows[r], r + 1, c);
              // Mapper fields are merged over {row}, so a mapper's own "row" replaces the default.
              if (mapped.is_object()) result.update(mapped);
              ++done;
            } catch (const ApiError& e) {
              result["status"] = "failed";
              result["message"] = "第 " + std::to_string(r + 1) + " 行：" + e.what();
              ++failed;
            }
            results.push_back(std::move(result));
          }
          json answer{{"imported", done}, {"failed", failed}, {"results", results}};
          // A count per outcome the mapper names ("created", "updated", …).
          for (const auto& result : results) {
            // Counts each named status except failed: two rows mapped as {"status":"created"} add
            // "created": 2.
            const std::string status = result.value("status", "");
            if (status.empty() || status == "failed") continue;
            answer[status] = answer.value(status, 0) + 1;
          }
          // Converts to a 200 reply even when every row failed.
          return answer;
        });
}

}  // namespace velmor::sandbox
