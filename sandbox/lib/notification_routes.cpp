// The notification centre's endpoints and its server-sent event stream.
#include <chrono>

#include "app.h"
#include "http_util.h"
#include "notifications.h"
#include "routes.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kCollection = "notifications";

std::string user_scope(const std::string& user_id) { return "user:" + user_id; }

// Scans the user's whole notification scope on each call; records without isRead count as unread.
std::size_t unread_count(const App& app, const std::string& user_id) {
  std::size_t count = 0;
  app.store.scan(kCollection, user_scope(user_id), [&](const json& doc) {
    if (!doc.value("isRead", false)) ++count;
    return true;
  });
  return count;
}

void announce_unread(App& app, const std::string& user_id) {
  app.hub.publish(user_id,
                  json{{"kind", "unread"}, {"payload", {{"count", unread_count(app, user_id)}}}});
}

}  // namespace

json push_notification(App& app, const User& user, const json& fields) {
  // Defaults for every field. The string fields given in `fields` replace them one by one, and
  // unknown keys are ignored.
  json record{
      {"type", "system"}, {"category", "system"},   {"severity", "info"}, {"title", ""},
      {"body", ""},       {"data", json::object()}, {"isRead", false},    {"createdAt", iso_now()}};
  for (const char* key : {"type", "category", "severity", "title", "body"}) {
    if (auto value = optional_string(fields, key)) record[key] = *value;
  }
  if (auto it = fields.find("data"); it != fields.end()) {
    if (!it->is_object()) throw ApiError(400, "字段 data 必须是对象");
    record["data"] = *it;
  }
  // The title is checked after merging, so a missing title and an empty one both fail here.
  if (record["title"].get<std::string>().empty()) throw ApiError(400, "缺少字段 title");
  auto id = app.store.insert(kCollection, user_scope(user.id), "", "n-", record);
  // Reads back the stored form, which carries the id the insert gave it, so the stream and the
  // caller see the same record.
  json stored = *app.store.get(kCollection, user_scope(user.id), *id);
  // Streams get the notification first and then the new unread count.
  app.hub.publish(user.id, json{{"kind", "notification"}, {"payload", stored}});
  announce_unread(app, user.id);
  return stored;
}

