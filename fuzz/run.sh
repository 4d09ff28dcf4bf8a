#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/<component>/fuzz_*) with clang and runs each for a bounded
# time from its seed corpus; a crash, leak or sanitizer report fails the run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELMOR_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_PER_TARGET="${VELMOR_FUZZ_SECONDS:-20}"
JOBS="${VELMOR_FUZZ_JOBS:-2}"

# All code the targets reach is instrumented for coverage; only the targets link libFuzzer.
FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$ROOT" -B "$BUILD" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_WERROR=ON \
  -DVELMOR_BUILD_FUZZ=ON -DVELMOR_BUILD_APP=OFF -DVELMOR_BUILD_UI=OFF -DVELMOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target velmor_fuzz

ARTIFACTS="$BUILD/fuzz-artifacts"
mkdir -p "$ARTIFACTS"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

mapfile -t targets < <(find "$BUILD/fuzz" -type f -executable -name 'fuzz_*' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets were built" >&2
  exit 1
fi
failed=0
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  component="$(basename "$(dirname "$target")")"
  seeds="$ROOT/fuzz/$component/corpus/${name#fuzz_}"
  dict="$ROOT/fuzz/$component/${name#fuzz_}.dict"
  # New inputs go to a scratch corpus so the seeds in the repository stay as they are.
  corpus="$WORK/$component-$name"
  mkdir -p "$corpus"
  args=(-max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048
    -artifact_prefix="$ARTIFACTS/$name-" -print_final_stats=1)
  [ -f "$dict" ] && args+=(-dict="$dict")
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "==> $component/$name for ${SECONDS_PER_TARGET}s"
  if ! "$target" "${args[@]}" "${dirs[@]}" >"$WORK/$name.log" 2>&1; then
    tail -n 40 "$WORK/$name.log" >&2
    echo "FAIL $component/$name (artifacts in $ARTIFACTS)" >&2
    failed=1
  else
    grep -E '^stat::number_of_executed_units' "$WORK/$name.log" || true
  fi
done
exit "$failed"
