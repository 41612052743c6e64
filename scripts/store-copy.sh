#!/bin/sh
# Copies a catalog folder to DEST with the template package PACKAGE (and, when given, the web
# address URL), then generates its store into DEST/output with the marlix of BUILD.
# Usage: store-copy.sh BUILD CATALOG PACKAGE DEST [URL]
set -e
build=$1 catalog=$2 package=$3 dest=$4 url=${5:-}
rm -rf "$dest"
mkdir -p "$dest/output"
cp -R "$catalog/info" "$catalog/data" "$dest/"
# info lines end in CR LF.
sed -i "s/^Template=.*\r\$/Template=$package\r/" "$dest/info"
if [ -n "$url" ]; then
  sed -i "s|^URL=.*\r\$|URL=$url\r|; s|^Path=.*\r\$|Path=\r|" "$dest/info"
fi
"./$build/marlix" --home . generate "$dest" >/dev/null
