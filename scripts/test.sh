#!/usr/bin/env bash
# Installs the dependencies, builds everything (tests and benchmark) and runs every test;
# arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVAN_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh"

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/orvan-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)"

# Tests labelled db run against the local PostgreSQL server, which this starts;
# they find its settings through the path it prints.
ORVAN_TEST_CONFIG=$(bash "$root/scripts/postgres.sh")
export ORVAN_TEST_CONFIG

# The wide sweeps (label sweeps, the DISABLED_ tests) run only when the arguments name
# them, as in -L sweeps: a plain run and -L <module> leave them out.
case " $* " in
  *sweeps*) export ORVAN_SWEEPS=1 ;;
  *) unset ORVAN_SWEEPS ;;
esac

cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
