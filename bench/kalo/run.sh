#!/bin/sh
# Runs the four KALO programs beside their Lua 5.4 twins, each as a process timed the same way
# (best of five rounds, each running both in turn, in CPU seconds, start-up included), at top level and again inside \START (a
# function in Lua), and prints the ratio of KALO time to Lua time (target: at most 3). The sizes
# make Lua take at least 0.2 s on an idle machine, so that start-up does not hide the ratio.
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
  done
done
