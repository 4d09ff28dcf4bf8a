/*
 * Matches request paths against registered patterns split into segments, where "{name}" segments
 * capture values. match checks every route with the same segment count, prefers the most literal
 * shape and collects the methods of routes whose path fits but whose method does not. dispatch
 * turns the result into Handled, NotFound or MethodNotAllowed and runs the chosen handler with the
 * captured parameters.
 */
#include "router.h"

#include <algorithm>
#include <set>

namespace velmor::sandbox {

// Empty segments are skipped: "/a//b/" gives ["a","b"], and "" or "/" gives an empty list.
std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

namespace {
bool is_param(const std::string& segment) {
  // The size > 2 test means "{}" is treated as a literal segment.
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}
}  // namespace

void Router::add(const std::string& method, const std::string& pattern, RouteHandler handler) {
  routes_.push_back(Route{method, split_path(pattern), std::move(handler)});
}

std::optional<Router::Match> Router::match(const std::string& method, const std::string& path,
                                           std::string* allow) const {
  // Empty segments are ignored, so a trailing or doubled slash names the same resource.
  auto parts = split_path(path);
  // HEAD requests are served by the GET route.
  const std::string wanted = method == "HEAD" ? "GET" : method;
  const Route* best = nullptr;
  std::vector<bool> best_shape;
  std::set<std::string> methods;
  for (const Route& route : routes_) {
    if (route.segments.size() != parts.size()) continue;
    std::vector<bool> shape;  // true = literal, compared left to right: literals win
    bool ok = true;
    for (std::size_t i = 0; i < parts.size() && ok; ++i) {
      bool literal = !is_param(route.segments[i]);
      ok = literal ? route.segments[i] == parts[i] : true;
      shape.push_back(literal);
    }
    if (!ok) continue;
    if (route.method != wanted) {
      methods.insert(route.method);
      continue;
    }
    // vector<bool> compares lexicographically with true above false, so the earliest literal
    // decides. For "/a/b", "/a/{x}" ([T,F]) beats "/{y}/b" ([F,T]). On equal shapes, the route
    // registered first is kept.
    if (!best || shape > best_shape) {
      best = &route;
      best_shape = std::move(shape);
    }
  }
  if (!best) {
    if (allow && !methods.empty()) {
      allow->clear();
      for (const auto& m : methods) allow->append(allow->empty() ? "" : ", ").append(m);
    }
    return std::nullopt;
  }
  Match m{&best->handler, {}};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (is_param(best->segments[i])) {
      m.params[best->segments[i].substr(1, best->segments[i].size() - 2)] = parts[i];
    }
  }
  return m;
}

Router::Outcome Router::dispatch(const httplib::Request& req, httplib::Response& res,
                                 std::string* allow) const {
  std::string methods;
  // A local string is passed so that a 405 can be told from a 404 even when the caller's `allow`
  // is null.
  auto m = match(req.method, req.path, &methods);
  if (!m) {
    if (methods.empty()) return Outcome::NotFound;
    if (allow) *allow = methods;
    return Outcome::MethodNotAllowed;
  }
  RequestContext ctx{req, res, std::move(m->params)};
  (*m->handler)(ctx);
  return Outcome::Handled;
}

}  // namespace velmor::sandbox
