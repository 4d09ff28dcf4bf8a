#!/usr/bin/env bash
# Session files written by the Linux build read identically in the Windows build and the other
# way round: the file format is shared byte for byte, whatever the system that wrote it.
#
#   bash tests/session/exchange_test.sh LINUX_TOOL WINDOWS_TOOL
#
# The Windows tool runs under Wine ($WINE, else /usr/lib/wine/wine64) with the caller's WINEPREFIX.
set -uo pipefail
LINUX_TOOL="$1"
WINDOWS_TOOL="$2"
WINE="${WINE:-/usr/lib/wine/wine64}"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
passed=0
failed=0

# The same folder as each side names it: Wine maps the root of the Linux file system to Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

linux() {
  local dir="$1"
  shift
  VELMOR_SESSION_RUNTIME_DIR="$dir" "$LINUX_TOOL" "$@"
}
windows() {
  local dir="$1"
  shift
  VELMOR_SESSION_RUNTIME_DIR="$(windows_path "$dir")" "$WINE" "$WINDOWS_TOOL" "$@"
}

check() {
  local name="$1" expected="$2" actual="$3"
  if [ "$expected" == "$actual" ]; then
    passed=$((passed + 1))
    echo "ok    $name"
  else
    failed=$((failed + 1))
    echo "FAIL  $name"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | head -n 20
  fi
}

# The guard of a write that saw what `show` printed.
guard_from() {
  node -e '
    const shown = JSON.parse(require("fs").readFileSync(0, "utf8"));
    const args = JSON.parse(process.argv[1]);
    args.expectedSession = { accessToken: shown.accessToken, refreshToken: shown.refreshToken,
                             userKey: shown.userKey, updatedAt: shown.updatedAt };
    process.stdout.write(JSON.stringify(args));' "$1"
}

# Every optional key present, text beyond ASCII, several scopes.
SESSION='{"accessToken":"at.ü.1","refreshToken":"rt-1","idToken":"id-1","expiresAt":1900000000000,'\
'"orgId":"企业-42","userKey":"用户-7","scopes":["launcher:vezade:read","s2"],"updatedBy":"深圳-desktop"}'
MINIMAL='{"accessToken":"a","refreshToken":"r","expiresAt":-5,"scopes":[],"updatedBy":"desktop"}'

for input in "$SESSION" "$MINIMAL"; do
  label="$( [ "$input" == "$SESSION" ] && echo full || echo minimal )"
  from_linux="$WORK/$label-linux" from_windows="$WORK/$label-windows"
  mkdir -p "$from_linux" "$from_windows"
  linux "$from_linux" write <<<"$input" || echo "linux write failed"
  windows "$from_windows" write <<<"$input" || echo "windows write failed"

  field() { node -pe "const v = JSON.parse(require('fs').readFileSync(0, 'utf8')); v === null ? 'none' : v.$1"; }
  check "$label: the Windows build reads back what the Linux build stored" \
    "$(field accessToken <<<"$input")" "$(windows "$from_linux" show | field accessToken)"
  check "$label: the Linux build reads back what the Windows build stored" \
    "$(field accessToken <<<"$input")" "$(linux "$from_windows" show | field accessToken)"
  check "$label: a Linux-written file reads the same in the Windows build" \
    "$(linux "$from_linux" show)" "$(windows "$from_linux" show)"
  check "$label: a Windows-written file reads the same in the Linux build" \
    "$(windows "$from_windows" show)" "$(linux "$from_windows" show)"
  # Only the write time differs between the two files.
  updated_at() { sed -n 's/^  "updatedAt": \([0-9]*\),$/\1/p' "$1/velmor-session.json"; }
  linux_at="$(updated_at "$from_linux")"
  check "$label: both builds write the same bytes" \
    "$(cat "$from_linux/velmor-session.json")" \
    "$(sed "s/^  \"updatedAt\": [0-9]*,\$/  \"updatedAt\": $linux_at,/" "$from_windows/velmor-session.json")"
done

# A guard built from what one side read holds on the other; a stale one is refused there too.
dir="$WORK/guard"
mkdir -p "$dir"
linux "$dir" write <<<"$SESSION"
next='{"accessToken":"at-2","refreshToken":"rt-2","expiresAt":1,"userKey":"用户-7","scopes":[],"updatedBy":"desktop"}'
seen="$(linux "$dir" show)"
check "a guard from a Linux read lets the Windows build write" \
  "0" "$(guard_from "$next" <<<"$seen" | windows "$dir" write; echo $?)"
check "the same guard, now stale, is refused by the Linux build" \
  "session changed" "$(guard_from "$next" <<<"$seen" | linux "$dir" write 2>&1)"

# Sign-outs: the marker and the audit line of one system are understood by the other.
windows "$dir" clear
check "a Windows sign-out reads as signed out in the Linux build" \
  "true" "$(linux "$dir" show | node -pe 'JSON.parse(require("fs").readFileSync(0, "utf8")).loggedOut')"
linux "$dir" write <<<"$SESSION"
linux "$dir" clear
check "a Linux sign-out reads as signed out in the Windows build" \
  "$(linux "$dir" show)" "$(windows "$dir" show)"
check "both sign-outs are in one audit log" \
  "velmor-session.exe velmor-session" \
  "$(node -e '
    const lines = require("fs").readFileSync(process.argv[1], "utf8").trimEnd().split("\n");
    console.log(lines.map((line) => JSON.parse(line).process).join(" "));' "$dir/velmor-session.audit.jsonl")"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
