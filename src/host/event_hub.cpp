/*
 * Delivers named JSON events to host-side listeners and then to a single page sink, with one mutex
 * guarding the listener list, the sink and the id counter. `emit` checks the name, copies the
 * matching listeners and the sink while locked, and calls them after unlocking. `emit_json` parses
 * text before doing the same. `page_event_script` turns one event into a script that calls the
 * page's dispatcher.
 */
#include "host/event_hub.h"

#include <algorithm>

namespace velmor::host {

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

std::uint64_t EventHub::listen(std::string event, Listener listener) {
  std::lock_guard lock(mutex_);
  // Ids start at 1 and grow by one per call, so `unlisten` removes only the entry this call added;
  // an unknown id removes nothing.
  std::uint64_t id = next_id_++;
  listeners_.push_back({id, std::move(event), std::move(listener)});
  return id;
}

void EventHub::unlisten(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
}

void EventHub::set_page_sink(PageSink sink) {
  std::lock_guard lock(mutex_);
  page_sink_ = std::move(sink);
}

bool EventHub::emit(std::string_view event, const nlohmann::json& payload) {
  if (!is_valid_event_name(event)) return false;
  std::vector<Listener> targets;
  PageSink sink;
  {
    // Call out without the lock so listeners may listen, unlisten or emit themselves.
    std::lock_guard lock(mutex_);
    for (const Entry& entry : listeners_) {
      // Names match exactly, case included. Listeners run in the order they were added, and all of
      // them run before the page sink.
      if (entry.event == event) targets.push_back(entry.listener);
    }
    sink = page_sink_;
  }
  for (const auto& listener : targets) listener(payload);
  if (sink) sink(std::string(event), payload);
  return true;
}

bool EventHub::emit_json(std::string_view event, std::string_view payload_json) {
  // With exceptions turned off, bad text gives a discarded value, which is refused instead of
  // thrown.
  nlohmann::json payload = nlohmann::json::parse(payload_json, nullptr, false);
  if (payload.is_discarded()) return false;
  return emit(event, payload);
}

std::string page_event_script(std::string_view event, const nlohmann::json& payload) {
  // ASCII-only JSON is a valid JavaScript literal whatever the payload holds.
  const auto dump = [](const nlohmann::json& value) {
    // Invalid UTF-8 in strings becomes U+FFFD instead of making dump throw.
    return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  };
  // The guard makes the script do nothing if the page never defined `__VELMOR_HOST__`.
  return "window.__VELMOR_HOST__&&window.__VELMOR_HOST__._dispatch(" +
         dump(nlohmann::json(std::string(event))) + "," + dump(payload) + ");";
}

}  // namespace velmor::host
