#!/bin/sh
# The publishing benchmark: `marlix upload` of the 10,000-item benchmark store (bench/gen) to a
# local FTP server (pyftpdlib on 127.0.0.1), the first time, after one item's price changed and
# after one category's name changed (each regenerated first). Prints the files sent and seconds.
# Usage: bench/publish/run.sh [BUILD_FOLDER] [ITEMS] (default: build, 10000).
set -e
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
items="${2:-10000}"
cmake --build "$build" --target marlix make_bench_catalog >/dev/null

work="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/root"
mkfifo "$work/hold"
# The server ends when its standard input closes; the fifo stays open until the script ends.
/usr/bin/python3 "$here/../../tests/publish/ftp_server.py" "$work/root" /dev/null \
  <"$work/hold" >"$work/port" 2>/dev/null &
server=$!
exec 3>"$work/hold"
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

catalog="$work/catalog"
"$build/bench/gen/make_bench_catalog" "$catalog" "$items" 0 bench "$work/hugo" >/dev/null
# The catalog's lines end in CR LF.
set_line() { sed -i "0,/^$1=.*\r\$/s//$1=$2\r/" "$catalog/info"; }
set_line FTPHost "ftp:\/\/127.0.0.1:$port"
set_line FTPUsername shop
set_line FTPPassword secret
set_line FTPDirectory store

# Regenerates, uploads, and prints the output's files, the files sent and deleted, and the
# upload's wall-clock and processor seconds (the server runs on the same machine).
publish() {
  "$build/marlix" --home "$here/../gen" generate "$catalog" >/dev/null
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$build/marlix" upload "$catalog" >"$work/out" || {
    tail -1 "$work/out" >&2
    exit 1
  }
  sent=$(sed -n 's/^Upload: files to send: \([0-9,]*\) .*/\1/p' "$work/out")
  deleted=$(sed -n 's/.*to delete: \([0-9,]*\),.*/\1/p' "$work/out")
  set -- "$1" $(cat "$work/time")
  awk -v what="$1" -v s="$sent" -v d="$deleted" -v wall="$2" -v user="$3" -v sys="$4" \
    -v n="$(ls "$catalog/output" | wc -l)" \
    'BEGIN { printf "%-26s %8d %8s %8s %8.2f %8.2f\n", what, n, s, d, wall, user + sys }'
}

printf "%-26s %8s %8s %8s %8s %8s\n" upload files sent deleted wall_s cpu_s
publish "first upload"
set_line IPrice 123.45
publish "one item's price changed"
set_line CName "Renamed Category"
publish "one category renamed"
