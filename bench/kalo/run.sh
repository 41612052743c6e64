#!/bin/sh
# Runs the four KALO programs beside their Lua 5.4 twins, each as a process timed the same way
# (best of five rounds, each running both in turn, in CPU seconds, start-up included), at top level and again inside \START (a
# function in Lua), and prints the ratio of KALO time to Lua time (target: at most 3). The sizes
# make Lua take at least 0.2 s on an idle machine, so that start-up does not hide the ratio.
# Beside the ratios it prints what `perf stat` counts for one more run of each (cycles,
# instructions, instructions per cycle, branch and cache misses, context switches), and the
# machine's caches: a ratio that differs between machines shows why there. Counters the machine
# does not give (a virtual machine, perf_event_paranoid) show as "-".
# Usage: bench/kalo/run.sh [BUILD_FOLDER] (default: build).
set -e
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
cmake --build "$build" --target kalo_bench >/dev/null
"$here/../../scripts/setup.sh" bench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT INT TERM

# One run of a command, in CPU seconds (user and system; start-up included), which a busy machine
# disturbs less than wall-clock time: prints "seconds peak_kb", the output in $work/out.
run_once() {
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >"$work/out"
  read -r user system kb <"$work/time"
  echo "$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.3f", u + s }') $kb"
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

# Best of five rounds of the KALO program and its Lua twin run in turn, so that both meet the
# machine in the same state: sets kalo, lua and kb, and keeps both outputs.
measure_pair() {
  kalo_program=$1 lua_program=$2 kalo="" lua=""
  for round in 1 2 3 4 5; do
    set -- $(run_once "$build/bench/kalo/kalo_bench" "$kalo_program")
    kalo=$(smaller "$1" "$kalo") kb=$2
    cp "$work/out" "$work/kalo.out"
    set -- $(run_once lua5.4 "$lua_program")
    lua=$(smaller "$1" "$lua")
  done
}

# The program with its statements inside \START (KALO) or a function (Lua); KALO's function
# definitions (lines beginning with a backslash) stay outside.
wrap_kalo() {
  grep '^\\' "$1" || true
  echo '\START ['
  grep -v '^\\' "$1"
  echo ']'
}
wrap_lua() {
  echo 'local function main()'
  cat "$1"
  echo 'end'
  echo 'main()'
}

# One more run of a command under perf stat: prints "cycles instructions ipc branch_misses
# cache_misses context_switches", "-" for each count perf cannot make here.
perf_counts() {
  if ! command -v perf >/dev/null 2>&1; then
    echo "- - - - - -"
    return
  fi
  perf stat -x, -o "$work/perf" \
    -e cycles,instructions,branch-misses,cache-misses,context-switches "$@" >/dev/null 2>&1 ||
    true
  awk -F, '
    { v[$3] = ($1 ~ /^[0-9.]+$/) ? $1 : "-" }
    END {
      c = v["cycles"]; i = v["instructions"]
      ipc = (c != "-" && i != "-" && c != "" && i != "" && c > 0) ? sprintf("%.2f", i / c) : "-"
      printf "%s %s %s %s %s %s\n", (c == "" ? "-" : c), (i == "" ? "-" : i), ipc,
        (v["branch-misses"] == "" ? "-" : v["branch-misses"]),
        (v["cache-misses"] == "" ? "-" : v["cache-misses"]),
        (v["context-switches"] == "" ? "-" : v["context-switches"])
    }' "$work/perf" 2>/dev/null || echo "- - - - - -"
}

# The caches and the load the figures were taken with.
caches=""
for level in LEVEL1_ICACHE LEVEL1_DCACHE LEVEL2_CACHE LEVEL3_CACHE; do
  bytes=$(getconf "${level}_SIZE" 2>/dev/null || true)
  case "$bytes" in '' | 0 | undefined) continue ;; esac
  caches="$caches $(echo "$level" | sed 's/LEVEL\([0-9]\)_*\([ID]\)*CACHE/L\1\2/' | tr 'ID' 'id'):$((bytes / 1024))K"
done
echo "machine: $(nproc) cores,${caches:- caches unknown}; load $(cut -d' ' -f1-3 /proc/loadavg)"

printf "%-10s %-10s %8s %8s %7s %10s\n" program where kalo_s lua_s ratio kalo_kb
for name in fib loop strings sort; do
  cp "$here/$name.kalo" "$work/top.kalo"
  cp "$here/$name.lua" "$work/top.lua"
  wrap_kalo "$here/$name.kalo" >"$work/start.kalo"
  wrap_lua "$here/$name.lua" >"$work/start.lua"
  for where in top start; do
    measure_pair "$work/$where.kalo" "$work/$where.lua"
    if [ "$name" != loop ] && ! cmp -s "$work/kalo.out" "$work/out"; then
      echo "$name ($where): KALO and Lua print different results" >&2
      exit 1
    fi
    label=$where
    [ "$where" = start ] && label='\START'
    awk -v n="$name" -v w="$label" -v k="$kalo" -v l="$lua" -v kb="$kb" \
      'BEGIN { printf "%-10s %-10s %8.2f %8.2f %7.2f %10d\n", n, w, k, l, k / l, kb }'
    echo "$name $label $(perf_counts "$build/bench/kalo/kalo_bench" "$work/$where.kalo")" \
      >>"$work/counts"
    echo "$name $label $(perf_counts lua5.4 "$work/$where.lua")" >>"$work/lua_counts"
  done
done

echo
printf "%-10s %-10s %-5s %14s %14s %5s %12s %12s %8s\n" program where side cycles \
  instructions ipc branch_miss cache_miss switches
paste -d' ' "$work/counts" "$work/lua_counts" | while read -r n w c i p b m s n2 w2 c2 i2 p2 b2 m2 s2; do
  printf "%-10s %-10s %-5s %14s %14s %5s %12s %12s %8s\n" "$n" "$w" kalo "$c" "$i" "$p" "$b" "$m" "$s"
  printf "%-10s %-10s %-5s %14s %14s %5s %12s %12s %8s\n" "" "" lua "$c2" "$i2" "$p2" "$b2" "$m2" "$s2"
done
