#pragma once
// Fault injection for tests: the next N requests matching a method and a path pattern answer a
// given status and body, are delayed, or lose their connection.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "json_util.h"

namespace velmor::sandbox {

struct FaultRule {
  int id = 0;
  std::string method = "*";  // "*" matches every method
  std::string path;          // glob over the request path: '*' matches any run of characters
  int remaining = 1;
  int status = 0;  // 0: no canned answer (the request is only delayed or dropped)
  json body;       // canned answer: an object/array is sent as JSON, a string as plain text
  int delayMs = 0;
  bool drop = false;
};

// Reads a rule from an admin request body; throws ApiError 400 on bad fields.
FaultRule fault_rule_from_json(const json& body);
json fault_rule_to_json(const FaultRule& rule);

bool glob_match(const std::string& pattern, const std::string& text);

class FaultInjector {
 public:
  int add(FaultRule rule);
  // The first live rule matching the request, with its count taken; expired rules disappear.
  std::optional<FaultRule> take(const std::string& method, const std::string& path);
  std::vector<FaultRule> list() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<FaultRule> rules_;
  int next_id_ = 1;
};

}  // namespace velmor::sandbox
