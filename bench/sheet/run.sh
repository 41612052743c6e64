#!/bin/sh
# The spreadsheet benchmark: `marlix export` of a 10,000-item catalog (500 categories, no
# pictures), `marlix import` of that file into a new catalog (every item added, every category
# path made), and the same import again (every item matched by SKU and found unchanged).
# Prints seconds and peak memory of each. Usage: bench/sheet/run.sh [BUILD_FOLDER] (default:
# build).
set -e
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
cmake --build "$build" --target marlix make_bench_catalog >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT INT TERM

# Runs a command and prints "seconds peak_mb".
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
  }
  awk '{ printf "%s %.1f\n", $1, $2 / 1024 }' "$work/time"
}

items=10000
"$build/bench/gen/make_bench_catalog" "$work/catalog" "$items" 0 bench "$work/hugo"
"$build/marlix" new "$work/copy" >/dev/null
printf "%-28s %9s %9s\n" "step ($items items)" seconds peak_mb
printf "%-28s %9s %9s\n" export $(measure "$build/marlix" export "$work/catalog" "$work/items.csv")
printf "%-28s %9s %9s\n" "import into a new catalog" $(measure "$build/marlix" import "$work/copy" "$work/items.csv")
printf "%-28s %9s %9s\n" "import again (unchanged)" $(measure "$build/marlix" import "$work/copy" "$work/items.csv")
echo "CSV file: $(($(wc -c <"$work/items.csv") / 1024)) KiB, $(wc -l <"$work/items.csv") lines"
