/*
 * Builds and runs the loopback sandbox server. The constructor opens the store, loads the accounts
 * seed, the signing key and the declared collections, seeds an empty store, registers every route
 * group, mounts each collection behind authorize and then configures the HTTP front. Each request
 * passes before_routing first: path length, CORS, OPTIONS and injected faults. It then reaches
 * handle, which serves UI files or dispatches to the router and turns exceptions into error
 * replies. Fault rules, queued SSO overrides (under sso_mutex_), tokenTtl and the stopping flag
 * are shared across worker threads. bind must be called before run; stop ends streams and the
 * server.
 */
#include "app.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "domains/dashboard.h"
#include "domains/domains.h"
#include "domains/material.h"
#include "domains/product_records.h"
#include "domains/products.h"
#include "domains/sourcing.h"
#include "http_util.h"
#include "seed.h"
#include "static_files.h"

namespace velmor::sandbox {

namespace {

// An empty path yields an empty key, with no error. Otherwise the whole file is read as bytes. The
// error names the unreadable path when the stream failed, and the size rule when it read fewer
// than 32 bytes.
std::string read_key_file(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream key;
  key << in.rdbuf();
  if (!in || key.view().size() < 32) {
    throw std::runtime_error(in ? "signing key file must hold at least 32 bytes"
                                : "cannot read " + path);
  }
  return std::move(key).str();
}

// Families other than IPv4 and IPv6 give -1, which no request port equals, so such descriptors are
// never matched.
int port_of(const sockaddr_storage& addr) {
  if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
  if (addr.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
  }
  return -1;
}

// The HTTP library hands handlers no socket, so a "drop" fault finds the connection by its two
// ports and shuts it down; the client then sees the connection end without an answer.
bool drop_connection(const httplib::Request& req) {
  // Lists this process's descriptors through /proc, so it works only where /proc exists. Entries
  // such as "." make strtol stop at a non-digit and are skipped. Descriptors that are not
  // connected sockets fail getsockname or getpeername and are skipped. Only the local and remote
  // ports are compared, and the first match is shut down rather than closed, so the descriptor
  // stays owned by the HTTP library.
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return false;
  bool dropped = false;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || fd < 0) continue;
    sockaddr_storage local{}, peer{};
    socklen_t local_len = sizeof local, peer_len = sizeof peer;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &local_len) != 0 ||
        getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0) {
      continue;
    }
    if (port_of(local) == req.local_port && port_of(peer) == req.remote_port) {
      ::shutdown(static_cast<int>(fd), SHUT_RDWR);
      dropped = true;
      break;
    }
  }
  closedir(dir);
  return dropped;
}