void add_notification_routes(App& app) {
  const std::string base = "/notifications";

  route(app, "GET", base, Access::User, Body::None, [&app](Call& c) -> Reply {
    const std::string category = c.query("category");
    const bool only_unread = c.query("unread") == "true";
    long long limit = 50;
    // limit must be a whole positive number. "10x" and "0" give 400, and "900" is capped to 500.
    if (const std::string text = c.query("limit"); !text.empty()) {
      char* end = nullptr;
      limit = std::strtoll(text.c_str(), &end, 10);
      if (*end != '\0' || limit < 1) throw ApiError(400, "查询参数 limit 必须是正整数");
      limit = std::min(limit, 500LL);
    }
    json data = json::array();
    std::size_t total = 0, unread = 0;
    app.store.scan(kCollection, user_scope(c.who.userId), [&](const json& doc) {
      const bool is_read = doc.value("isRead", false);
      // The unread count covers every notification, before the category and unread filters apply.
      if (!is_read) ++unread;
      if ((!category.empty() && doc.value("category", "") != category) ||
          (only_unread && is_read)) {
        return true;
      }
      // total counts every record that passes the filters, while data keeps only the first `limit`
      // of them.
      if (static_cast<long long>(data.size()) < limit) data.push_back(doc);
      ++total;
      return true;
    });
    return json{{"data", data}, {"total", total}, {"unread", unread}};
  });

  route(app, "GET", base + "/unread-count", Access::User, Body::None, [&app](Call& c) -> Reply {
    return json{{"count", unread_count(app, c.who.userId)}};
  });

  route(app, "PATCH", base + "/{id}/read", Access::User, Body::None, [&app](Call& c) -> Reply {
    auto updated = app.store.update(kCollection, user_scope(c.who.userId), c.param("id"),
                                    [](json& doc) { doc["isRead"] = true; });
    if (!updated) throw ApiError(404, "通知不存在");
    announce_unread(app, c.who.userId);
    return *updated;
  });

  route(app, "POST", base + "/read-all", Access::User, Body::None, [&app](Call& c) -> Reply {
    std::vector<std::string> ids;
    // The ids are gathered during the scan and updated afterwards, so the scan callback never
    // changes the collection.
    app.store.scan(kCollection, user_scope(c.who.userId), [&](const json& doc) {
      if (!doc.value("isRead", false)) ids.push_back(doc.value("id", ""));
      return true;
    });
    for (const auto& id : ids) {
      app.store.update(kCollection, user_scope(c.who.userId), id,
                       [](json& doc) { doc["isRead"] = true; });
    }
    announce_unread(app, c.who.userId);
    // The result is the number of unread ids found, not the number of updates that succeeded.
    return json{{"updated", ids.size()}};
  });

  route(app, "DELETE", base + "/clear", Access::User, Body::None, [&app](Call& c) -> Reply {
    const bool only_read = c.query("onlyRead") == "true";
    std::size_t removed = app.store.remove_if(
        kCollection, user_scope(c.who.userId),
        [&](const json& doc) { return !only_read || doc.value("isRead", false); });
    announce_unread(app, c.who.userId);
    return json{{"removed", removed}};
  });

  route(app, "DELETE", base + "/{id}", Access::User, Body::None, [&app](Call& c) -> Reply {
    if (!app.store.remove(kCollection, user_scope(c.who.userId), c.param("id"))) {
      throw ApiError(404, "通知不存在");
    }
    announce_unread(app, c.who.userId);
    return Reply::none();
  });

  // EventSource can't send headers, so the stream takes the token from the query.
  route(app, "GET", base + "/stream", Access::Public, Body::None, [&app](Call& c) -> Reply {
    // The route is public, so the token is checked here: the access_token query comes first, then
    // the Authorization header.
    RequestContext& ctx = c.ctx;
    std::string token = ctx.query("access_token");
    if (token.empty()) token = bearer_token(ctx.req);
    auto who = app.principal_from_token(token);
    if (!who) throw ApiError(401, "未登录或登录已过期，请重新登录");
    const std::string user_id = who->userId;
    auto sub = app.hub.subscribe(user_id);
    {
      // The current unread count is queued before streaming starts, so the client's first event is
      // that count.
      std::lock_guard lock(sub->mutex);
      sub->events.push_back(
          json{{"kind", "unread"}, {"payload", {{"count", unread_count(app, user_id)}}}}.dump());
    }
    ctx.res.status = 200;
    ctx.res.set_header("Cache-Control", "no-cache");
    ctx.res.set_header("X-Accel-Buffering", "no");
    App* self = &app;
    // The provider is called repeatedly. Each call waits up to 500 ms for events and writes all
    // the queued frames, and returning false ends the stream.
    ctx.res.set_chunked_content_provider(
        "text/event-stream",
        [self, sub, first = true, idle = 0](std::size_t, httplib::DataSink& sink) mutable {
          std::string out;
          if (first) {
            // Sent once at the start: the SSE retry field asks the client to wait 3000 ms before
            // reconnecting.
            out = "retry: 3000\n\n";
            first = false;
          }
          {
            std::unique_lock lock(sub->mutex);
            // Wake up regularly to notice a shutdown; send a comment now and then to detect a
            // client that went away.
            sub->ready.wait_for(lock, std::chrono::milliseconds(500),
                                [&] { return sub->closed || !sub->events.empty(); });
            // Both close_all and the app's stopping flag end the stream, and queued events are not
            // flushed then.
            if (sub->closed || self->stopping) return false;
            while (!sub->events.empty()) {
              out += sse_frame(sub->events.front());
              sub->events.pop_front();
            }
          }
          // idle counts calls that had nothing to send. After 30 such calls of about 500 ms,
          // roughly 15 s, a comment line goes out so that a dead client makes the write fail.
          if (out.empty() && ++idle >= 30) {
            out = ": keep-alive\n\n";
            idle = 0;
          }
          if (!out.empty() && !sink.write(out.data(), out.size())) return false;
          return true;
        },
        [self, sub, user_id](bool) { self->hub.unsubscribe(user_id, sub); });
    // The provider writes the body itself, so the route returns no reply content.
    return Reply::written();
  });
}

}  // namespace velmor::sandbox
