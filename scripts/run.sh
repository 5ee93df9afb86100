#!/usr/bin/env bash
# The main job. The membrane kernel ("kernel" with its testbed case) is not built
# yet; until it is, this runs the largest job the built layers can do end to end:
# it sets up and starts the local case database, builds the library, and stores,
# restores and writes back a case of 10,000 quantities in that database, timing
# each step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVAN_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh"
ORVAN_TEST_CONFIG=$(bash "$root/scripts/postgres.sh")
export ORVAN_TEST_CONFIG

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/orvan-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target bench

"$build/bench/bench" --benchmark_filter='BM_Case'