// rfind starting at 0 can only match at the start, so this is a prefix test.
bool starts_with(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

App::App(Options opts)
    : options(std::move(opts)),
      store(options.dataPath),
      accounts(Accounts::from_json(seed_document("accounts"))),
      signer(read_key_file(options.signingKeyFile)),
      collections(declared_collections()),
      tokenTtl(options.tokenTtlSeconds) {
  // An empty store is seeded here, while existing data is kept across restarts; reset() also
  // clears faults and overrides, which are empty at this point anyway.
  if (store.empty()) reset();
  add_auth_routes(*this);
  add_platform_routes(*this);
  add_notification_routes(*this);
  add_share_routes(*this);
  add_admin_routes(*this);
  add_product_routes(*this);
  add_material_attribute_routes(*this);
  add_assembly_routes(*this);
  add_supplier_routes(*this);
  add_purchasing_routes(*this);
  add_purchase_payment_routes(*this);
  add_purchase_history_routes(*this);
  add_warehouse_order_routes(*this);
  add_dashboard_routes(*this);
  add_inventory_routes(*this);
  add_fba_inventory_routes(*this);
  add_product_record_routes(*this);
  add_customer_routes(*this);
  add_fba_inbound_routes(*this);
  add_freight_routes(*this);
  add_thirdparty_routes(*this);
  add_purchase_document_routes(*this);
  add_purchase_report_routes(*this);
  add_sourcing_routes(*this);
  add_rfq_routes(*this);
  add_purchase_plan_routes(*this);
  add_replenishment_routes(*this);
  add_order_plan_routes(*this);
  add_ship_form_routes(*this);
  add_transport_routes(*this);
  add_dispatch_oversea_routes(*this);
  add_settlement_routes(*this);
  add_stock_work_routes(*this);
  add_inventory_report_routes(*this);
  // Collections reach authorization through this callback, so they share the same token and
  // enterprise checks as the routes above.
  Authorizer authorize = [this](RequestContext& ctx, Guard guard) {
    return this->authorize(ctx, guard);
  };
  for (const auto& decl : collections)
    mount_collection(router, store, accounts, authorize, decl, kApiPrefix);
  install_front();
}

App::~App() { stop(); }

// Clears every piece of mutable state before reseeding, then applies the seed with the current
// time. The shape lookup gives each seeded collection its declared id field and timestamp setting;
// a name not among the declared collections gets a default SeedShape.
void App::reset() {
  store.clear();
  faults.clear();
  {
    std::lock_guard lock(sso_mutex_);
    sso_overrides_.clear();
  }
  tokenTtl = options.tokenTtlSeconds;
  apply_seed(
      store,
      [this](const std::string& name) {
        for (const auto& decl : collections) {
          if (decl.name == name) return SeedShape{decl.idField, decl.timestamps};
        }
        return SeedShape{};
      },
      std::time(nullptr));
}

// Always binds 127.0.0.1. Port 0 takes any free port; a failed fixed-port bind sets port_ to -1,
// and either failure throws. base_url depends on port_, so it is meaningful only after this
// succeeds.
int App::bind() {
  if (options.port == 0) {
    port_ = server_.bind_to_any_port("127.0.0.1");
  } else {
    port_ = server_.bind_to_port("127.0.0.1", options.port) ? options.port : -1;
  }
  if (port_ <= 0)
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options.port));
  return port_;
}

bool App::run() { return server_.listen_after_bind(); }

// stopping is set first so that fault delays in progress end within their next 20 ms slice, and
// open streams are closed before the server is stopped.
void App::stop() {
  stopping = true;
  hub.close_all();
  server_.stop();
}

std::string App::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool App::origin_allowed(const std::string& origin) const {
  if (origin == base_url() || origin == "http://localhost:" + std::to_string(port_)) return true;
  for (const auto& allowed : options.allowed_origins()) {
    if (allowed == origin) return true;
  }
  return false;
}

void App::set_sso_override(SsoOverride value) {
  std::lock_guard lock(sso_mutex_);
  sso_overrides_.push_back(std::move(value));
}

// Overrides are used in the order they were queued. The first one with an empty or equal provider
// is removed and returned, so each override applies to one sign-in only.
std::optional<SsoOverride> App::take_sso_override(const std::string& provider) {
  std::lock_guard lock(sso_mutex_);
  for (auto it = sso_overrides_.begin(); it != sso_overrides_.end(); ++it) {
    if (it->provider.empty() || it->provider == provider) {
      SsoOverride hit = *it;
      sso_overrides_.erase(it);
      return hit;
    }
  }
  return std::nullopt;
}

// The token must verify at the current time and carry token_use "access". Non-string entries in
// scopes are dropped. The subject must still exist in accounts, so a valid signature alone is not
// enough.
std::optional<Principal> App::principal_from_token(const std::string& token) const {
  if (token.empty()) return std::nullopt;
  auto claims = signer.verify(token, now_seconds());
  if (!claims || claims->value("token_use", "") != "access") return std::nullopt;
  Principal p;
  p.userId = claims->value("sub", "");
  p.orgId = claims->value("org_id", "");
  p.sid = claims->value("sid", "");
  if (auto s = claims->find("scopes"); s != claims->end() && s->is_array()) {
    for (const auto& scope : *s) {
      if (scope.is_string()) p.scopes.push_back(scope.get<std::string>());
    }
  }
  // A token outlives nothing: users removed from the seed lose access at once.
  if (p.userId.empty() || !accounts.user_by_id(p.userId)) return std::nullopt;
  return p;
}

