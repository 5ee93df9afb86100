#!/usr/bin/env bash
# The main job: the membrane kernel end to end on its default case.
#   1. installs the dependencies, sets up and starts the local case database;
#   2. builds the `kernel` command line (reading the configuration file that
#      postgres.sh wrote);
#   3. `kernel new "Test2<Membrane22Rtsc>"` stores a new case of the sweep membrane
#      testbed, `kernel calculate <id>` calculates it, writes the results back and
#      the spreadsheet content to content.xml;
#   4. prints the case's recovery and purity per component, read back from the
#      case database.
# The runs leave their files (id.txt, content.xml, the drawings) in build/main-job.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVAN_BUILD_DIR:-$root/build}
type="Test2<Membrane22Rtsc>"

bash "$root/scripts/install-deps.sh"
config=$(bash "$root/scripts/postgres.sh")

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/orvan-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVAN_CONFIG_FILE="$config"
cmake --build "$build" -j "$(nproc)" --target kernel

kernel="$build/src/kernel"
work="$build/main-job"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# The result of a run is the code it leaves in id.txt: the case id, or a negative error.
result() {
  local code
  code=$(cat id.txt)
  [[ "$code" =~ ^[0-9]+$ ]] || { echo "run.sh: $1 failed with code $code" >&2; exit 1; }
  echo "$code"
}

# The testbed and the membrane module it is built around, by name.
types=$("$kernel" types)
for needed in "$type" Membrane22Rtsc; do
  if ! grep -qF "\"name\":\"$needed\"" <<<"$types"; then
    echo "run.sh: this kernel has no type \"$needed\" yet (the membrane types are registered" >&2
    echo "by the kernel's membrane registry); it lists these types:" >&2
    echo "$types" >&2
    exit 1
  fi
done

# A failing run reports through id.txt and its exit status; result() says which failed.
"$kernel" new "$type" || true
id=$(result "kernel new")
"$kernel" calculate "$id" || true
[ "$(result "kernel calculate")" = "$id" ]

# The recovery and purity vectors of the case's root, one row per component, read with
# the settings of the configuration file (the password travels in psql's environment
# only).
setting() { sed -n "/^\[1\.1\]/,\$ s/^$1 *=//p" "$config" | head -n 1; }
echo
echo "Case $id ($type): recovery and purity per component (CO2, CH4, H2O, N2, O2)"
PGPASSWORD=$(setting DatabasePassword) psql -X -q -A -F ' ' -t \
  -h "$(setting DatabaseHost | tr -d ' ')" -p "$(setting DatabasePort | tr -d ' ')" \
  -U orvan -d persistency -v id="$id" <<'SQL'
SELECT TAG, VALUE FROM Q
 WHERE NID = :'id'::integer AND (TAG LIKE 'recovery[%' OR TAG LIKE 'purity[%')
 ORDER BY TAG LIKE 'purity%', TAG;
SQL
echo "Spreadsheet content: $work/content.xml"
