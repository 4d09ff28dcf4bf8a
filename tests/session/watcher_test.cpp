// The session watcher: which differences count, and the events the polling thread emits.
#include <gtest/gtest.h>
#ifdef _WIN32
// windows.h (through the test support) must come first.
#include "test_support.h"

#include <tlhelp32.h>
#endif

#include <condition_variable>
#include <mutex>

#include "store.h"
#include "test_support.h"
#include "watcher.h"

namespace velmor::session {
namespace {

using json = nlohmann::json;

// Builds the reference session that every table case starts from, with one value set for each
// field that the cases then vary.
Session base() {
  Session s;
  s.fields.access_token = "a";
  s.fields.refresh_token = "r";
  s.fields.id_token = "i";
  s.fields.expires_at = 100;
  s.fields.org_id = "42";
  s.fields.user_key = "u1";
  s.fields.scopes = {"x", "y"};
  s.fields.updated_by = "desktop";
  s.updated_at = 1;
  return s;
}

// Returns a fresh copy of base() with one edit applied, so each case differs from the reference
// only in what its lambda touches.
Session changed(std::function<void(Session&)> edit) {
  Session s = base();
  edit(s);
  return s;
}

// The cases below pin down which differences the classifier ignores, which count as a plain
// change, and which count as a change of identity.
TEST(ClassifyChange, TableOfDifferences) {
  using C = SessionChange;
  struct Case {
    const char* name;
    std::optional<Session> previous, current;
    SessionChange expected;
  };
  const Case cases[] = {
      {"both absent", std::nullopt, std::nullopt, C::none},
      {"signed in", std::nullopt, base(), C::identity_changed},
      {"signed out", base(), std::nullopt, C::identity_changed},
      {"identical", base(), base(), C::none},
      {"only bookkeeping", base(), changed([](Session& s) {
         // Version, updated_at and updated_by are bookkeeping, and the case expects none even when
         // all three differ at once.
         s.version = 2;
         s.updated_at = 99;
         s.fields.updated_by = "other";
       }),
       C::none},
      {"access token", base(), changed([](Session& s) { s.fields.access_token = "b"; }),
       C::changed},
      {"refresh token", base(), changed([](Session& s) { s.fields.refresh_token = "b"; }),
       C::changed},
      {"id token dropped", base(), changed([](Session& s) { s.fields.id_token.reset(); }),
       C::changed},
      {"expiry", base(), changed([](Session& s) { s.fields.expires_at = 101; }), C::changed},
      {"org with same user key", base(), changed([](Session& s) { s.fields.org_id = "43"; }),
       C::changed},
      {"scopes reordered", base(), changed([](Session& s) {
         // Only the order differs here, yet the case expects changed, so scopes are compared as an
         // ordered list.
         s.fields.scopes = {"y", "x"};
       }),
       C::changed},
      {"another user", base(), changed([](Session& s) { s.fields.user_key = "u2"; }),
       C::identity_changed},
      {"same effective key spelled differently",
       changed([](Session& s) { s.fields.user_key.reset(); }),
       changed([](Session& s) { s.fields.user_key = ":42"; }), C::none},
  };
  for (const Case& c : cases) {
    // Tags any failing expectation with the case name, because the loop would otherwise report
    // every failure from the same line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(classify_change(c.previous, c.current), c.expected);
  }
}

TEST(ClassifyChange, EventsCarryTheNewIdentity) {
  const Session other = changed([](Session& s) { s.fields.user_key = "u2"; });
  // The session event always comes first with a null payload, and the identity event carries the
  // new user key, "u2" here.
  EXPECT_EQ(
      events_for_change(base(), other),
      (std::vector<SessionEvent>{{kSessionChangedEvent, nullptr}, {kIdentityChangedEvent, "u2"}}));
  // Signing out counts as an identity change, and its payload is null because no user remains.
  EXPECT_EQ(events_for_change(base(), std::nullopt),
            (std::vector<SessionEvent>{{kSessionChangedEvent, nullptr},
                                       {kIdentityChangedEvent, nullptr}}));
  // A token refresh for the same user yields only the session event.
  EXPECT_EQ(events_for_change(base(), changed([](Session& s) { s.fields.access_token = "b"; })),
            (std::vector<SessionEvent>{{kSessionChangedEvent, nullptr}}));
}

// Drives the real thread over real files with a short interval.
class WatcherThreadTest : public testing::RuntimeDirTest {
 protected:
  // Waits for the watcher to finish at least two more loads, with a five-second cap. For example,
  // with seen = 3 it returns once loads_done() reaches 5. It then hands back every event recorded
  // so far.
  std::vector<SessionEvent> events_after_next_poll(SessionWatcher& watcher) {
    const std::uint64_t seen = watcher.loads_done();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Two loads later the change has certainly been compared.
    while (watcher.loads_done() < seen + 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::lock_guard hold(mutex_);
    // Swaps in an empty vector, so the next call reports only the events that arrived after this
    // one.
    return std::exchange(events_, {});
  }

  SessionWatcher::Emit recorder() {
    // The watcher thread calls this callback, so it locks the same mutex the test thread takes
    // before reading events_.
    return [this](const std::string& name, const json& payload) {
      const std::lock_guard hold(mutex_);
      events_.push_back({name, payload});
    };
  }

  // Derives the refresh token from the access token, so "a2" gives "r-a2". A new access token
  // therefore changes both tokens at once.
  static SessionFields fields(std::string user, std::string access, std::int64_t expires_at) {
    SessionFields f;
    f.access_token = std::move(access);
    f.refresh_token = "r-" + f.access_token;
    f.expires_at = expires_at;
    f.user_key = std::move(user);
    f.updated_by = "other-product";
    return f;
  }

  std::mutex mutex_;
  std::vector<SessionEvent> events_;
};

TEST_F(WatcherThreadTest, ReportsChangesByOtherWriters) {
  // A write returns an empty StoreError on success, which is why these checks use ASSERT_FALSE.
  ASSERT_FALSE(write_session(fields("u1", "a1", 100), std::nullopt));
  SessionWatcher watcher(recorder(), std::chrono::milliseconds(20));
  ASSERT_TRUE(watcher.start());
  while (watcher.loads_done() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // Same tokens, later updatedAt: nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_FALSE(write_session(fields("u1", "a1", 100), std::nullopt));
  EXPECT_EQ(events_after_next_poll(watcher), std::vector<SessionEvent>{});

  // Refresh for the same user: only the session event.
  ASSERT_FALSE(write_session(fields("u1", "a2", 200), std::nullopt));
  EXPECT_EQ(events_after_next_poll(watcher),
            (std::vector<SessionEvent>{{kSessionChangedEvent, nullptr}}));

  // Another user signs in: both, with the new key.
  ASSERT_FALSE(write_session(fields("u2", "b1", 100), std::nullopt));
  EXPECT_EQ(
      events_after_next_poll(watcher),
      (std::vector<SessionEvent>{{kSessionChangedEvent, nullptr}, {kIdentityChangedEvent, "u2"}}));

  // Sign-out: both, with null.
  ASSERT_FALSE(clear_session());
  EXPECT_EQ(events_after_next_poll(watcher),
            (std::vector<SessionEvent>{{kSessionChangedEvent, nullptr},
                                       {kIdentityChangedEvent, nullptr}}));
  watcher.stop();
}

TEST_F(WatcherThreadTest, ThreadCarriesItsName) {
  // With an hour-long interval only the first load runs, and waiting for it shows that the thread
  // is up before the thread list is searched.
  SessionWatcher watcher(recorder(), std::chrono::hours(1));
  ASSERT_TRUE(watcher.start());
  while (watcher.loads_done() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  bool found = false;
#ifdef _WIN32
  // Not in every SDK's headers; Windows 10 1607 and Wine have it.
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  // Goes through void* because GetProcAddress returns a generic procedure pointer that must become
  // the specific function type.
  const auto get_description = reinterpret_cast<GetDescription>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  ASSERT_NE(get_description, nullptr);
  HANDLE threads = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  ASSERT_NE(threads, INVALID_HANDLE_VALUE);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(threads, &entry); more; more = ::Thread32Next(threads, &entry)) {
    if (entry.th32OwnerProcessID != ::GetCurrentProcessId()) continue;
    // Threads that cannot be opened with query rights are skipped rather than failing the test.
    HANDLE thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    wchar_t* name = nullptr;
    if (SUCCEEDED(get_description(thread, &name)) && name != nullptr) {
      // Once a matching name is seen, |= keeps found true for the rest of the loop.
      found |= std::wstring(name) == L"velmor-session-watch";
      ::LocalFree(name);
    }
    ::CloseHandle(thread);
  }
  ::CloseHandle(threads);
#else
  // "velmor-session-" is the first 15 characters of "velmor-session-watch", and comm ends with a
  // newline.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    // The kernel keeps 15 bytes of the name.
    found |= testing::read_bytes(task.path() / "comm") == "velmor-session-\n";
  }
#endif
  EXPECT_TRUE(found);
}

// The interval is an hour, so stop() finishing in under a second shows it wakes the thread instead
// of waiting out the interval.
TEST_F(WatcherThreadTest, StopsPromptlyDuringALongInterval) {
  SessionWatcher watcher(recorder(), std::chrono::hours(1));
  ASSERT_TRUE(watcher.start());
  const auto started = std::chrono::steady_clock::now();
  watcher.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

}  // namespace
}  // namespace velmor::session
