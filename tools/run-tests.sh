#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs the whole test suite.
# Usage: bash tools/run-tests.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
bash tools/install-deps.sh
cmake -S . -B "$build" -G Ninja "$@"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
