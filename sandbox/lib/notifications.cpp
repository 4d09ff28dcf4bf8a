/*
 * Fans events out to each user's open streams. subs_ maps a user id to one Subscription per
 * stream, so a user can hold several at once. publish queues a serialised message on each matching
 * subscription and wakes its waiter. The stream reader drains the queue under the subscription's
 * own mutex. publish and close_all take the hub mutex first and then each subscription's mutex.
 */
#include "notifications.h"

namespace velmor::sandbox {

std::shared_ptr<NotificationHub::Subscription> NotificationHub::subscribe(
    const std::string& user_id) {
  auto sub = std::make_shared<Subscription>();
  std::lock_guard lock(mutex_);
  subs_.emplace(user_id, sub);
  return sub;
}

void NotificationHub::unsubscribe(const std::string& user_id,
                                  const std::shared_ptr<Subscription>& sub) {
  std::lock_guard lock(mutex_);
  auto [first, last] = subs_.equal_range(user_id);
  for (auto it = first; it != last; ++it) {
    // Only the entry holding this exact subscription is removed; the user's other streams stay
    // open.
    if (it->second == sub) {
      subs_.erase(it);
      return;
    }
  }
}

void NotificationHub::publish(const std::string& user_id, const json& message) {
  // The message is serialised once, outside the lock, and shared by every stream. Broken UTF-8 is
  // replaced rather than throwing.
  const std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
  std::lock_guard lock(mutex_);
  auto [first, last] = subs_.equal_range(user_id);
  for (auto it = first; it != last; ++it) {
    std::lock_guard sub_lock(it->second->mutex);
    it->second->events.push_back(text);
    it->second->ready.notify_all();
  }
}

void NotificationHub::close_all() {
  std::lock_guard lock(mutex_);
  for (auto& [user, sub] : subs_) {
    std::lock_guard sub_lock(sub->mutex);
    sub->closed = true;
    sub->ready.notify_all();
  }
}

std::size_t NotificationHub::open_streams() const {
  std::lock_guard lock(mutex_);
  return subs_.size();
}

std::string sse_frame(const std::string& data) {
  std::string frame;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = data.find('\n', start);
    // Each line of data becomes its own "data:" line, and a blank line ends the frame. "a\nb"
    // gives "data: a\ndata: b\n\n", and an empty text gives "data: \n\n".
    frame +=
        "data: " + data.substr(start, nl == std::string::npos ? std::string::npos : nl - start) +
        "\n";
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return frame + "\n";
}

}  // namespace velmor::sandbox
