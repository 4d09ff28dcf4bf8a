// Several processes on one runtime directory: the command-line tool and a test worker stand in
// for the maker's other products.
#include <gtest/gtest.h>

#include <numeric>

#include "platform.h"
#include "store.h"
#include "test_support.h"

namespace velmor::session {
namespace {

using testing::Child;
using testing::read_bytes;
using namespace std::chrono_literals;

// Paths of the command-line tool and the worker binary, supplied at build time as macros.
const std::string kCli = VELMOR_SESSION_CLI;
const std::string kWorker = VELMOR_SESSION_WORKER;

// Splits a worker's stdout into whitespace-separated integers; workers report their counts this
// way.
std::vector<long> numbers(const std::string& line) {
  std::vector<long> out;
  std::istringstream in(line);
  for (long n; in >> n;) out.push_back(n);
  return out;
}

// Builds the tool's write arguments as JSON text; user and access are inserted unescaped, so they
// must not contain quotes or backslashes.
std::string write_args(const std::string& user, const std::string& access) {
  return R"({"accessToken":")" + access + R"(","refreshToken":"r","expiresAt":1,)" +
         R"("userKey":")" + user + R"(","scopes":[],"updatedBy":"cli"})";
}

class CrossProcessTest : public testing::RuntimeDirTest {};

TEST_F(CrossProcessTest, GuardedIncrementsFromEightProcessesLoseNoUpdate) {
  SessionFields start;
  start.access_token = "c0";
  start.refresh_token = "r0";
  start.expires_at = 1000;
  start.user_key = "counter";
  start.updated_by = "test";
  // An unguarded starting write; an empty StoreError means success. The access token "c0" holds
  // the counter that the workers increment.
  ASSERT_FALSE(write_session(start, std::nullopt));

  constexpr int kProcesses = 8;
  constexpr long kEach = 40;
  std::vector<std::unique_ptr<Child>> workers;
  for (int i = 0; i < kProcesses; ++i) {
    workers.push_back(std::make_unique<Child>(
        std::vector<std::string>{kWorker, "counter", std::to_string(kEach)}));
  }
  long successes = 0, lost = 0;
  for (auto& worker : workers) {
    ASSERT_EQ(worker->wait(), 0) << worker->err();
    const auto counts = numbers(worker->out());
    // Each counter worker prints two numbers: increments accepted and races lost.
    ASSERT_EQ(counts.size(), 2u);
    successes += counts[0];
    lost += counts[1];
  }
  // 8 workers times 40 increments gives exactly 320 accepted writes.
  EXPECT_EQ(successes, kProcesses * kEach);
  EXPECT_GT(lost, 0) << "races were lost and refused with \"session changed\"";
  // Every accepted write built on the one before it: nothing was overwritten unseen or dropped.
  EXPECT_EQ(load_session()->fields.access_token, "c" + std::to_string(kProcesses * kEach));
}

TEST_F(CrossProcessTest, MixedWritersAndClearsNeverShowATornFile) {
#ifdef _WIN32
  // Under Wine every file operation of every process queues at one server, about ten times as
  // slow as here: fewer writers keep each one's wait for the lock well inside its 5 s.
  constexpr int kProcesses = 4;
  // The operation count is passed as a command-line string.
  constexpr char kOperations[] = "100";
#else
  constexpr int kProcesses = 8;
  constexpr char kOperations[] = "250";
#endif
  std::vector<std::unique_ptr<Child>> workers;
  for (int i = 0; i < kProcesses; ++i) {
    workers.push_back(std::make_unique<Child>(
        std::vector<std::string>{kWorker, "mixed", kOperations, std::to_string(i + 1)}));
  }
  // Read the raw bytes while they work: a present file must always be a whole record.
  long reads = 0, torn = 0;
  // True while any worker still runs, so the polling loop ends once all have exited.
  const auto running = [&] {
    for (auto& worker : workers) {
      if (worker->running()) return true;
    }
    return false;
  };
  while (running()) {
    // A missing file, as between a clear and a write, yields nothing and is not counted. Any bytes
    // present must parse as a whole session.
    if (const auto bytes = platform::read_file(paths_.session, kMaxSessionFileBytes)) {
      ++reads;
      if (!parse_session(*bytes)) ++torn;
    }
    std::this_thread::sleep_for(1ms);
  }
  long done[4] = {0, 0, 0, 0};
  for (auto& worker : workers) {
    ASSERT_EQ(worker->wait(), 0) << worker->err();
    const auto counts = numbers(worker->out());
    // Mixed workers print four counts: per the messages below, the first two are writes and the
    // fourth is clears.
    ASSERT_EQ(counts.size(), 4u);
    for (int k = 0; k < 4; ++k) done[k] += counts[k];
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 0);
  EXPECT_GT(done[0] + done[1], 0) << "writes landed";
  EXPECT_GT(done[3], 0) << "clears happened";
  // Every worker exited normally, so no temporary ".tmp." file may remain in the directory.
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
        << "left behind: " << entry.path();
  }
}

TEST_F(CrossProcessTest, TwoWritersQueuedOnTheLockBothSucceed) {
  Child holder({kWorker, "hold-lock", "1000"});
  // The holder prints "locked" only once it holds the lock, so both writers below start while it
  // is held.
  ASSERT_EQ(holder.read_line(10s), "locked") << holder.err();
  const auto started = std::chrono::steady_clock::now();
  Child first({kCli, "write"}, write_args("u1", "a1"));
  Child second({kCli, "write"}, write_args("u2", "a2"));
  EXPECT_EQ(first.wait(), 0) << first.err();
  EXPECT_EQ(second.wait(), 0) << second.err();
  // Both queued writes finished inside 5 s despite the 1000 ms hold.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  const auto stored = load_session();
  ASSERT_TRUE(stored);
  // Both writes are unguarded, so whichever took the lock last wins; either token is acceptable.
  EXPECT_TRUE(stored->fields.access_token == "a1" || stored->fields.access_token == "a2");
  EXPECT_EQ(holder.wait(), 0);
}

// Slow (about 5 s): the only test that waits out the lock timeout.
TEST_F(CrossProcessTest, SlowLockHeldElsewhereForSixSecondsGivesLockBusy) {
  // The holder keeps the lock for 6000 ms, longer than the writer's wait of about 5 s, so the
  // write must give up between 4900 and 5900 ms.
  Child holder({kWorker, "hold-lock", "6000"});
  ASSERT_EQ(holder.read_line(10s), "locked") << holder.err();
  SessionFields fields;
  fields.access_token = "a1";
  fields.refresh_token = "r1";
  fields.updated_by = "test";
  const auto started = std::chrono::steady_clock::now();
  const StoreError error = write_session(fields, std::nullopt);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(error, std::optional<std::string>("session lock busy"));
  EXPECT_GE(waited, 4900ms);
  EXPECT_LT(waited, 5900ms);
  EXPECT_FALSE(std::filesystem::exists(paths_.session)) << "nothing changed";
}

TEST_F(CrossProcessTest, WriterKilledBeforeTheRenameLeavesThePreviousSession) {
  SessionFields previous;
  previous.access_token = "previous";
  previous.refresh_token = "r";
  previous.expires_at = 1;
  previous.updated_by = "test";
  ASSERT_FALSE(write_session(previous, std::nullopt));
  const std::string before = read_bytes(paths_.session);

  Child writer({kWorker, "hang-in-write"});
  // The worker pauses after writing its temporary file, which is named with its pid, before
  // renaming it over the session file.
  ASSERT_EQ(writer.read_line(10s), "paused") << writer.err();
  const auto temp = dir_ / ("velmor-session.tmp." + std::to_string(writer.pid()));
  EXPECT_NE(read_bytes(temp).find("never-renamed"), std::string::npos);
  writer.kill(SIGKILL);
  // SIGKILL gives the writer no chance to clean up; the exit status checked is 128 plus the signal
  // number.
  EXPECT_EQ(writer.wait(), 128 + SIGKILL);

  // The session file is byte for byte the same as before the killed write.
  EXPECT_EQ(read_bytes(paths_.session), before);
  ASSERT_TRUE(load_session());
  EXPECT_EQ(load_session()->fields.access_token, "previous");
  // The dead writer's lock went with its process.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(clear_session());
  // A clear that finishes in under 1 s did not wait out the lock timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

TEST_F(CrossProcessTest, ClearAndTheNextWriteRemoveWhatKilledWritersLeft) {
  // The same scenario runs twice, cleaned up once by clear_session and once by write_session.
  for (const bool by_clear : {true, false}) {
    SCOPED_TRACE(by_clear ? "clear" : "write");
    Child writer({kWorker, "hang-in-write"});
    ASSERT_EQ(writer.read_line(10s), "paused") << writer.err();
    const auto abandoned = dir_ / ("velmor-session.tmp." + std::to_string(writer.pid()));
    writer.kill(SIGKILL);
    EXPECT_EQ(writer.wait(), 128 + SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(abandoned));

    // Left alone: the file of a writer that still runs, and names of any other form.
    Child running({kCli, "watch"});
    // "watch" keeps running, so its pid belongs to a live process.
    ASSERT_TRUE(running.started());
    // The cleanup must remove the dead writer's file but keep each of these: a live pid's file, an
    // empty suffix, a suffix with a non-digit, an eleven-digit suffix, and a name with another
    // stem.
    const std::filesystem::path kept[] = {
        dir_ / ("velmor-session.tmp." + std::to_string(running.pid())),
        dir_ / "velmor-session.tmp.",
        dir_ / "velmor-session.tmp.12x",
        dir_ / "velmor-session.tmp.99999999999",
        dir_ / "velmor-session.json.tmp.1",
    };
    for (const auto& file : kept) testing::write_bytes(file, "x");

    SessionFields fields;
    fields.access_token = "after";
    fields.refresh_token = "r";
    fields.expires_at = 2;
    fields.updated_by = "test";
    ASSERT_FALSE(by_clear ? clear_session() : write_session(fields, std::nullopt));
    EXPECT_FALSE(std::filesystem::exists(abandoned)) << "tokens outlived their writer";
    for (const auto& file : kept) {
      EXPECT_TRUE(std::filesystem::exists(file)) << file;
      // Removed by hand so that the next round starts with only the files it creates.
      std::filesystem::remove(file);
    }
  }
}

#ifndef _WIN32
TEST_F(CrossProcessTest, AFifoInPlaceOfTheSessionFileIsNoSessionAndHangsNothing) {
  std::filesystem::create_directories(dir_);
  // A FIFO sits where the session file goes; opening it for reading could block until a writer
  // appears, so show must finish within 5 s and report "none".
  ASSERT_EQ(::mkfifo(paths_.session.c_str(), 0600), 0);
  Child show({kCli, "show"});
  ASSERT_EQ(show.wait_for(5s), 0) << "the read waited for a writer of the FIFO";
  EXPECT_EQ(show.out(), "none\n");

  // A write looks at the stored session first (the keep rule), then replaces the FIFO.
  Child write({kCli, "write"}, write_args("u1", "a1"));
  ASSERT_EQ(write.wait_for(5s), 0) << write.err();
  ASSERT_TRUE(load_session());
  EXPECT_EQ(load_session()->fields.access_token, "a1");
}
#endif

TEST_F(CrossProcessTest, CommandLineToolShowWriteClear) {
  Child none({kCli, "show"});
  EXPECT_EQ(none.wait(), 0);
  // With no session stored, show prints "none".
  EXPECT_EQ(none.out(), "none\n");

  Child write({kCli, "write"}, write_args("u1", "a1"));
  EXPECT_EQ(write.wait(), 0) << write.err();

  Child show({kCli, "show"});
  EXPECT_EQ(show.wait(), 0);
  const auto shown = nlohmann::json::parse(show.out());
  EXPECT_EQ(shown["loggedOut"], false);
  EXPECT_EQ(shown["accessToken"], "a1");
  EXPECT_EQ(shown["userKey"], "u1");

  // A guard from before the write has lost.
  const std::string stale =
      R"({"accessToken":"a2","refreshToken":"r","expiresAt":1,"scopes":[],"updatedBy":"cli",)"
      R"("expectedSession":{"accessToken":null,"refreshToken":null,"userKey":null,"updatedAt":null}})";
  Child guarded({kCli, "write"}, stale);
  // A lost guard exits with status 1 and prints the rejection on stderr.
  EXPECT_EQ(guarded.wait(), 1);
  EXPECT_EQ(guarded.err(), "session changed\n");

  Child bad({kCli, "write"}, R"({"accessToken":"a"})");
  EXPECT_NE(bad.wait(), 0);
  // A parse error exits nonzero with the first missing key named.
  EXPECT_EQ(bad.err(), "invalid argument refreshToken: expected present\n");

  Child clear({kCli, "clear"});
  EXPECT_EQ(clear.wait(), 0) << clear.err();
  Child after({kCli, "show"});
  EXPECT_EQ(after.wait(), 0);
  EXPECT_EQ(nlohmann::json::parse(after.out())["loggedOut"], true);
#ifdef _WIN32
  constexpr char kToolName[] = R"("process":"velmor-session.exe")";
#else
  constexpr char kToolName[] = R"("process":"velmor-session")";
#endif
  // The clear appended an audit line naming the tool's executable, which carries ".exe" on
  // Windows.
  EXPECT_NE(read_bytes(paths_.audit).find(kToolName), std::string::npos);

  Child usage({kCli, "frobnicate"});
  // An unknown subcommand exits with status 2.
  EXPECT_EQ(usage.wait(), 2);
}

TEST_F(CrossProcessTest, CommandLineWatchPrintsOneLinePerEvent) {
  // Polls every 20 ms.
  Child watch({kCli, "watch", "--interval-ms", "20"});
  std::this_thread::sleep_for(300ms);  // let it take its first look at the empty directory
  Child write({kCli, "write"}, write_args("u7", "a1"));
  ASSERT_EQ(write.wait(), 0) << write.err();
  // Each change prints a session-changed event with a null payload, then an identity-changed event
  // carrying the new effective user key.
  EXPECT_EQ(watch.read_line(5s), R"({"event":"velmor-session-changed","payload":null})");
  EXPECT_EQ(watch.read_line(5s), R"({"event":"velmor-identity-changed","payload":"u7"})");
  // A clear made from the test process itself is seen too; identity then changes to null.
  ASSERT_FALSE(clear_session());
  EXPECT_EQ(watch.read_line(5s), R"({"event":"velmor-session-changed","payload":null})");
  EXPECT_EQ(watch.read_line(5s), R"({"event":"velmor-identity-changed","payload":null})");
}

}  // namespace
}  // namespace velmor::session
