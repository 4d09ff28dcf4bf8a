#!/usr/bin/env bash
# Builds the host and the floor program, then measures both (under Xvfb when there is no display).
#   bash bench/startup/run.sh [runs]
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/setup.sh"
cd "$ROOT"
BUILD="${VELMOR_BUILD_DIR:-$ROOT/build}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target velmor-vezade velmor-startup-floor
trap '[ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
ensure_display
node bench/startup/measure.mjs "$BUILD/src/velmor-vezade" "$BUILD/bench/startup/velmor-startup-floor" "${1:-7}"
