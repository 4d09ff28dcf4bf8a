#pragma once
// Path router with {param} segments. Unlike the HTTP library's own dispatch it tells an unknown
// path (404) from a known path with the wrong method (405), and literal segments win over
// parameters.
#include <httplib.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json_util.h"

namespace velmor::sandbox {

struct Principal;

struct RequestContext {
  const httplib::Request& req;
  httplib::Response& res;
  std::map<std::string, std::string> params;

  const std::string& param(const std::string& name) const { return params.at(name); }
  // The query value, or empty when absent.
  std::string query(const std::string& key) const {
    return req.has_param(key) ? req.get_param_value(key) : std::string();
  }
};

using RouteHandler = std::function<void(RequestContext&)>;

class Router {
 public:
  // pattern: "/api/v1/vezade/warehouses/{id}"
  void add(const std::string& method, const std::string& pattern, RouteHandler handler);

  enum class Outcome { Handled, NotFound, MethodNotAllowed };
  // Runs the matching handler; on 405 `allow` lists the methods the path accepts.
  Outcome dispatch(const httplib::Request& req, httplib::Response& res, std::string* allow) const;

  struct Match {
    const RouteHandler* handler;
    std::map<std::string, std::string> params;
  };
  std::optional<Match> match(const std::string& method, const std::string& path,
                             std::string* allow) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;  // "{name}" marks a parameter
    RouteHandler handler;
  };
  std::vector<Route> routes_;
};

std::vector<std::string> split_path(const std::string& path);

}  // namespace velmor::sandbox
