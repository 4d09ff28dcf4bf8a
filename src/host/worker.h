// One background thread running posted tasks in order. Blocking commands run here, one at a time,
// which also keeps the page's calls in the order it made them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velmor::host {

class Worker {
 public:
  Worker();
  ~Worker();  // lets the running task finish, drops the rest
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void post(std::function<void()> task);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace velmor::host
