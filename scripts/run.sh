#!/usr/bin/env bash
# Installs what is missing, builds, and runs the client against the local sandbox with demo data.
# Without a display it runs under Xvfb, saves a screenshot of the window, prints its path and stops.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$ROOT"
install_all

BUILD="${VELMOR_BUILD_DIR:-$ROOT/build}"
log "building"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

HOST="$BUILD/src/velmor-vezade"
SANDBOX="$BUILD/sandbox/velmor-sandbox"
DATA_DIR="${XDG_DATA_HOME:-$HOME/.local/share}/velmor-vezade"
RUN_DIR="$(mktemp -d "${TMPDIR:-/tmp}/velmor-run.XXXXXX")"
mkdir -p "$DATA_DIR"

SANDBOX_PID=""
HOST_PID=""
cleanup() {
  [ -n "$HOST_PID" ] && kill "$HOST_PID" 2>/dev/null || true
  [ -n "$SANDBOX_PID" ] && kill "$SANDBOX_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$RUN_DIR"
}
trap cleanup EXIT

# Waits up to $2 seconds for a line matching $3 in file $1; prints the match.
wait_for_line() {
  local file="$1" seconds="$2" pattern="$3" pid="$4" match
  for _ in $(seq $((seconds * 10))); do
    match="$(grep -o -m1 -E "$pattern" "$file" 2>/dev/null || true)"
    if [ -n "$match" ]; then
      echo "$match"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

if [ -x "$SANDBOX" ]; then
  log "starting the sandbox"
  "$SANDBOX" --port 0 --data "$DATA_DIR/sandbox.db" --demo-password velmor-demo >"$RUN_DIR/sandbox.log" 2>&1 &
  SANDBOX_PID=$!
  if ! ORIGIN="$(wait_for_line "$RUN_DIR/sandbox.log" 20 'http://127\.0\.0\.1:[0-9]+' "$SANDBOX_PID")"; then
    cat "$RUN_DIR/sandbox.log" >&2
    echo "the sandbox did not start" >&2
    exit 1
  fi
  export VELMOR_SERVICE_ORIGIN="$ORIGIN"
  log "sandbox at $ORIGIN"
  echo "Demo sign-in: company demo, user admin, password velmor-demo"
else
  log "no sandbox build ($SANDBOX): the window opens without a local service"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && { [ -n "${WAYLAND_DISPLAY:-}" ] || xdpyinfo >/dev/null 2>&1; }; then
  log "starting Velmor Vezade"
  "$HOST" &
  HOST_PID=$!
  wait "$HOST_PID" || true
  HOST_PID=""
  exit 0
fi

# No display: run under Xvfb until the interface has painted, then take a screenshot.
ensure_display
log "no display: running under Xvfb ($DISPLAY)"
VELMOR_STARTUP_PROBE=1 "$HOST" >"$RUN_DIR/host.log" 2>&1 &
HOST_PID=$!
if ! wait_for_line "$RUN_DIR/host.log" 60 'velmor-startup-probe: first-paint' "$HOST_PID" >/dev/null; then
  cat "$RUN_DIR/host.log" >&2
  echo "the window did not come up" >&2
  exit 1
fi
sleep 2 # let the first screen settle (fonts, catalogues)
SHOT_DIR="$BUILD/screenshots"
mkdir -p "$SHOT_DIR"
SHOT="$SHOT_DIR/velmor-vezade-$(date +%Y%m%d-%H%M%S).png"
import -window root "$SHOT"
echo "Screenshot: $SHOT"
