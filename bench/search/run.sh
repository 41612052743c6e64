#!/bin/sh
# The store's search at 10,000 items in Debian's Chromium: the size of search-data.js, the time
# the browser takes to read it, and the first search of a page (from search.js's start to the
# result cards on screen), the median of a few page loads per query, for each shipped package.
# Usage: bench/search/run.sh [BUILD_FOLDER] [RUNS] (defaults: build, 9). Needs node and the
# puppeteer-core of build-tools/ (scripts/setup.sh).
set -e
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs=${2:-9}
cmake --build "$build" --target marlix make_bench_catalog >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT INT TERM

for package in Modern Classic; do
  "$build/bench/gen/make_bench_catalog" "$work/$package" 10000 0 "$package" "$work/unused" >/dev/null
  mkdir -p "$work/$package/output"
  "$build/marlix" --home "$root" generate "$work/$package" >/dev/null
done
# The same store with short descriptions of 200 letters: the data keeps what a card shows.
long="$work/Long"
cp -R "$work/Modern" "$long"
words="Hand-picked leaves from a small estate, rolled by hand, dried slowly and packed in tins"
sed -i "s/^ISDesc=\(.*\)\r\$/ISDesc=\1. $words. $words.\r/" "$long/info"
"$build/marlix" --home "$root" generate "$long" >/dev/null
echo "Long descriptions (200 letters each): search-data.js $(wc -c <"$long/output/search-data.js") bytes"
PUPPETEER="$root/build-tools/node_modules/puppeteer-core" node "$here/measure.mjs" "$work" "$runs"
