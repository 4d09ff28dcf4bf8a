// Platform and user endpoints: product access, release train, profile and avatar.
#include "app.h"
#include "http_util.h"
#include "routes.h"
#include "sessions.h"

namespace velmor::sandbox {

namespace {

// Collection names in the document store, each read and written under the "global" scope.
constexpr const char* kProfiles = "_profiles";
constexpr const char* kAvatars = "_avatars";
constexpr const char* kReleaseTrains = "_release_trains";
// 2 MiB, that is 2,097,152 bytes, checked against the raw upload before base64 encoding.
constexpr std::size_t kMaxAvatarBytes = 2 * 1024 * 1024;

// Built-in answer for the "stable" and "beta" channels, used only when no train is stored for that
// channel.
json default_release_train(const std::string& channel) {
  return json{{"train", channel},
              {"components",
               {{{"component", "vezade"},
                 {"componentType", "desktop"},
                 {"version", "0.1.4"},
                 {"minVersion", "0.1.0"},
                 {"enforcement", "optional"}},
                {{"component", "vezade"},
                 {"componentType", "service"},
                 {"version", "2.8.0"},
                 {"minVersion", "2.0.0"},
                 {"enforcement", "optional"}}}}};
}

// rfind(prefix, 0) == 0 is a starts-with test on the leading signature bytes. Any other content
// gives an empty string, which the upload route turns into 400.
std::string image_type(const std::string& bytes) {
  if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "image/png";
  if (bytes.rfind("\xFF\xD8\xFF", 0) == 0) return "image/jpeg";
  return {};
}

// avatarUrl is null when the user has no profile document or the document lacks the field. An
// unknown organization gives empty company names.
json profile_of(const App& app, const User& user) {
  const Company* company = app.accounts.company(user.orgId);
  auto stored = app.store.get(kProfiles, "global", user.id);
  return json{{"id", user.id},
              {"username", user.username},
              {"displayName", user.displayName},
              {"email", user.email},
              {"avatarUrl", stored ? stored->value("avatarUrl", json()) : json()},
              {"orgId", user.orgId},
              {"company", company ? company->name : ""},
              {"companyName", company ? company->displayName : ""},
              {"scopes", user.scopes}};
}

void set_avatar(App& app, const std::string& user_id, const std::string& url) {
  json doc{{"avatarUrl", url}};
  // Replaces the URL in an existing profile, otherwise creates one keyed by the user id. `doc` is
  // used only for the insert.
  if (!app.store.update(kProfiles, "global", user_id, [&](json& d) { d["avatarUrl"] = url; })) {
    app.store.insert(kProfiles, "global", user_id, "", doc, "userId");
  }
}

}  // namespace

void set_release_train(App& app, const std::string& channel, const json& train) {
  // The stored train is replaced as a whole, not merged. A new channel is inserted instead.
  if (!app.store.update(kReleaseTrains, "global", channel, [&](json& d) { d = train; })) {
    app.store.insert(kReleaseTrains, "global", channel, "", train, "channel");
  }
}

void add_platform_routes(App& app) {
  route(app, "GET", "/platform/products/{productId}/access", Access::User, Body::None,
        [](Call& c) -> Reply {
          const std::string product = c.param("productId");
          // Either the product's own scope or platform:admin is enough. Product "x" needs
          // "launcher:x:read".
          if (!c.who.has_scope("launcher:" + product + ":read") &&
              !c.who.has_scope("platform:admin")) {
            throw ApiError(403, "当前账号未获授权使用此应用，请联系管理员单独授权。");
          }
          return json{{"productId", product}, {"authorized", true}};
        });

  route(app, "GET", "/platform/release-train/current", Access::User, Body::None,
        [&app](Call& c) -> Reply {
          std::string channel = c.query("channel");
          if (channel.empty()) channel = "stable";
          // A stored train overrides the built-in one, even for stable and beta. The channel field
          // is removed from the answer.
          if (auto stored = app.store.get(kReleaseTrains, "global", channel)) {
            json train = *stored;
            train.erase("channel");
            return train;
          }
          if (channel == "stable" || channel == "beta") return default_release_train(channel);
          // Channels other than stable and beta exist only once a train has been stored for them.
          throw ApiError(404, "未知的发布渠道：" + channel);
        });

  route(app, "GET", "/users/me", Access::User, Body::None, [&app](Call& c) -> Reply {
    return profile_of(app, *app.accounts.user_by_id(c.who.userId));
  });

  route(
      app, "POST", "/users/me/avatar/preset", Access::User, Body::Object, [&app](Call& c) -> Reply {
        const std::string url = require_string(c.body, "presetUrl");
        // Only absolute http or https URLs of at most 2048 characters are accepted.
        if ((url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) || url.size() > 2048) {
          throw ApiError(400, "presetUrl 必须是 http(s) 地址");
        }
        set_avatar(app, c.who.userId, url);
        return json{{"avatarUrl", url}};
      });

  route(app, "POST", "/users/me/avatar", Access::User, Body::Multipart, [&app](Call& c) -> Reply {
    if (!c.ctx.req.is_multipart_form_data() || !c.ctx.req.has_file("file")) {
      throw ApiError(400, "请以 multipart 表单的 file 字段上传图片");
    }
    const auto& file = c.file("file");
    // The size is checked before the content type, so an oversized upload gets 413 whatever its
    // content.
    if (file.content.size() > kMaxAvatarBytes) throw ApiError(413, "头像不能超过 2 MB");
    const std::string mime = image_type(file.content);
    if (mime.empty()) throw ApiError(400, "头像必须是 PNG 或 JPEG 图片");
    // Each upload gets a new id, and earlier pictures are not removed.
    const std::string id = c.who.userId + "-" + random_hex(6);
    app.store.insert(kAvatars, "global", id, "",
                     json{{"mime", mime}, {"data", base64_encode(file.content)}}, "file");
    // An absolute URL that points at the public GET route below.
    const std::string url = app.base_url() + kApiPrefix + "/users/avatars/" + id;
    set_avatar(app, c.who.userId, url);
    return json{{"avatarUrl", url}};
  });

  // Pictures are shown by <img>, which sends no bearer token; their names are unguessable.
  route(app, "GET", "/users/avatars/{file}", Access::Public, Body::None, [&app](Call& c) -> Reply {
    auto doc = app.store.get(kAvatars, "global", c.param("file"));
    if (!doc) throw ApiError(404, "头像不存在");
    auto bytes = base64_decode(doc->value("data", ""));
    c.ctx.res.status = 200;
    c.ctx.res.set_header("Cache-Control", "max-age=86400");
    // The stored MIME type is sent, with application/octet-stream when the field is missing.
    c.ctx.res.set_content(bytes.value_or(""), doc->value("mime", "application/octet-stream"));
    // written() signals that the response has already been filled here.
    return Reply::written();
  });
}

void add_share_routes(App& app) {
  route(app, "GET", "/shares/team-users", Access::User, Body::None, [&app](Call& c) -> Reply {
    json out = json::array();
    for (const User* user : app.accounts.users_of(c.who.orgId)) {
      // The caller and users whose status is not "active" are left out of the organization's list.
      if (user->id == c.who.userId || user->status != "active") continue;
      out.push_back({{"id", user->id}, {"name", user->displayName}, {"email", user->email}});
    }
    return out;
  });
}

}  // namespace velmor::sandbox
