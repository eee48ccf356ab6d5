#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs the whole test suite.
# Usage: bash tools/run-tests.sh [build-dir] [extra cmake options...]
# VEROLIN_TARGETS (the targets to build) and VEROLIN_TESTS (a ctest regex of the tests to run)
# narrow a build made to check one thing; unset, everything is built and run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
bash tools/install-deps.sh
# A compiler cache makes repeated builds (and the sanitizer build of the same sources in another
# clone) cheap; paths are hashed relative to the checkout, and the working folder is left out of
# the hash (debug builds would otherwise hash it), so clones share it. The price is that debug
# information may name the folder of the clone that filled the cache.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja "${launcher[@]}" "$@"
targets=()
[[ -n ${VEROLIN_TARGETS:-} ]] && read -ra names <<<"$VEROLIN_TARGETS" && targets=(--target "${names[@]}")
tests=()
[[ -n ${VEROLIN_TESTS:-} ]] && tests=(-R "$VEROLIN_TESTS")
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "${tests[@]}"
