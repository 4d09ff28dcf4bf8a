/*
 * Matches request paths against glob patterns, turns fault rules to and from JSON with range
 * checks, and keeps the live rules in a FaultInjector guarded by one mutex. add stamps each rule
 * with the next id from a counter and appends it, so rules stay in insertion order. take walks
 * that order and hands back the first rule whose method and path pattern fit the request, counting
 * one use off it. A rule is erased once its remaining count reaches zero. list returns a copy of
 * the rules and clear drops them all, but the id counter keeps climbing.
 */
#include "faults.h"

namespace velmor::sandbox {

bool glob_match(const std::string& pattern, const std::string& text) {
  // Iterative matcher with single-star backtracking: linear enough for admin-sized patterns.
  std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      // On a mismatch the last star swallows one more character. Example: pattern "/a*c" on
      // "/abxc" fails at 'b' and then at 'x', retries from t=3 and t=4, and matches at 'c'.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

FaultRule fault_rule_from_json(const json& body) {
  FaultRule rule;
  rule.path = require_string(body, "path");
  if (auto m = optional_string(body, "method")) rule.method = *m;
  for (char& c : rule.method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Without a count the rule fires once, because remaining defaults to 1.
  if (auto n = optional_integer(body, "count")) rule.remaining = static_cast<int>(*n);
  if (auto s = optional_integer(body, "status")) rule.status = static_cast<int>(*s);
  if (auto d = optional_integer(body, "delayMs")) rule.delayMs = static_cast<int>(*d);
  if (auto d = optional_bool(body, "drop")) rule.drop = *d;
  if (body.contains("body")) rule.body = body["body"];
  if (rule.remaining < 1 || rule.remaining > 100000)
    throw ApiError(400, "count 必须在 1 到 100000 之间");
  if (rule.status != 0 && (rule.status < 100 || rule.status > 599))
    throw ApiError(400, "status 无效");
  if (rule.delayMs < 0 || rule.delayMs > 120000)
    throw ApiError(400, "delayMs 必须在 0 到 120000 之间");
  // A status of 0 means no canned answer, so at least one of status, delay or drop has to give the
  // rule an effect.
  if (rule.status == 0 && rule.delayMs == 0 && !rule.drop) {
    throw ApiError(400, "需要 status、delayMs 或 drop 之一");
  }
  return rule;
}

json fault_rule_to_json(const FaultRule& rule) {
  return json{{"id", rule.id},           {"method", rule.method},
              {"path", rule.path},       {"remaining", rule.remaining},
              {"status", rule.status},   {"body", rule.body},
              {"delayMs", rule.delayMs}, {"drop", rule.drop}};
}

int FaultInjector::add(FaultRule rule) {
  std::lock_guard lock(mutex_);
  rule.id = next_id_++;
  rules_.push_back(std::move(rule));
  return rules_.back().id;
}

std::optional<FaultRule> FaultInjector::take(const std::string& method, const std::string& path) {
  std::lock_guard lock(mutex_);
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if ((it->method == "*" || it->method == method) && glob_match(it->path, path)) {
      // The copy is taken before the decrement, so the caller sees the count as it was before this
      // use. The erase invalidates it, which is why the function returns straight away.
      FaultRule hit = *it;
      if (--it->remaining <= 0) rules_.erase(it);
      return hit;
    }
  }
  return std::nullopt;
}

std::vector<FaultRule> FaultInjector::list() const {
  std::lock_guard lock(mutex_);
  return rules_;
}

void FaultInjector::clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

}  // namespace velmor::sandbox
