#!/usr/bin/env bash
# Configures and builds: everything into build/ as shipped, or with "asan" into
# build-asan/ with the address and undefined-behaviour sanitizers and debug info, or with
# "tsan" into build-tsan/ with the thread checker and debug info.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
case "${1:-}" in
asan)
  dir=build-asan
  options=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" -DVAD_SANITIZE=address)
  ;;
tsan)
  dir=build-tsan
  options=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" -DVAD_SANITIZE=thread)
  ;;
esac
# The tree is built with Clang only (CMakeLists.txt says why); a tree configured with
# another compiler is made again.
compiler=$(command -v clang++ || true)
if [ -z "$compiler" ]; then
  echo "This tree is built with Clang, and clang++ is not installed: bash scripts/deps.sh installs it." >&2
  exit 1
fi
options+=(-DCMAKE_CXX_COMPILER="$compiler")
if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$compiler" "$dir/CMakeCache.txt"; then
  echo "$dir was configured with another compiler: configuring it again with $compiler"
  rm -rf "$dir"
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${generator[@]}" "${options[@]}"
fi
# ccache, when CMake found it, caches a source that reads a precompiled header only when
# it may pass over the header's definitions and time macros.
if command -v ccache >/dev/null 2>&1; then
  sloppiness=$(ccache -k sloppiness 2>/dev/null | tr -d ' ' || true)
  export CCACHE_SLOPPINESS="${sloppiness:+$sloppiness,}pch_defines,time_macros"
fi
# The sanitized tools that build the data folder run under the same suppressions as
# the tests.
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="suppressions=$(pwd)/scripts/tsan.supp"
cmake --build "$dir" -j "${VAD_JOBS:-$(nproc)}"
