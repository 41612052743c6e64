#!/bin/sh
# Measures the sample store (with a category of two pages and the policy pages:
# scripts/store-fixture.sh) made with each shipped package with Lighthouse (npm, run with
# Debian's chromium), mobile and desktop, on the front page, a category and its second page, an
# item, the cart (where the package has one), the search page with results and a policy page,
# and prints one table. Each store is served on 127.0.0.1 under its own web address, so its
# canonical links and robots.txt are those of a published store.
# Usage: lighthouse.sh BUILD LIGHTHOUSE_CLI [PAGE...] (default: all of those pages)
set -e
build=$1 lighthouse=$2
shift 2
work="$build/lighthouse"
mkdir -p "$work"
servers=""
trap 'for p in $servers; do kill "$p" 2>/dev/null || true; done' EXIT
trap 'exit 1' INT TERM
port=8730
# The Green Tea category and its second page, and Sencha, an item with variants and a picture.
pages="index.html cat1765400110.html cat1765400110-2.html item1765401001.html cart.html search.html?q=tea shipping.html"
[ $# -gt 0 ] && pages="$*"
./scripts/store-fixture.sh "$build" "$work/Sample"
for package in Modern Classic; do
  port=$((port + 1))
  store="$work/$package"
  ./scripts/store-copy.sh "$build" "$work/Sample" "$package" "$store" "http://127.0.0.1:$port"
  /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$store/output" \
    >/dev/null 2>&1 &
  servers="$servers $!"
  sleep 1
  for page in $pages; do
    [ -f "$store/output/${page%%\?*}" ] || continue  # Classic has no cart page
    for form in mobile desktop; do
      preset=""
      [ "$form" = desktop ] && preset="--preset=desktop"
      # shellcheck disable=SC2086
      CHROME_PATH=/usr/bin/chromium node "$lighthouse" "http://127.0.0.1:$port/$page" $preset \
        --quiet --output=json --output-path="$work/$package-$(echo "$page" | tr '?=' '--')-$form.json" \
        --only-categories=performance,accessibility,best-practices,seo \
        --chrome-flags="--headless=new --no-sandbox --disable-gpu" || true
    done
  done
done
/usr/bin/python3 - "$work" $pages <<'PY'
import json, os, sys
work, pages = sys.argv[1], sys.argv[2:]
names = ["performance", "accessibility", "best-practices", "seo"]
print("%-8s %-22s %-8s %5s %5s %5s %5s %6s" % ("package", "page", "form", "perf", "a11y", "bp", "seo", "CLS"))
low = 0
for package in ("Modern", "Classic"):
    for page in pages:
        if not os.path.exists(os.path.join(work, package, "output", page.split("?")[0])):
            continue
        for form in ("mobile", "desktop"):
            path = os.path.join(work, "%s-%s-%s.json" % (package, page.replace("?", "-").replace("=", "-"), form))
            try:
                report = json.load(open(path))
                scores = [report["categories"][n]["score"] for n in names]
                cls = report["audits"]["cumulative-layout-shift"]["numericValue"]
            except (OSError, ValueError, KeyError, TypeError):
                print("%-8s %-22s %-8s no report" % (package, page, form))
                low += 1
                continue
            shown = ["--" if s is None else str(round(s * 100)) for s in scores]
            low += sum(1 for s in scores if s is None or s < 0.98) + (cls > 0)
            print("%-8s %-22s %-8s %5s %5s %5s %5s %6.3f" % (package, page, form, *shown, cls))
print("Scores below 98 or layout shifts: %d" % low)
PY
