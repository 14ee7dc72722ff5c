#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job or the tests.
#   ./build.sh demo   build and run `zyldor demo` on the bundled sample scan
#   ./build.sh test   build and run every test
# Environment: ZYLDOR_SANITIZE=1 builds with AddressSanitizer and UBSan (in build-asan/);
#              ZYLDOR_WERROR=1 treats compiler warnings as errors;
#              ZYLDOR_DEBUG_INFO=0|1|2 sets the debug information (none, line tables, full);
#              ZYLDOR_BUILD_DIR overrides the build folder;
#              ZYLDOR_TEST_EXCLUDE leaves out the tests it matches (a ctest -E expression).
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
          googletest libgtest-dev libgmock-dev libbenchmark-dev libtbb-dev
          libxerces-c-dev libpng-dev libjpeg-dev zlib1g-dev libcairo2-dev
          libgl-dev libegl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 clang-format
          libosd-dev
          libcurl4-openssl-dev
          libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
          libocct-data-exchange-dev libmeshoptimizer-dev cmark)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    log=${TMPDIR:-/tmp}/zyldor-packages.log
    echo "Installing ${#missing[@]} packages: ${missing[*]}"
    if ! { apt-get update && DEBIAN_FRONTEND=noninteractive \
             apt-get install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
      echo "Installing the packages failed; the package manager's output is in $log" >&2
      exit 1
    fi
  else
    echo "Missing packages. Run as root, then run this again:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

mode=${1:-demo}
sanitize=${ZYLDOR_SANITIZE:-0}
if [ "$sanitize" = 1 ]; then
  build=${ZYLDOR_BUILD_DIR:-build-asan}
  extra=(-DZYLDOR_SANITIZE=ON -DZYLDOR_BENCHMARKS=OFF)
else
  build=${ZYLDOR_BUILD_DIR:-build}
  extra=()
fi
if [ "${ZYLDOR_WERROR:-0}" = 1 ]; then
  extra+=(-DZYLDOR_WERROR=ON)
fi
extra+=(-DZYLDOR_DEBUG_INFO="${ZYLDOR_DEBUG_INFO:-}")
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja "${extra[@]}" >/dev/null

case "$mode" in
  demo)
    # The program brings the add-in module and the sample scan with it; the tests wait for `test`.
    cmake --build "$build" -j "$jobs" --target zyldor
    "$build/zyldor" demo
    ;;
  test)
    cmake --build "$build" -j "$jobs"
    exclude=()
    if [ -n "${ZYLDOR_TEST_EXCLUDE:-}" ]; then
      exclude=(-E "$ZYLDOR_TEST_EXCLUDE")
    fi
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 "${exclude[@]}"
    ;;
  *)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac
