// The session watcher: a background thread that polls the shared session file and reports
// changes made by this or any other product. It takes no lock (the file is replaced atomically).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "record.h"

namespace velmor::session {

inline constexpr char kSessionChangedEvent[] = "velmor-session-changed";
inline constexpr char kIdentityChangedEvent[] = "velmor-identity-changed";
inline constexpr char kWatcherThreadName[] = "velmor-session-watch";
inline constexpr std::chrono::milliseconds kWatchInterval{2000};

enum class SessionChange { none, changed, identity_changed };

// Compares two polls. The identity is the effective user key; besides it only the tokens,
// expiry, organisation and scopes count (version, updatedAt and updatedBy never do).
SessionChange classify_change(const std::optional<Session>& previous,
                              const std::optional<Session>& current);

struct SessionEvent {
  std::string name;
  nlohmann::json payload;

  bool operator==(const SessionEvent&) const = default;
};

// "velmor-session-changed" (null) on any change, then "velmor-identity-changed" with the
// current effective user key (null when signed out) if the identity changed.
std::vector<SessionEvent> events_for_change(const std::optional<Session>& previous,
                                            const std::optional<Session>& current);

class SessionWatcher {
 public:
  // Called on the watcher thread; the host forwards to its UI thread.
  using Emit = std::function<void(const std::string& name, const nlohmann::json& payload)>;
  using Load = std::function<std::optional<Session>()>;

  explicit SessionWatcher(Emit emit, std::chrono::milliseconds interval = kWatchInterval,
                          Load load = {});
  SessionWatcher(const SessionWatcher&) = delete;
  SessionWatcher& operator=(const SessionWatcher&) = delete;
  ~SessionWatcher();

  // Starts the thread; false if it could not be started (no events will come).
  bool start();
  // Wakes and joins the thread. The host may simply never call it.
  void stop();

  // Loads done so far, the first being the baseline (lets callers wait for a poll).
  std::uint64_t loads_done() const { return loads_done_.load(); }

 private:
  void run();
  std::optional<Session> load() const;

  Emit emit_;
  std::chrono::milliseconds interval_;
  Load load_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<std::uint64_t> loads_done_{0};
  std::thread thread_;
};

}  // namespace velmor::session
