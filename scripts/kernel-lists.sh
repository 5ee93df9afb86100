#!/usr/bin/env bash
# Prints, as Markdown, what the built kernel itself publishes: its commands, its
# registered types by category and its enumerators. The lists come from the program,
# so they cannot fall behind it; build the kernel first (scripts/run.sh or test.sh).
#   bash scripts/kernel-lists.sh > kernel-lists.md
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kernel=${ORVAN_KERNEL:-${ORVAN_BUILD_DIR:-$root/build}/src/kernel}
[ -x "$kernel" ] || { echo "kernel-lists.sh: no kernel at $kernel; build it first" >&2; exit 1; }

# The kernel writes id.txt where it runs and its banner (lines starting " *") before
# the listing.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
listing() { "$kernel" "$1" 2>/dev/null | grep -v '^ \*'; }

echo "# The kernel's commands"
echo
echo '```'
# Without arguments the kernel prints its usage on standard error and exits with -1.
"$kernel" 2>&1 >/dev/null | sed -n '/^Correct/,$p' || true
echo '```'
echo
listing types | python3 -c '
import json, sys
types = json.load(sys.stdin)["types"]
print("# Registered types (%d)" % len(types))
for category in sorted({t["category"] for t in types}):
    print("\n## %s\n\n| name | creatable | description |\n|---|---|---|" % category)
    for t in types:
        if t["category"] == category:
            print("| `%s` | %s | %s |" % (t["name"], "yes" if t["instantiable"] else "no",
                                         t["description"].replace("|", "\\|")))
'
echo
listing enumerators | python3 -c '
import json, sys
print("# Enumerators")
for e in json.load(sys.stdin)["enumerators"]:
    print("\n## %s: %s\n" % (e["name"], e["description"]))
    for o in e["options"]:
        print("- `%s`: %s" % (o["name"], o["description"]))
'
