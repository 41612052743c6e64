#!/bin/sh
# Installs what building and testing marlix needs on Debian, and only what is missing.
# Called by `make run` and `make test`; safe to run again. `setup.sh fuzz` adds clang for the
# fuzz targets, `setup.sh html` Java and npm for the HTML checker; `setup.sh lint` installs only
# clang-format, and `setup.sh bench` only the peers the benchmarks measure against. The browser test needs
# Chromium and npm's puppeteer-core, and the S3 upload test npm's s3rver; both go to build-tools/
# (pinned below).
set -e
cd "$(dirname "$0")/.."
puppeteer="puppeteer-core@24.43.1"
s3rver="s3rver@3.7.1"

packages="build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libcurl4-openssl-dev libssl-dev libjpeg62-turbo-dev libgif-dev libimagequant-dev
  libpng-dev libwebp-dev libcsv-dev libgumbo-dev libicu-dev libsecret-1-dev
  libmicrohttpd-dev libgtest-dev python3 python3-pyftpdlib python3-openssl python3-botocore
  lighttpd lighttpd-mod-webdav gnome-keyring dbus-daemon
  openssh-client openssh-server chromium
  dpkg-dev appstream desktop-file-utils"
# Node and npm may come from elsewhere than Debian's packages: only install what is absent.
command -v node >/dev/null 2>&1 || packages="$packages nodejs"
command -v npm >/dev/null 2>&1 || packages="$packages npm"

case "${1:-}" in
  fuzz) packages="$packages clang libclang-rt-14-dev" ;;
  lint) packages="clang-format" ;;
  bench) packages="lua5.4 hugo libvips-tools" ;;
  # Java may come from elsewhere than Debian's packages: only install it when absent.
  html)
    command -v java >/dev/null 2>&1 || packages="$packages default-jre-headless"
    ;;
esac

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing
fi

if [ "${1:-}" != lint ] && [ "${1:-}" != bench ] &&
  [ ! -f build-tools/node_modules/puppeteer-core/package.json ]; then
  echo "Installing: $puppeteer (npm, into build-tools/)"
  npm install --silent --no-audit --no-fund --prefix build-tools "$puppeteer"
fi
# The S3 upload test's object store (behind a front that checks signatures).
if [ "${1:-}" != lint ] && [ "${1:-}" != bench ] &&
  [ ! -f build-tools/node_modules/s3rver/package.json ]; then
  echo "Installing: $s3rver (npm, into build-tools/)"
  npm install --silent --no-audit --no-fund --prefix build-tools "$s3rver"
fi
