#pragma once
// Live delivery of notification events to open event streams, per user.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "json_util.h"

namespace velmor::sandbox {

class NotificationHub {
 public:
  struct Subscription {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> events;  // serialised JSON messages
    bool closed = false;
  };

  std::shared_ptr<Subscription> subscribe(const std::string& user_id);
  void unsubscribe(const std::string& user_id, const std::shared_ptr<Subscription>& sub);
  // Queues {kind, payload} for every open stream of the user.
  void publish(const std::string& user_id, const json& message);
  // Ends every stream (shutdown).
  void close_all();
  std::size_t open_streams() const;

 private:
  mutable std::mutex mutex_;
  std::multimap<std::string, std::shared_ptr<Subscription>> subs_;
};

// Formats one server-sent event frame carrying `data` (newlines split into several data lines).
std::string sse_frame(const std::string& data);

}  // namespace velmor::sandbox

namespace velmor::sandbox {

class App;
struct User;

// Stores a notification for the user and announces it (and the new unread count) on their streams.
// `fields` may carry type, category, severity, title, body and data.
json push_notification(App& app, const User& user, const json& fields);

}  // namespace velmor::sandbox
