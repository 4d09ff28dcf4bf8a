// Shared host state created at start-up and handed to the components that need it.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace velmor::host {

// A mutex-protected list of strings, oldest first; take() moves the whole content out.
class PendingQueue {
 public:
  void push(std::string value) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(value));
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(items_, {});
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return items_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> items_;
};

// The scheme links the process was started with (or last received), readable by the page.
class CurrentLinks {
 public:
  void set(std::vector<std::string> links) {
    std::lock_guard lock(mutex_);
    links_ = std::move(links);
  }
  std::vector<std::string> get() const {
    std::lock_guard lock(mutex_);
    return links_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> links_;
};

struct HostState {
  PendingQueue pending_sso_results;
  PendingQueue pending_handoff_tickets;
  CurrentLinks current_links;
};

}  // namespace velmor::host
