#!/usr/bin/env bash
# Installs what is missing and runs every test: style checks, C++ units (plain and under ASan/UBSan),
# the Windows build's units under Wine, UI units, the sandbox suite, browser end-to-end tests and
# the real host under Xvfb.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$ROOT"
install_all

JOBS="$(nproc)"
BUILD="$ROOT/build"
BUILD_SAN="$ROOT/build-asan"
declare -a PASSED=() FAILED=() TIMES=()
# Set-up (installs, the display) counts toward the run's time; SECONDS started with the script.
TIMES+=("$(printf '%4dm%02ds  %s' $((SECONDS / 60)) $((SECONDS % 60)) "set-up")")
cleanup() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "${STAGE_LOGS:-}"
}
trap cleanup EXIT
# The real-host tests need a display. It is started here, outside the stages, so that it does not
# hold a stage's output open.
ensure_display

# Each stage's output is also kept, so a failure can be summed up at the end, where a
# CI page that shows only the tail of the run still shows what failed.
STAGE_LOGS="$(mktemp -d)"
stage() {
  local name="$1"
  shift
  log "$name"
  local file="$STAGE_LOGS/${#PASSED[@]}-${#FAILED[@]}.log"
  local rc=0 out tee_pid start=$SECONDS
  exec {out}> >(tee "$file")
  tee_pid=$!
  "$@" >&"$out" 2>&1 || rc=$?
  exec {out}>&-
  # tee ends once every writer has closed the pipe. A process the stage left running may still
  # hold it; the log is complete by then anyway, so the wait is bounded.
  for _ in $(seq 50); do kill -0 "$tee_pid" 2>/dev/null || break; sleep 0.1; done
  local took=$((SECONDS - start))
  TIMES+=("$(printf '%4dm%02ds  %s' $((took / 60)) $((took % 60)) "$name")")
  log "$name: $((took / 60))m$((took % 60))s"
  if [ $rc -eq 0 ]; then PASSED+=("$name"); else FAILED+=("$name" "$file"); fi
}

# The lines of a failed stage's log that name what failed (test runners' and compilers' own
# markers). Finding none is no error: the summary below must always be printed.
failure_excerpt() {
  sed 's/\x1b\[[0-9;]*m//g' "$1" |
    grep -E '(^| )(FAIL|✗|×|not ok|Error:|error:|AssertionError|TestingLibraryElementError|Timed out|\[  FAILED  \]|\*\*\*Failed)' |
    grep -v -E '^\s*(ok|✓)' | head -n 25 || true
}

style_checks() {
  local files
  files="$(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')"
  [ -z "$files" ] || clang-format --dry-run --Werror $files || return 1
  (cd ui && npx tsc -b && npx eslint . --max-warnings=0 && npx prettier --check . >/dev/null) || return 1
  if [ -x scripts/check-i18n-keys.mjs ] || [ -f scripts/check-i18n-keys.mjs ]; then node scripts/check-i18n-keys.mjs || return 1; fi
}

# The test builds keep line tables only (-g1): enough for backtraces and sanitizer reports, and full
# debug information would take about a third of the compile time.
build_main() {
  cmake -S . -B "$BUILD" -DVELMOR_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null &&
    cmake --build "$BUILD" -j "$JOBS"
}

build_sanitized() {
  cmake -S . -B "$BUILD_SAN" -DVELMOR_WERROR=ON -DVELMOR_SANITIZE=ON -DVELMOR_BUILD_APP=OFF \
    -DVELMOR_BUILD_UI=OFF -DVELMOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCMAKE_C_FLAGS_DEBUG=-g1 >/dev/null &&
    cmake --build "$BUILD_SAN" -j "$JOBS"
}

cpp_units() { (cd "$BUILD" && ctest --output-on-failure -j "$JOBS" -LE e2e); }
cpp_units_sanitized() { (cd "$BUILD_SAN" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$JOBS" -LE e2e); }
# Vitest leaves one core to its main process by default; here the main process mostly waits, so
# every core runs test files.
ui_units() { (cd ui && npx vitest run --maxWorkers="$JOBS"); }
# Cross-compiled with mingw-w64 and run under Wine; uses the main build's Linux session tool.
windows_units() { bash scripts/windows-tests.sh "$BUILD"; }

e2e_browser() {
  [ -d e2e/browser ] || return 0
  (cd e2e && VELMOR_BUILD_DIR="$BUILD" node --test --test-concurrency=1 browser/)
}

e2e_host() {
  [ -d e2e/host ] || return 0
  (cd e2e && VELMOR_BUILD_DIR="$BUILD" node --test --test-concurrency=1 host/)
}

fuzz_run() {
  [ -f fuzz/run.sh ] || return 0
  bash fuzz/run.sh
}

stage "style" style_checks
stage "build" build_main
stage "build (sanitizers)" build_sanitized
stage "C++ unit tests" cpp_units
stage "C++ unit tests (ASan+UBSan)" cpp_units_sanitized
stage "Windows build and tests (Wine)" windows_units
stage "UI unit tests" ui_units
stage "browser end-to-end" e2e_browser
stage "host end-to-end" e2e_host
stage "fuzzing" fuzz_run

echo
for ((i = 0; i < ${#FAILED[@]}; i += 2)); do
  echo "--- what failed in ${FAILED[i]}:"
  failure_excerpt "${FAILED[i + 1]}"
done
echo
for s in "${PASSED[@]}"; do echo "  ok    $s"; done
for ((i = 0; i < ${#FAILED[@]}; i += 2)); do echo "  FAIL  ${FAILED[i]}"; done
echo
echo "stage times:"
for t in "${TIMES[@]}"; do echo "  $t"; done
printf '  %4dm%02ds  total\n' $((SECONDS / 60)) $((SECONDS % 60))
echo "stages: ${#PASSED[@]} passed, $((${#FAILED[@]} / 2)) failed"
[ ${#FAILED[@]} -eq 0 ]
