#!/usr/bin/env bash
# Load test of one sandbox list endpoint with wrk on loopback.
# Target: >= 10000 requests/s and p99 <= 5 ms on 2 cores.
# Usage: bench/sandbox/run.sh [duration, default 10s] [connections, default 16]; VELMOR_BENCH_THREADS (1)
# VELMOR_BUILD_DIR selects the build (default build/). Not part of the test suites.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="${VELMOR_SANDBOX_BIN:-${VELMOR_BUILD_DIR:-$root/build}/sandbox/velmor-sandbox}"
duration="${1:-10s}"
connections="${2:-16}"
path="${VELMOR_BENCH_PATH:-/api/v1/vezade/warehouse/list}"

out="$(mktemp)"
"$bin" --port 0 --data :memory: >"$out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -f "$out"' EXIT
for _ in $(seq 100); do
  grep -q 'http://127.0.0.1:' "$out" && break
  sleep 0.1
done
base="$(grep -o 'http://127.0.0.1:[0-9]*' "$out" | head -1)"
[ -n "$base" ] || { echo "sandbox did not start:"; cat "$out"; exit 1; }

login="$(curl -sf -X POST "$base/api/v1/auth/headless-login" -H 'Content-Type: application/json' \
  -d '{"companyName":"demo","username":"admin","password":"velmor-demo","productId":"vezade"}')"
export VELMOR_TOKEN VELMOR_ORG
VELMOR_TOKEN="$(printf '%s' "$login" | sed -n 's/.*"access_token":"\([^"]*\)".*/\1/p')"
VELMOR_ORG="$(printf '%s' "$login" | sed -n 's/.*"org_id":"\([^"]*\)".*/\1/p')"

result="$(wrk -t"${VELMOR_BENCH_THREADS:-1}" -c"$connections" -d"$duration" --latency -s "$here/list.lua" "$base$path")"
echo "$result"
line="$(printf '%s\n' "$result" | grep '^velmor-bench')"
rps="$(printf '%s' "$line" | sed -n 's/.*rps=\([0-9.]*\).*/\1/p')"
p99="$(printf '%s' "$line" | sed -n 's/.*p99_ms=\([0-9.]*\).*/\1/p')"
if awk -v r="$rps" -v p="$p99" 'BEGIN { exit !(r >= 10000 && p <= 5) }'; then
  echo "target met: ${rps} req/s, p99 ${p99} ms"
else
  echo "target missed: ${rps} req/s (>= 10000), p99 ${p99} ms (<= 5)"
  exit 1
fi
