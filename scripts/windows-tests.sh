#!/usr/bin/env bash
# The Windows stage of the test command: cross-compiles the session store, its tool and the
# platform-free host core with mingw-w64, runs their tests under Wine, and checks that session
# files pass between the Linux and the Windows build unchanged in both directions.
#
#   bash scripts/windows-tests.sh [LINUX_BUILD_DIR]
#
# Installs its own packages (the mingw-w64 compiler and Wine) when missing and fetches brotli's
# source package (the decoder of the Windows asset table). The Linux build dir (default: build/)
# provides the Linux tool for the exchange check and the embed tool that compresses assets; both
# are built there if missing.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$ROOT"

LINUX_BUILD="${1:-$ROOT/build}"
WIN_BUILD="${VELMOR_WINDOWS_BUILD_DIR:-$ROOT/build-windows}"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
JOBS="$(nproc)"

step_start=$SECONDS
step() {
  local took=$((SECONDS - step_start))
  log "windows: $1 (${took}s)"
  step_start=$SECONDS
}

packages=(g++-mingw-w64-x86-64-posix wine64)
missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
step "packages"

# brotli's source through apt, so the release signature and the checksums are verified; a list
# and cache of the build's own, so the machine's apt configuration stays as it is.
BROTLI_DIR="$WIN_BUILD/brotli"
if [ ! -f "$BROTLI_DIR/src/c/include/brotli/decode.h" ]; then
  apt_dir="$BROTLI_DIR/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$BROTLI_DIR/download"
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
    "http://deb.debian.org/debian $codename main" >"$apt_dir/sources.list"
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" update -qq
  (cd "$BROTLI_DIR/download" && apt-get "${apt_opts[@]}" source --download-only -qq brotli)
  rm -rf "$BROTLI_DIR/src" && mkdir -p "$BROTLI_DIR/src"
  tar -xzf "$BROTLI_DIR"/download/brotli_*.orig.tar.gz -C "$BROTLI_DIR/src" --strip-components=1
fi
step "brotli source"

linux_tools=()
[ -x "$LINUX_BUILD/session/velmor-session" ] || linux_tools+=(--target velmor-session)
[ -x "$LINUX_BUILD/src/velmor-embed" ] || linux_tools+=(--target velmor-embed)
if [ ${#linux_tools[@]} -gt 0 ]; then
  [ -f "$LINUX_BUILD/CMakeCache.txt" ] ||
    cmake -S . -B "$LINUX_BUILD" -DVELMOR_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$LINUX_BUILD" -j "$JOBS" "${linux_tools[@]}"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# The code of RelWithDebInfo without the debug information, which doubles the compile time
# (Release's -O3 only adds GCC 12's false -Wrestrict alarms on std::string).
cmake -S . -B "$WIN_BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DVELMOR_WERROR=ON -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" "${launcher[@]}" \
  -DVELMOR_BROTLI_SOURCE_DIR="$BROTLI_DIR/src" -DVELMOR_EMBED_TOOL="$LINUX_BUILD/src/velmor-embed" >/dev/null
cmake --build "$WIN_BUILD" -j "$JOBS"
step "build"

# A prefix of the build's own, without the browser and .NET add-ons, away from any display.
export WINEPREFIX="$WIN_BUILD/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
stop_wine() { "$WINESERVER" -k 2>/dev/null || true; }
trap stop_wine EXIT
[ -d "$WINEPREFIX" ] || "$WINE" cmd /c exit >/dev/null 2>&1 || true
step "wine prefix"

rc=0
(cd "$WIN_BUILD" && ctest --output-on-failure -j "$JOBS") || rc=1
step "tests under wine"

bash "$ROOT/tests/session/exchange_test.sh" "$LINUX_BUILD/session/velmor-session" \
  "$WIN_BUILD/bin/velmor-session.exe" || rc=1
step "session file exchange"
exit $rc