// Without a principal the call ends in 401. The Enterprise guard always compares X-Enterprise-Id
// with the token's org, so a missing header (read as empty) is refused with 403; other guards
// compare only when the header is sent. The scope check applies only to the Enterprise guard and
// accepts either of the two scopes.
Principal App::authorize(RequestContext& ctx, Guard guard) const {
  auto principal = principal_from_token(bearer_token(ctx.req));
  if (!principal) throw ApiError(401, "未登录或登录已过期，请重新登录");
  const bool has_header = ctx.req.has_header("X-Enterprise-Id");
  const std::string enterprise = ctx.req.get_header_value("X-Enterprise-Id");
  if ((guard == Guard::Enterprise || has_header) && enterprise != principal->orgId) {
    throw ApiError(403, "企业与当前登录不一致，无权访问");
  }
  if (guard == Guard::Enterprise && !principal->has_scope("launcher:vezade:read") &&
      !principal->has_scope("platform:admin")) {
    throw ApiError(403, "当前账号未获授权使用此应用，请联系管理员单独授权。");
  }
  return *principal;
}

void App::install_front() {
  // Requests run on a pool of 48 workers. Idle keep-alive connections close after 2 seconds and
  // stalled reads after 10.
  server_.new_task_queue = [] { return new httplib::ThreadPool(48); };
  server_.set_payload_max_length(kMaxBodyBytes);
  server_.set_tcp_nodelay(true);  // small JSON answers must not wait for delayed ACKs
  server_.set_keep_alive_max_count(10000);
  server_.set_keep_alive_timeout(2);
  server_.set_read_timeout(10);
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return before_routing(req, res);
  });
  // One catch-all per method: the router decides 404 / 405 itself.
  const std::string any = "[\\s\\S]*";
  // The pattern matches every path, so the library never answers 404 itself for these five
  // methods.
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
  server_.Get(any, handler);
  server_.Post(any, handler);
  server_.Put(any, handler);
  server_.Patch(any, handler);
  server_.Delete(any, handler);
  // Replies that already have a body are left as they are; only bare library errors get a JSON
  // message chosen by status.
  server_.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const char* text = res.status == 413   ? "请求体过大"
                           : res.status == 414 ? "请求路径过长"
                           : res.status == 404 ? "未找到"
                           : res.status == 405 ? "不支持的请求方法"
                           : res.status >= 500 ? "服务内部错误"
                                               : "请求无效";
        send_json(res, res.status, json{{"message", text}});
        return httplib::Server::HandlerResponse::Handled;
      }));
  // Any exception that escapes a handler becomes a generic 500, whatever its type.
  server_.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                   std::exception_ptr) { send_error(res, 500, "服务内部错误"); });
}

