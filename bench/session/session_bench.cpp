// Latency of the session store's read and write, and the watcher's CPU use while idle.
// Targets on the development machine: write p50 <= 0.5 ms, read <= 0.1 ms.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "store.h"
#include "watcher.h"

namespace {

using namespace velmor::session;

// A private runtime directory for the whole run.
class BenchDir {
 public:
  BenchDir() {
    char pattern[] = "/tmp/velmor-session-bench.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    path_ = pattern;
    ::setenv(kRuntimeDirVariable, path_.c_str(), 1);
  }
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

SessionFields sample(std::int64_t n) {
  SessionFields fields;
  fields.access_token = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1MTIzIn0." + std::to_string(n);
  fields.refresh_token = "rt-" + std::to_string(n);
  fields.id_token = "eyJhbGciOiJIUzI1NiJ9.eyJlbWFpbCI6ImFAYi5jbiJ9.c2ln";
  fields.expires_at = 1765612800000 + n;  // always later, so every write lands
  fields.org_id = "42";
  fields.user_key = "u123:42";
  fields.scopes = {"launcher:vezade:read", "platform:admin"};
  fields.updated_by = "desktop";
  return fields;
}

// Times each iteration so the report carries percentiles, not only the mean.
template <typename Op>
void timed_loop(benchmark::State& state, Op op) {
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    op();
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return;
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

void BM_Write(benchmark::State& state) {
  BenchDir dir;
  std::int64_t n = 0;
  timed_loop(state, [&] {
    if (write_session(sample(++n), std::nullopt)) state.SkipWithError("write failed");
  });
}
BENCHMARK(BM_Write);

void BM_GuardedWrite(benchmark::State& state) {
  BenchDir dir;
  std::int64_t n = 0;
  (void)write_session(sample(n), std::nullopt);
  timed_loop(state, [&] {
    const auto stored = load_session();
    const SessionWriteGuard guard{stored->fields.access_token, stored->fields.refresh_token,
                                  effective_user_key(stored->fields), stored->updated_at};
    if (write_session(sample(++n), guard)) state.SkipWithError("write failed");
  });
}
BENCHMARK(BM_GuardedWrite);

void BM_Read(benchmark::State& state) {
  BenchDir dir;
  (void)write_session(sample(1), std::nullopt);
  timed_loop(state, [&] { benchmark::DoNotOptimize(read_session()); });
}
BENCHMARK(BM_Read);

void BM_ReadLoggedOut(benchmark::State& state) {
  BenchDir dir;
  (void)clear_session();
  timed_loop(state, [&] { benchmark::DoNotOptimize(read_session()); });
}
BENCHMARK(BM_ReadLoggedOut);

double process_cpu_ms() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The watcher at its real 2 s interval over an idle minute (VELMOR_BENCH_IDLE_SECONDS to
// shorten). The main thread only sleeps, so the process CPU time is the watcher's.
void BM_WatcherIdleCpu(benchmark::State& state) {
  BenchDir dir;
  (void)write_session(sample(1), std::nullopt);
  const char* seconds_text = std::getenv("VELMOR_BENCH_IDLE_SECONDS");
  const int seconds = seconds_text != nullptr ? std::max(1, std::atoi(seconds_text)) : 60;
  for (auto _ : state) {
    SessionWatcher watcher([](const std::string&, const nlohmann::json&) {});
    const double before = process_cpu_ms();
    watcher.start();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    watcher.stop();
    const double used = process_cpu_ms() - before;
    state.counters["cpu_ms_per_minute"] = used * 60.0 / seconds;
    state.counters["cpu_percent"] = used / (seconds * 10.0);
    state.counters["polls"] = static_cast<double>(watcher.loads_done());
  }
}
BENCHMARK(BM_WatcherIdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
