#!/bin/sh
# The speed benchmark of `marlix generate`, figures from one run:
#  1. a 300-item store with 2,400 px photos (shipped Modern package): cold, then again after one
#     price change (the pictures come from the cache; goal: at most 5 % of cold);
#  2. the same store made without the cache on one thread, on two and on every core, wall and
#     CPU time (goal: at least 1.7 times as fast with two threads on 2 idle cores);
#  3. 10,000 items in 500 categories (25 top-level of 19) beside 20 categories (4 of 4), CPU
#     time and peak memory per shipped package (goal: at most 1.5 times);
#  4. peak memory of 10,000 items with 2,000 photos on one thread and on every core (goal:
#     under 300 MB).
# The comparison with Hugo is bench/gen/run.sh's.
# Usage: bench/speed/run.sh [BUILD_FOLDER] (default: build)
set -e
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
cmake --build "$build" --target marlix make_bench_catalog >/dev/null
make_catalog="$build/bench/gen/make_bench_catalog"
cores=$(nproc)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT INT TERM

# Runs `marlix generate` and prints "wall_s cpu_s peak_mb".
generate() {
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$build/marlix" --home "$root" generate "$@" \
    >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
  }
  awk '{ printf "%.2f %.2f %.1f\n", $1, $2 + $3, $4 / 1024 }' "$work/time"
}

# Sets one item's price in a catalog's info (the first IPrice line).
change_price() {
  sed -i '0,/^IPrice=/s/^IPrice=.*\r$/IPrice=123.45\r/' "$1/info"
}

echo "1. 300 items, 300 photos of 2400 x 1800, Modern, $cores threads"
"$make_catalog" "$work/photos" 300 300 Modern "$work/unused" 25 19 2400
set -- $(generate "$work/photos"); cold=$1
change_price "$work/photos"
set -- $(generate "$work/photos"); warm=$1
awk -v c="$cold" -v w="$warm" 'BEGIN {
  printf "   cold %.2f s, after a price change %.2f s: %.1f %% of cold (goal <= 5 %%)\n", c, w, 100 * w / c }'

echo "2. the same store without the cache (load average before: $(cut -d' ' -f1 /proc/loadavg))"
set -- $(generate --no-cache --jobs 1 "$work/photos"); one=$1 one_cpu=$2
for jobs in $(echo 2 "$cores" | tr ' ' '\n' | sort -nu); do
  set -- $(generate --no-cache --jobs "$jobs" "$work/photos")
  awk -v o="$one" -v oc="$one_cpu" -v a="$1" -v ac="$2" -v n="$jobs" 'BEGIN {
    printf "   --jobs 1 %.2f s (cpu %.2f s), --jobs %d %.2f s (cpu %.2f s): %.2f times as fast (goal >= 1.7 with 2 on 2 idle cores)\n",
           o, oc, n, a, ac, o / a }'
done

echo "3. 10,000 items: 500 categories beside 20"
printf "   %-8s %10s %10s %10s %10s %8s %8s\n" package cpu500_s cpu20_s mb500 mb20 cpu_x mb_x
for package in Classic Modern; do
  "$make_catalog" "$work/wide" 10000 0 "$package" "$work/unused" 25 19
  set -- $(generate "$work/wide"); c500=$2 m500=$3
  "$make_catalog" "$work/narrow" 10000 0 "$package" "$work/unused" 4 4
  set -- $(generate "$work/narrow"); c20=$2 m20=$3
  awk -v p="$package" -v c5="$c500" -v c2="$c20" -v m5="$m500" -v m2="$m20" 'BEGIN {
    printf "   %-8s %10.2f %10.2f %10.1f %10.1f %8.2f %8.2f\n", p, c5, c2, m5, m2, c5 / c2, m5 / m2 }'
done
echo "   (goal: both ratios <= 1.5)"

echo "4. 10,000 items with 2,000 photos of 1024 x 768, Modern"
"$make_catalog" "$work/many" 10000 2000 Modern "$work/unused" 25 19
for jobs in 1 "$cores"; do
  set -- $(generate --no-cache --jobs "$jobs" "$work/many")
  awk -v j="$jobs" -v w="$1" -v m="$3" 'BEGIN {
    printf "   --jobs %d: %.2f s, peak %.1f MB (goal < 300 MB)\n", j, w, m }'
done