httplib::Server::HandlerResponse App::before_routing(const httplib::Request& req,
                                                     httplib::Response& res) {
  using R = httplib::Server::HandlerResponse;
  // Keeps the catch-all pattern match cheap: nothing legitimate is this long.
  if (req.path.size() > 2048) {
    // Checked before anything else, including OPTIONS and admin paths.
    send_error(res, 414, "请求路径过长");
    return R::Handled;
  }
  // Admin paths never receive CORS headers, so browsers cannot read them cross-origin, and fault
  // rules never apply to them.
  const bool admin = starts_with(req.path, kAdminPrefix);
  const std::string origin = req.get_header_value("Origin");
  if (!admin && !origin.empty() && origin_allowed(origin)) {
    res.set_header("Access-Control-Allow-Origin", origin);
    res.set_header("Access-Control-Allow-Credentials", "true");
    res.set_header("Vary", "Origin");
  }
  // Every OPTIONS request is answered here without reaching the router. The Allow-* headers are
  // added only when the origin passed the check above.
  if (req.method == "OPTIONS") {
    if (res.has_header("Access-Control-Allow-Origin")) {
      res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
      res.set_header("Access-Control-Allow-Headers",
                     "Authorization, Content-Type, X-Enterprise-Id, Accept, Accept-Language");
      res.set_header("Access-Control-Max-Age", "600");
    }
    send_no_content(res);
    return R::Handled;
  }
  if (admin) return R::Unhandled;
  auto fault = faults.take(req.method, req.path);
  if (!fault) return R::Unhandled;
  // The delay is slept in 20 ms slices so stop() can cut it short: a delayMs of 50 sleeps 20, 20
  // and 10.
  for (int waited = 0; waited < fault->delayMs && !stopping; waited += 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(20, fault->delayMs - waited)));
  }
  // After the shutdown the status is set only to mark the request handled; the client sees the
  // connection end.
  if (fault->drop) {
    drop_connection(req);
    res.status = 500;
    return R::Handled;
  }
  // A rule with status 0 only delays, and the request then goes on to its normal handler.
  if (fault->status == 0) return R::Unhandled;
  // A string body is sent as plain text, a null body as the standard error JSON, and any other
  // JSON value as the reply body.
  if (fault->body.is_string()) {
    res.status = fault->status;
    res.set_content(fault->body.get<std::string>(), "text/plain; charset=utf-8");
  } else if (fault->body.is_null()) {
    send_error(res, fault->status, "注入的故障");
  } else {
    send_json(res, fault->status, fault->body);
  }
  return R::Handled;
}

void App::handle(const httplib::Request& req, httplib::Response& res) {
  // Appending "/" to both sides makes "/api" and "/api/x" count as API paths while a path like
  // "/apix" does not.
  const bool api = starts_with(req.path + "/", std::string(kApiPrefix) + "/") ||
                   starts_with(req.path + "/", std::string(kAdminPrefix) + "/");
  try {
    if (!api) {
      serve_ui(req, res);
      return;
    }
    std::string allow;
    switch (router.dispatch(req, res, &allow)) {
      case Router::Outcome::Handled:
        break;
      case Router::Outcome::NotFound:
        send_error(res, 404, "未找到：" + req.path);
        break;
      case Router::Outcome::MethodNotAllowed:
        res.set_header("Allow", allow);
        send_error(res, 405, "不支持的请求方法：" + req.method);
        break;
    }
  } catch (const ApiError& e) {
    // ApiError keeps its own status and message. Any other std::exception becomes 500 with its
    // text appended.
    send_error(res, e.status, e.what());
  } catch (const std::exception& e) {
    send_error(res, 500, std::string("服务内部错误：") + e.what());
  }
}

void App::serve_ui(const httplib::Request& req, httplib::Response& res) const {
  // Without a UI directory every non-API path is 404. With one, methods other than GET and HEAD
  // get 405 with an Allow header.
  if (options.uiDir.empty() || (req.method != "GET" && req.method != "HEAD")) {
    if (options.uiDir.empty()) {
      send_error(res, 404, "未找到：" + req.path);
    } else {
      res.set_header("Allow", "GET, HEAD");
      send_error(res, 405, "不支持的请求方法：" + req.method);
    }
    return;
  }
  // A path that resolve_ui_file does not turn into a file gives 404, and only a resolved file is
  // ever opened.
  auto file = resolve_ui_file(options.uiDir, req.path);
  if (!file) {
    send_error(res, 404, "未找到：" + req.path);
    return;
  }
  std::ifstream in(*file, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  res.status = 200;
  // The entry page must be re-read after a rebuild; hashed assets may be cached.
  res.set_header("Cache-Control", file->filename() == "index.html" ? "no-cache" : "max-age=3600");
  res.set_content(std::move(content), mime_type_for(*file));
}

}  // namespace velmor::sandbox
