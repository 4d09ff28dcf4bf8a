// Host events: named JSON payloads delivered to host-side listeners and to the page. Safe to call
// from any thread; the page sink is responsible for reaching the page on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmor::host {

// Letters, digits and "-", "/", ":", "_" (e.g. "velmor-session-changed", "deep-link://new-url").
bool is_valid_event_name(std::string_view name);

class EventHub {
 public:
  using Listener = std::function<void(const nlohmann::json& payload)>;
  using PageSink = std::function<void(const std::string& event, const nlohmann::json& payload)>;

  std::uint64_t listen(std::string event, Listener listener);
  void unlisten(std::uint64_t id);
  void set_page_sink(PageSink sink);

  // Returns false, delivering nothing, when the event name is refused.
  bool emit(std::string_view event, const nlohmann::json& payload);
  // The same with the payload as JSON text; false also when the text is not JSON.
  bool emit_json(std::string_view event, std::string_view payload_json);

 private:
  struct Entry {
    std::uint64_t id;
    std::string event;
    Listener listener;
  };
  std::mutex mutex_;
  std::vector<Entry> listeners_;
  PageSink page_sink_;
  std::uint64_t next_id_ = 1;
};

// The script that hands one event to the page's listeners.
std::string page_event_script(std::string_view event, const nlohmann::json& payload);

}  // namespace velmor::host
