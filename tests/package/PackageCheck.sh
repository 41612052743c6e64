#!/bin/sh
# Builds the Debian package from the build folder BUILD, prints and checks its list of files and
# its metadata, then runs the program from the unpacked package as a user who starts it without
# --home: the shipped templates are listed, and the sample catalog can be generated.
set -eu
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -B "$work/out" >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/marlix_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
echo "Files of $(basename "$deb"):"
cat "$work/files"

fail() { echo "FAILED: $*"; exit 1; }
for file in /usr/bin/marlix \
    /usr/share/marlix/Templates/Modern/mxinfo.dat /usr/share/marlix/Templates/Classic/mxinfo.dat \
    /usr/share/marlix/Help/index.html \
    /usr/share/marlix/Catalogs/Sample/info /usr/share/marlix/Catalogs/Sample/output/.keep \
    /usr/share/applications/example.zelmokrant.marlix.desktop \
    /usr/share/metainfo/example.zelmokrant.marlix.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/example.zelmokrant.marlix.svg \
    /usr/share/man/man1/marlix.1.gz /usr/share/doc/marlix/copyright; do
  grep -qx "$file" "$work/files" || fail "the package lacks $file"
done
# A store generated in the developer's sample catalog stays out of the package.
[ "$(grep -c '/Catalogs/Sample/output/' "$work/files")" -eq 1 ] || fail "generated files packaged"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "no dependency on Qt Widgets"

dpkg-deb -x "$deb" "$work/root"
share="$work/root/usr/share"
appstreamcli validate --no-net "$share/metainfo/example.zelmokrant.marlix.metainfo.xml" \
  || fail "AppStream metadata"
desktop-file-validate "$share/applications/example.zelmokrant.marlix.desktop" || fail "desktop entry"
gzip -dc "$share/man/man1/marlix.1.gz" | grep -q '^\.TH MARLIX 1' || fail "man page"

export HOME="$work/home"
unset XDG_DATA_HOME
mkdir -p "$HOME"
marlix="$work/root/usr/bin/marlix"
[ "$("$marlix" templates)" = "$(printf 'Classic\nModern')" ] || fail "shipped templates not listed"
sample="$HOME/.local/share/marlix/Catalogs/Sample"
"$marlix" generate "$sample" >"$work/generate.log" || { cat "$work/generate.log"; fail "generate"; }
[ -f "$sample/output/index.html" ] || fail "no store generated from the sample's copy"
[ -d "$HOME/.local/share/marlix/Templates" ] || fail "no template library for downloads"
echo "Package check passed."
