#!/usr/bin/env bash
# Builds the host, the floor program, the session tool and the sandbox, then measures the three
# starts against the floor (under Xvfb when there is no display). A separate command: not part of
# the test run.
#   bash bench/startup/run.sh [pairs] [kinds, e.g. first,returning,signed-in]
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/setup.sh"
cd "$ROOT"
BUILD="${VELMOR_BUILD_DIR:-$ROOT/build}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target velmor-vezade velmor-startup-floor velmor-session velmor-sandbox
trap '[ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
ensure_display
node bench/startup/measure.mjs --host "$BUILD/src/velmor-vezade" --floor "$BUILD/bench/startup/velmor-startup-floor" \
  --session "$BUILD/session/velmor-session" --sandbox "$BUILD/sandbox/velmor-sandbox" \
  --pairs "${1:-20}" --only "${2:-first,returning,signed-in}"
