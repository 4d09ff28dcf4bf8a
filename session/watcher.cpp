/*
 * Polls the stored session on a background thread and turns each difference between consecutive
 * polls into named events. classify_change reduces two polls to none, changed or identity_changed,
 * and events_for_change maps that to zero, one or two events. run takes a baseline load first,
 * then sleeps on the condition variable for the interval, reloads and emits, so the baseline
 * itself never emits. stop sets stopping_ under the mutex before notifying, so a wait that has not
 * yet begun still sees the flag, and the destructor calls stop so the thread does not outlive the
 * members it reads.
 */
#include "watcher.h"

#include <system_error>

#include "platform.h"
#include "store.h"

namespace velmor::session {

SessionChange classify_change(const std::optional<Session>& previous,
                              const std::optional<Session>& current) {
  if (!previous && !current) return SessionChange::none;
  // Exactly one side present, as in signing in or out, counts as an identity change rather than a
  // plain change.
  if (!previous || !current) return SessionChange::identity_changed;
  const SessionFields& p = previous->fields;
  const SessionFields& c = current->fields;
  if (effective_user_key(p) != effective_user_key(c)) return SessionChange::identity_changed;
  const bool same = p.access_token == c.access_token && p.refresh_token == c.refresh_token &&
                    p.id_token == c.id_token && p.expires_at == c.expires_at &&
                    p.org_id == c.org_id && p.scopes == c.scopes;
  return same ? SessionChange::none : SessionChange::changed;
}

std::vector<SessionEvent> events_for_change(const std::optional<Session>& previous,
                                            const std::optional<Session>& current) {
  const SessionChange change = classify_change(previous, current);
  std::vector<SessionEvent> events;
  if (change == SessionChange::none) return events;
  // The general event always comes before the identity event, so a listener of the first sees
  // every change.
  events.push_back({kSessionChangedEvent, nullptr});
  if (change == SessionChange::identity_changed) {
    events.push_back(
        {kIdentityChangedEvent,
         current ? nlohmann::json(effective_user_key(current->fields)) : nlohmann::json(nullptr)});
  }
  return events;
}

SessionWatcher::SessionWatcher(Emit emit, std::chrono::milliseconds interval, Load load)
    : emit_(std::move(emit)), interval_(interval), load_(std::move(load)) {}

SessionWatcher::~SessionWatcher() { stop(); }

bool SessionWatcher::start() {
  // A call while the thread is running reports success without starting a second thread.
  if (thread_.joinable()) return true;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void SessionWatcher::stop() {
  {
    const std::lock_guard hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::optional<Session> SessionWatcher::load() const {
  // A load_ passed to the constructor replaces load_session.
  auto session = load_ ? load_() : load_session();
  return session;
}

void SessionWatcher::run() {
  platform::name_current_thread(kWatcherThreadName);
  std::optional<Session> previous = load();
  ++loads_done_;
  for (;;) {
    {
      std::unique_lock hold(mutex_);
      // wait_for with a predicate returns true only when stopping_ is set, whether it was woken or
      // timed out; a spurious wakeup waits again.
      if (wake_.wait_for(hold, interval_, [this] { return stopping_; })) return;
    }
    std::optional<Session> current = load();
    for (const SessionEvent& event : events_for_change(previous, current)) {
      emit_(event.name, event.payload);
    }
    // The new poll becomes the comparison base even when it produced no events.
    previous = std::move(current);
    // Counted after the events are emitted, so a caller that sees the count rise knows that poll's
    // events have been delivered.
    ++loads_done_;
  }
}

}  // namespace velmor::session
