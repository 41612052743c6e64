#!/bin/sh
# Checks every page and style sheet of the sample store (with a category of two pages and every
# policy page: scripts/store-fixture.sh), of the hostile test catalog (names full of quotes, <, &
# and letters beyond ASCII) and of a catalog imported from a Shopify export (descriptions that
# are HTML already), each made with every shipped package, with the Nu Html Checker; and the
# search page with results as Chromium shows it after search.js ran. Errors and warnings both
# count; prints them and a count per store.
# Usage: check-html.sh BUILD VNU_JAR
set -e
build=$1 vnu=$2
work="$build/check-html"
failed=0
shopify="$work/Shopify"
sample="$work/Sample"
rm -rf "$shopify"
mkdir -p "$work"
"./$build/marlix" --home . new "$shopify" >/dev/null
"./$build/marlix" --home . import "$shopify" tests/html/shopify-products.csv --no-pictures >/dev/null
./scripts/store-fixture.sh "$build" "$sample"
for catalog in "$sample" tests/cli/Hostile "$shopify"; do
  for package in Modern Classic; do
    store="$work/$(basename "$catalog")-$package"
    ./scripts/store-copy.sh "$build" "$catalog" "$package" "$store"
    report="$store.txt"
    # The search page as the browser has it once the results are in.
    for query in tea gyokuro e; do
      chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$store/browser" \
        --virtual-time-budget=5000 --dump-dom "file://$(pwd)/$store/output/search.html?q=$query" \
        >"$store/search-$query.html" 2>/dev/null
    done
    rm -rf "$store/browser"
    find "$store/output" "$store"/search-*.html -maxdepth 1 \( -name '*.html' -o -name '*.css' \) -print0 |
      xargs -0 java -jar "$vnu" --also-check-css --format gnu >"$report" 2>&1 || true
    errors=$(grep -c ': error:' "$report" || true)
    warnings=$(grep -c ': info warning:' "$report" || true)
    cat "$report"
    echo "$(basename "$catalog") with $package: $errors errors, $warnings warnings"
    [ "$errors" -eq 0 ] && [ "$warnings" -eq 0 ] || failed=1
  done
done
exit $failed
